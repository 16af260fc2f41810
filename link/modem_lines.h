#pragma once

namespace vesk {

// POSIX only: the call that lowers modem lines of a port as it opens, ioctl(fd, TIOCMBIC,
// &lines) unless replaced. A pseudo-terminal has no modem lines and refuses the call, so a
// test puts its own in place to see what a serial port is told. Returns 0, or -1 with errno
// set, as ioctl does.
using ModemLinesClear = int (*)(int fd, int lines);

// Puts call in place of the current one (nullptr: the system's ioctl again) and returns the
// one it replaced.
ModemLinesClear SetModemLinesClear(ModemLinesClear call);

}  // namespace vesk
