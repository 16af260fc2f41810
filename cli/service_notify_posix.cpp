/*
 * Implements ServiceNotify for POSIX with systemd's notification datagrams over an AF_UNIX socket
 * that the constructor opens. The constructor also stores the address and, when a watchdog applies
 * to this process, makes the first ping due at once. Ready, Stopping and PingIfDue each hand a
 * message to Send, which does nothing without a socket.
 */
#include "cli/service_notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace vesk::cli {
namespace {

// Empty text, trailing text such as "10s", zero and negative values all count as absent.
std::optional<long long> NumberVariable(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') {
    return std::nullopt;
  }
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (*end != '\0' || value <= 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ServiceNotify::ServiceNotify() {
  const char* path = std::getenv("NOTIFY_SOCKET");
  // Notification stays off unless the variable holds an absolute path or an abstract name that
  // fits in sun_path.
  if (path == nullptr || (path[0] != '/' && path[0] != '@') ||
      std::strlen(path) >= sizeof(sockaddr_un::sun_path)) {
    return;
  }
  address_ = path;
  if (address_[0] == '@') {
    // An abstract socket's name begins with a NUL byte, and the address length below counts it.
    address_[0] = '\0';
  }
  socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const auto watchdog = NumberVariable("WATCHDOG_USEC");
  const auto pid = NumberVariable("WATCHDOG_PID");
  if (socket_ >= 0 && watchdog && (!pid || *pid == ::getpid())) {
    // A WATCHDOG_USEC of 30000000 gives a 15 s ping period.
    pingPeriod_ = std::chrono::microseconds(*watchdog / 2);
    nextPing_ = Clock::now();
  }
}

ServiceNotify::~ServiceNotify() {
  if (socket_ >= 0) {
    ::close(socket_);
  }
}

void ServiceNotify::Ready() {
  Send("READY=1\nSTATUS=Polling the board");
}

void ServiceNotify::Stopping() {
  Send("STOPPING=1\nSTATUS=Saving the history");
}

void ServiceNotify::PingIfDue(Clock::time_point now) {
  if (!nextPing_ || now < *nextPing_) {
    return;
  }
  Send("WATCHDOG=1");
  nextPing_ = now + *pingPeriod_;
}

void ServiceNotify::Send(const std::string& message) {
  if (socket_ < 0) {
    return;
  }
  sockaddr_un to{};
  to.sun_family = AF_UNIX;
  std::memcpy(to.sun_path, address_.data(), address_.size());
  // The length covers exactly the name's bytes with no trailing NUL, since for an abstract name
  // any extra byte would become part of the name.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size());
  // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE, and the result is ignored.
  [[maybe_unused]] const auto sent = ::sendto(socket_, message.data(), message.size(), MSG_NOSIGNAL,
                                              reinterpret_cast<sockaddr*>(&to), length);
}

}  // namespace vesk::cli
