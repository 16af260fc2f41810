#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vesk {

// The standard's UDP discovery: answers "alpacadiscovery1" from any client with the HTTP
// port, on a thread of its own (Boost.Asio's UDP socket, the same on Linux and Windows).
class AlpacaDiscovery {
 public:
  static constexpr int kPort = 32227;
  // The datagram's first bytes; the port is not told to a stray datagram.
  static constexpr std::string_view kQuestion = "alpacadiscovery1";

  AlpacaDiscovery();
  ~AlpacaDiscovery();
  AlpacaDiscovery(const AlpacaDiscovery&) = delete;
  AlpacaDiscovery& operator=(const AlpacaDiscovery&) = delete;

  // Listens on the same address as the HTTP server; the reason when it cannot. Port 0
  // takes any free port.
  std::optional<std::string> Start(const std::string& bind, int port, int alpacaPort);
  void Stop();
  // The UDP port listened on; 0 when not running.
  int Port() const { return port_; }

  // The answer to a datagram: the HTTP port to the question, nothing to a stray datagram.
  static std::optional<std::string> Answer(std::string_view datagram, int alpacaPort) {
    if (!datagram.starts_with(kQuestion)) {
      return std::nullopt;
    }
    return "{\"AlpacaPort\":" + std::to_string(alpacaPort) + "}";
  }

 private:
  struct Context;
  std::unique_ptr<Context> context_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace vesk
