#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "http/http_message.h"

namespace vesk {

// An HTTP/1.1 server (Boost.Beast on Boost.Asio, the same on Linux and Windows): listens on
// one numeric address and port and hands each request to the handler, on a few threads of its
// own. Every connection is asynchronous, so a hundred clients keeping their connections open,
// or listening to an open-ended answer, hold no thread and are all answered at once. The
// listening socket takes only SO_REUSEADDR (SO_EXCLUSIVEADDRUSE on Windows), so a second
// server cannot share the port; a queue of SOMAXCONN; every connection has TCP_NODELAY, so an
// answer leaves at once instead of waiting for the client's delayed acknowledgement. Every
// connection is bounded in number and time (`Limits`), and an accept the system fails (no
// descriptor left) is tried again after a pause, never at once.
class HttpServer {
 public:
  struct Limits {
    std::size_t largestBody = 64 * 1024;
    std::size_t largestHeader = 16 * 1024;
    // How long a connection may stay quiet before its next request begins.
    std::chrono::milliseconds idle{2000};
    // How long a request may take from its first byte to its last (slow headers end here).
    std::chrono::milliseconds request{10000};
    // How long one write may wait on a client that does not read.
    std::chrono::milliseconds write{20000};
    // Open connections at most (fewer when descriptors are scarce: `ConnectionCap`); one
    // more is answered 503 and closed at once.
    std::size_t connections = 128;
    // Pieces of an open-ended answer that may wait behind the one being written; one more and
    // the client is dropped (a browser reconnects and hears the newest state).
    std::size_t behind = 4;
    unsigned threads = 2;
  };

  // What the server holds and turned away, since its start. Any thread, while the owner keeps
  // the server running (as Post).
  struct Counts {
    std::size_t open = 0;              // connections open now
    std::uint64_t refused = 0;         // over the cap: answered 503 and closed
    std::uint64_t timedOut = 0;        // closed by a time-out (quiet, slow request, stalled write)
    std::uint64_t acceptFailures = 0;  // accepts the system failed (no descriptor left …)
    std::uint64_t dropped = 0;         // open-ended answers' clients too far behind
  };

  HttpServer(HttpHandler handler, Limits limits);
  explicit HttpServer(HttpHandler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Starts listening; the reason in the operator's words when it cannot. Port 0 takes any
  // free port. Host names are refused: listening never waits on a name server.
  std::optional<std::string> Start(const std::string& bind, int port);
  // Closes the listening socket and every connection, and ends the threads.
  void Stop();
  // The port listened on; 0 when not running.
  int Port() const { return port_; }
  // The clients' connections open now; called as Post is.
  std::size_t OpenConnections() const;
  // Runs job on the server's threads, one job at a time in the order posted (the live page's
  // events, so that a poll never waits on its clients); dropped when not running. Any thread.
  void Post(std::function<void()> job);
  Counts Counted() const;

  struct Context;

 private:
  const HttpHandler handler_;
  const Limits limits_;
  std::shared_ptr<Context> context_;
  int port_ = 0;
};

}  // namespace vesk
