#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vesk::cli {

// What serve tells the service manager that started it: systemd's notification protocol, a
// datagram of "NAME=value" lines to the socket NOTIFY_SOCKET names (a path, or "@" for an
// abstract name). Nothing is sent when the variable is not set (a run from a shell) and on
// Windows; a datagram that cannot be sent is dropped, as libsystemd's sd_notify does.
class ServiceNotify {
 public:
  using Clock = std::chrono::steady_clock;

  // Reads NOTIFY_SOCKET and WATCHDOG_USEC (with WATCHDOG_PID, when set, naming this process).
  ServiceNotify();
  ~ServiceNotify();
  ServiceNotify(const ServiceNotify&) = delete;
  ServiceNotify& operator=(const ServiceNotify&) = delete;

  // The start is done: the session is open, its first poll scheduled.
  void Ready();
  // The close has begun: the save and the port's close follow.
  void Stopping();
  // When the watchdog must next hear from the loop; nothing without a watchdog.
  std::optional<Clock::time_point> NextPing() const { return nextPing_; }
  // "WATCHDOG=1" when a ping is due at now: the loop ran, so it is not hung.
  void PingIfDue(Clock::time_point now);

 private:
  void Send(const std::string& message);

  int socket_ = -1;
  std::string address_;  // the socket's name, a leading NUL for an abstract one
  // Half the manager's watchdog time-out, so one late wake-up never trips it.
  std::optional<Clock::duration> pingPeriod_;
  std::optional<Clock::time_point> nextPing_;
};

}  // namespace vesk::cli
