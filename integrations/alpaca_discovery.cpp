#include "integrations/alpaca_discovery.h"

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/udp.hpp>

#include "integrations/socket_address.h"

namespace vesk {

namespace asio = boost::asio;
using udp = asio::ip::udp;

// The socket and its context, on the discovery's thread once started.
struct AlpacaDiscovery::Context {
  asio::io_context io;
  udp::socket socket{io};
  udp::endpoint sender;
  std::array<char, 256> datagram{};
  int alpacaPort = 0;

  void Receive() {
    socket.async_receive_from(
        asio::buffer(datagram), sender,
        [this](const boost::system::error_code& error, std::size_t got) {
          if (error == asio::error::operation_aborted) {
            return;
          }
          if (!error) {
            if (const auto answer = Answer({datagram.data(), got}, alpacaPort)) {
              // A datagram: sent at once or not at all; an unreachable client is its own
              // affair.
              boost::system::error_code ignored;
              socket.send_to(asio::buffer(*answer), sender, 0, ignored);
            }
          }
          Receive();
        });
  }
};

AlpacaDiscovery::AlpacaDiscovery() = default;

AlpacaDiscovery::~AlpacaDiscovery() {
  Stop();
}

std::optional<std::string> AlpacaDiscovery::Start(const std::string& bind, int port,
                                                  int alpacaPort) {
  Stop();
  boost::system::error_code error;
  // Numbers only: listening must never wait on a name server.
  const auto address = asio::ip::make_address(bind, error);
  if (error || port < 0 || port > 65535) {
    return "\"" + bind + "\" is no IP address to listen on";
  }
  auto context = std::make_unique<Context>();
  context->alpacaPort = alpacaPort;
  const udp::endpoint where(address, static_cast<unsigned short>(port));
  context->socket.open(where.protocol(), error);
  if (!error) {
    // Every Alpaca server of the machine listens on the discovery port.
    boost::system::error_code ignored;
    context->socket.set_option(udp::socket::reuse_address(true), ignored);
    context->socket.bind(where, error);
  }
  if (error) {
    // The system's own number (errno, or Winsock's on Windows).
    return BindFailure(bind, port, error.value());
  }
  port_ = context->socket.local_endpoint(error).port();
  context->Receive();
  context_ = std::move(context);
  thread_ = std::thread([context = context_.get()] { context->io.run(); });
  return std::nullopt;
}

void AlpacaDiscovery::Stop() {
  if (thread_.joinable()) {
    context_->io.stop();
    thread_.join();
  }
  context_.reset();
  port_ = 0;
}

}  // namespace vesk
