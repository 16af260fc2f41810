#pragma once

#include <cstddef>

namespace vesk {

// The open connections a server may hold: wanted, and never more than a quarter of the
// process's descriptors (its soft RLIMIT_NOFILE), so that with both servers full a save, the
// log and a reconnection to the board still find theirs. Windows has no such limit on sockets.
std::size_t ConnectionCap(std::size_t wanted);

}  // namespace vesk
