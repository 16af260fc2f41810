// Boost 1.74's headers want <utility> first in C++20.
#include <utility>

#include "tests/integrations/loopback_client.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>

namespace vesk::test {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

// Every socket goes to this address. HttpRequest sets the Host header separately, so a test can
// name any host and still reach the loopback server.
const asio::ip::address kLoopback = asio::ip::make_address("127.0.0.1");

}  // namespace

HttpAnswer HttpRequest(int port, const std::string& method, const std::string& target,
                       const std::string& body, const std::string& contentType,
                       const std::string& host) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code error;
  socket.connect({kLoopback, static_cast<unsigned short>(port)}, error);
  if (error) {
    // A refused connection gives the zero-status answer.
    return {};
  }
  // Beast writes the version as 11 for HTTP/1.1.
  http::request<http::string_body> request(http::string_to_verb(method), target, 11);
  request.set(http::field::host, host);
  if (!contentType.empty()) {
    request.set(http::field::content_type, contentType);
  }
  request.body() = body;
  // prepare_payload sets Content-Length from the body, which is zero for an empty body.
  request.prepare_payload();
  http::write(socket, request, error);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  // The comma expression reads the response only when the write succeeded. Either error yields the
  // zero-status answer.
  if (error || (http::read(socket, buffer, response, error), error)) {
    return {};
  }
  return {static_cast<int>(response.result_int()), response.body()};
}

bool SendRawBytes(int port, const std::string& bytes) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code error;
  socket.connect({kLoopback, static_cast<unsigned short>(port)}, error);
  if (error || (asio::write(socket, asio::buffer(bytes), error), error)) {
    return false;
  }
  // Closing the sending side lets the server see end of input even for bytes that never form a
  // complete request.
  socket.shutdown(asio::ip::tcp::socket::shutdown_send, error);
  std::string sink;
  // The read ends when the server closes. Its error, normally end of file, is ignored, so true
  // means only that every byte was sent.
  asio::read(socket, asio::dynamic_buffer(sink), error);
  return true;
}

std::optional<std::string> AskOverUdp(int port, const std::string& question) {
  asio::io_context io;
  asio::ip::udp::socket socket(io, asio::ip::udp::v4());
  // send_to without an error code throws if the datagram cannot be sent.
  socket.send_to(asio::buffer(question), {kLoopback, static_cast<unsigned short>(port)});
  std::optional<std::string> answer;
  char datagram[256];
  socket.async_receive(asio::buffer(datagram), [&](boost::system::error_code error, size_t got) {
    if (!error) {
      answer.emplace(datagram, got);
    }
  });
  // run_for returns once the receive handler has run, since no other work is queued, or after 10
  // s; on timeout the answer stays empty.
  io.run_for(std::chrono::seconds(10));
  return answer;
}

}  // namespace vesk::test
