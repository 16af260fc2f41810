/*
 * Reads the port a socket actually bound to and turns a bind's error number into an
 * operator-facing message. The three common failures (address in use, address not on this machine,
 * missing privileges) map to ListenFailure kinds under both POSIX and Winsock numbering.
 */
#include "integrations/socket_address.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <cerrno>
#include <cstring>

#include "http/listen_failure.h"

namespace vesk {

// A failed getsockname returns 0, the same value as no port.
int BoundPort(NativeSocket socket) {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
    return 0;
  }
  // IPv6 and IPv4 addresses keep the port in different structures, so the family decides the cast.
  // ntohs converts the port from network byte order.
  if (storage.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

std::string BindFailure(const std::string& address, int port, int error) {
#ifdef _WIN32
  // Winsock's own numbers for the same three.
  constexpr int kInUse = WSAEADDRINUSE, kNotHere = WSAEADDRNOTAVAIL, kRefused = WSAEACCES;
  const std::string other = "system error " + std::to_string(error);
#else
  constexpr int kInUse = EADDRINUSE, kNotHere = EADDRNOTAVAIL, kRefused = EACCES;
  const std::string other = std::strerror(error);
#endif
  // Any other error keeps its system text: strerror on POSIX, the bare number on Windows.
  switch (error) {
    case kInUse:
      return ListenFailure(address, port, ListenError::InUse);
    case kNotHere:
      return ListenFailure(address, port, ListenError::NotAnAddressHere);
    case kRefused:
      return ListenFailure(address, port, ListenError::NeedsPrivileges);
    default:
      return ListenFailure(address, port, ListenError::Other, other);
  }
}

}  // namespace vesk
