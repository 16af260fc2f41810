// The HTTP server on loopback, talked to through plain sockets as any client would.
#include <utility>

#include "http/http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/connection_cap.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// One client connection sending requests by hand.
class Client {
 public:
  explicit Client(int port) : socket_(io_) { Connect(port); }
  // Its socket made, not yet connected.
  Client() : socket_(io_) { socket_.open(tcp::v4()); }
  void Connect(int port) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
  }
  void Send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // Reads until text has come (or the connection ended); everything read so far.
  std::string ReadUntil(const std::string& text) {
    boost::system::error_code error;
    asio::read_until(socket_, buffer_, text, error);
    return std::string(asio::buffers_begin(buffer_.data()), asio::buffers_end(buffer_.data()));
  }
  // Everything until the server closes the connection.
  std::string ReadToEnd() {
    boost::system::error_code error;
    asio::read(socket_, buffer_, asio::transfer_all(), error);
    return std::string(asio::buffers_begin(buffer_.data()), asio::buffers_end(buffer_.data()));
  }
  void Clear() { buffer_.consume(buffer_.size()); }
  // Whether the server closed the connection within 10 s (only a failing test waits that long).
  bool Closed() {
    bool ended = false;
    asio::async_read(socket_, buffer_, asio::transfer_all(),
                     [&ended](boost::system::error_code, std::size_t) { ended = true; });
    io_.restart();
    io_.run_for(std::chrono::seconds(10));
    if (!ended) {
      socket_.cancel();
      io_.restart();
      io_.run();
      return false;
    }
    return true;
  }
  void ReceiveBuffer(int bytes) {
    socket_.set_option(asio::socket_base::receive_buffer_size(bytes));
  }

 private:
  asio::io_context io_;
  tcp::socket socket_;
  asio::streambuf buffer_;
};

HttpResponse Text(std::string body) {
  HttpResponse response;
  response.contentType = "text/plain";
  response.body = std::move(body);
  return response;
}

TEST(HttpServer, KeptConnectionsCarryOneRequestAfterAnother) {
  HttpServer server([](HttpRequest request, HttpReply reply) {
    reply(Text(request.method + " " + request.path + " ? " + request.query + " from " +
               request.client + " " + request.Header("x-name") + " " + request.body));
  });
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  Client client(server.Port());
  client.Send("GET /a/b?x=1 HTTP/1.1\r\nHost: h\r\nX-Name: one\r\n\r\n");
  EXPECT_NE(client.ReadUntil("one ").find("GET /a/b ? x=1 from 127.0.0.1 one "), std::string::npos);
  client.Clear();
  client.Send("POST /c HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody");
  const std::string second = client.ReadToEnd();
  EXPECT_TRUE(second.starts_with("HTTP/1.1 200 OK\r\n")) << second;
  EXPECT_NE(second.find("POST /c ?  from 127.0.0.1  body"), std::string::npos) << second;
}

// An answer given later, from another thread, and a body given in pieces.
TEST(HttpServer, AnswersLaterAndInPieces) {
  std::thread later;
  HttpServer server([&later](HttpRequest request, HttpReply reply) {
    if (request.path == "/later") {
      later = std::thread([reply] { reply(Text("later")); });
      return;
    }
    HttpResponse response;
    auto left = std::make_shared<int>(3);
    response.pieces = [left](GivePiece give) {
      give(*left > 0 ? "piece" + std::to_string((*left)--) + ";" : std::string());
    };
    reply(std::move(response));
  });
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  Client client(server.Port());
  client.Send("GET /later HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_NE(client.ReadUntil("later").find("\r\n\r\nlater"), std::string::npos);
  later.join();
  client.Clear();
  client.Send("GET /pieces HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  const std::string answer = client.ReadToEnd();
  EXPECT_NE(answer.find("Transfer-Encoding: chunked"), std::string::npos) << answer;
  EXPECT_NE(answer.find("piece3;\r\n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("piece1;\r\n0\r\n\r\n"), std::string::npos) << answer;
}

// An open-ended answer takes pieces pushed from any thread; the stop ends its connection.
TEST(HttpServer, OpenEndedAnswersUntilTheStop) {
  std::mutex mutex;
  std::condition_variable attached;
  PushPiece push;
  HttpServer server([&](HttpRequest, HttpReply reply) {
    HttpResponse response;
    response.contentType = "text/event-stream";
    response.attach = [&](PushPiece p) {
      std::lock_guard lock(mutex);
      push = std::move(p);
      attached.notify_all();
    };
    reply(std::move(response));
  });
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  Client client(server.Port());
  client.Send("GET /events HTTP/1.1\r\nHost: h\r\n\r\n");
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(attached.wait_for(lock, std::chrono::seconds(10), [&] { return bool(push); }));
  }
  EXPECT_TRUE(push("data: 1\n\n"));
  EXPECT_TRUE(push("data: 2\n\n"));
  EXPECT_NE(client.ReadUntil("data: 2").find("data: 1\n\n"), std::string::npos);
  server.Stop();
  client.ReadToEnd();  // returns: the server closed the connection
  EXPECT_FALSE(push("data: 3\n\n")) << "the connection is gone";
}

// HEAD is answered with the header GET would get and no body: the request after it on the
// same connection is read as the next request, not as the rest of a body.
TEST(HttpServer, HeadGetsTheHeaderAlone) {
  HttpServer server([](HttpRequest request, HttpReply reply) {
    if (request.path == "/pieces") {
      HttpResponse response;
      auto left = std::make_shared<int>(2);
      response.pieces = [left](GivePiece give) {
        give(*left > 0 ? "piece" + std::to_string((*left)--) : std::string());
      };
      reply(std::move(response));
      return;
    }
    reply(Text("fine body"));
  });
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  const struct {
    std::string path;
    const char* field;  // what the header tells of the body it does not carry
  } cases[] = {{"/", "Content-Length: 9\r\n"}, {"/pieces", "Transfer-Encoding: chunked\r\n"}};
  for (const auto& c : cases) {
    Client client(server.Port());
    client.Send("HEAD " + c.path + " HTTP/1.1\r\nHost: h\r\n\r\nGET " + c.path +
                " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    const std::string both = client.ReadToEnd();
    const std::size_t end = both.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos) << both;
    EXPECT_NE(both.substr(0, end + 2).find(c.field), std::string::npos) << both;
    EXPECT_TRUE(both.substr(end + 4).starts_with("HTTP/1.1 200 OK\r\n"))
        << "no body after the HEAD's header: " << both;
  }
}

TEST(HttpServer, WhatCannotBeListenedOnIsSaid) {
  HttpServer first([](HttpRequest, HttpReply reply) { reply(Text("first")); });
  ASSERT_FALSE(first.Start("127.0.0.1", 0));
  HttpServer second([](HttpRequest, HttpReply reply) { reply(Text("second")); });
  EXPECT_EQ(second.Start("127.0.0.1", first.Port()),
            "port " + std::to_string(first.Port()) + " on 127.0.0.1 is in use");
  EXPECT_EQ(second.Start("localhost", 8080),
            "\"localhost\" with port 8080 is no IP address and port to listen on");
  EXPECT_EQ(second.Start("127.0.0.1", 70000),
            "\"127.0.0.1\" with port 70000 is no IP address and port to listen on");
  EXPECT_EQ(second.Port(), 0);
}

TEST(HttpServer, GarbageEndsItsOwnConnectionOnly) {
  HttpServer server([](HttpRequest, HttpReply reply) { reply(Text("fine")); },
                    HttpServer::Limits{});
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  {
    Client garbage(server.Port());
    garbage.Send(std::string("\0\xff\xfe garbage\r\n\r\n", 16));
    EXPECT_TRUE(garbage.ReadToEnd().starts_with("HTTP/1.1 400")) << "refused";
  }
  Client client(server.Port());
  client.Send("GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  EXPECT_NE(client.ReadToEnd().find("fine"), std::string::npos);
}

// Waits (10 s at most) until the server's counts satisfy done.
template <class Done>
bool AwaitCounts(const HttpServer& server, Done done) {
  for (int wait = 0; wait < 2000; ++wait) {
    if (done(server.Counted())) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

HttpServer::Limits Patient() {
  HttpServer::Limits limits;
  limits.idle = limits.request = limits.write = std::chrono::seconds(60);
  return limits;
}

// Each time-out ends the connections it is for, however long the others are.
TEST(HttpServer, QuietAndSlowRequestsAreClosed) {
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    std::string sent;
    milliseconds HttpServer::Limits::*shortened;
  } cases[] = {
      {"nothing sent", "", &HttpServer::Limits::idle},
      {"kept after its answer", "GET / HTTP/1.1\r\nHost: h\r\n\r\n", &HttpServer::Limits::idle},
      {"headers never ended", "GET / HTTP/1.1\r\nHost: h\r\n", &HttpServer::Limits::request},
      {"body never ended", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 9\r\n\r\nabc",
       &HttpServer::Limits::request},
  };
  for (const auto& c : cases) {
    HttpServer::Limits limits = Patient();
    limits.*c.shortened = milliseconds(300);
    HttpServer server([](HttpRequest, HttpReply reply) { reply(Text("fine")); }, limits);
    ASSERT_FALSE(server.Start("127.0.0.1", 0));
    Client client(server.Port());
    if (!c.sent.empty()) {
      client.Send(c.sent);
    }
    EXPECT_TRUE(client.Closed()) << c.name;
    EXPECT_TRUE(AwaitCounts(server, [](const auto& n) { return n.timedOut == 1 && n.open == 0; }))
        << c.name;
  }
}

// A client that stops reading is dropped once a write has waited the write time; the server's
// memory holds no more than the piece being written.
TEST(HttpServer, AClientThatStopsReadingIsDropped) {
  HttpServer::Limits limits = Patient();
  limits.write = std::chrono::milliseconds(300);
  std::atomic<int> given = 0;
  HttpServer server(
      [&given](HttpRequest, HttpReply reply) {
        HttpResponse response;
        response.pieces = [&given](GivePiece give) {
          ++given;
          give(std::string(256 * 1024, 'x'));
        };
        reply(std::move(response));
      },
      limits);
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  Client client;
  client.ReceiveBuffer(4096);
  client.Connect(server.Port());
  client.Send("GET /endless HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_TRUE(AwaitCounts(server, [](const auto& n) { return n.timedOut == 1 && n.open == 0; }))
      << "timed out " << server.Counted().timedOut << ", open " << server.Counted().open;
  EXPECT_LT(given.load(), 200) << "the pieces waited for the client";
}

// An open-ended answer whose client does not read is dropped once a few pieces wait for it:
// the server's memory never grows with what a client leaves unread.
TEST(HttpServer, AListenerFarBehindIsDropped) {
  std::mutex mutex;
  PushPiece push;
  HttpServer server(
      [&](HttpRequest, HttpReply reply) {
        HttpResponse response;
        response.contentType = "text/event-stream";
        response.attach = [&](PushPiece p) {
          std::lock_guard lock(mutex);
          push = std::move(p);
        };
        reply(std::move(response));
      },
      Patient());
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  Client client;
  client.ReceiveBuffer(4096);
  client.Connect(server.Port());
  client.Send("GET /events HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(AwaitCounts(server, [&](const auto&) {
    std::lock_guard lock(mutex);
    return bool(push);
  }));
  const std::string piece(64 * 1024, 'x');
  EXPECT_TRUE(push(std::string())) << "asking costs nothing and sends nothing";
  // One piece a millisecond, as events come, until the system's buffers are full.
  for (int i = 0; i < 5000 && server.Counted().dropped == 0; ++i) {
    push(piece);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(server.Counted().dropped, 1u);
  EXPECT_TRUE(AwaitCounts(server, [](const auto& n) { return n.open == 0; }));
  EXPECT_FALSE(push(std::string())) << "the sender forgets it";
}

// Past the cap a connection is answered 503 at once and counted; a place freed is taken again.
TEST(HttpServer, ConnectionsPastTheCapAreRefused) {
  HttpServer::Limits limits = Patient();
  limits.connections = 3;
  HttpServer server([](HttpRequest, HttpReply reply) { reply(Text("fine")); }, limits);
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  std::vector<std::unique_ptr<Client>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<Client>(server.Port()));
  }
  ASSERT_TRUE(AwaitCounts(server, [](const auto& n) { return n.open == 3; }));
  Client extra(server.Port());
  const std::string refused = extra.ReadToEnd();
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << refused;
  EXPECT_TRUE(refused.ends_with("\r\n\r\nToo many connections: try again soon\n")) << refused;
  EXPECT_EQ(server.Counted().refused, 1u);

  held.pop_back();
  ASSERT_TRUE(AwaitCounts(server, [](const auto& n) { return n.open == 2; }));
  Client again(server.Port());
  again.Send("GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  EXPECT_NE(again.ReadToEnd().find("fine"), std::string::npos);
}

#ifndef _WIN32
// With few descriptors, clients get at most a quarter of them; when none is left, the accept
// pauses instead of failing again at once, and takes the waiting client once one is free.
TEST(HttpServer, ScarceDescriptorsLowerTheCapAndPauseTheAccept) {
#ifdef VESK_UNDEFINED_SANITIZER
  // The sanitizer opens a pipe to read a polymorphic object's type: with every descriptor
  // taken it finds none and reports a sound object as invalid. The plain and ThreadSanitizer
  // builds run this.
  GTEST_SKIP() << "the undefined-behaviour sanitizer needs descriptors of its own";
#endif
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct Restore {
    rlimit limit;
    std::vector<int> taken;
    ~Restore() {
      for (const int fd : taken) {
        ::close(fd);
      }
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
  } restore{saved, {}};
  rlimit lowered = saved;
  lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  EXPECT_EQ(ConnectionCap(1000), lowered.rlim_cur / 4);
  EXPECT_EQ(ConnectionCap(10), 10u);

  HttpServer server([](HttpRequest, HttpReply reply) { reply(Text("fine")); }, Patient());
  ASSERT_FALSE(server.Start("127.0.0.1", 0));
  Client client;
  for (int fd; (fd = ::dup(0)) >= 0;) {
    restore.taken.push_back(fd);
  }
  ASSERT_EQ(errno, EMFILE);
  client.Connect(server.Port());  // the system completes it; the server cannot take it
  ASSERT_TRUE(AwaitCounts(server, [](const auto& n) { return n.acceptFailures >= 1; }));
  // What matters is what does not happen meanwhile: an accept failing again and again.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LE(server.Counted().acceptFailures, 10u);
  for (const int fd : restore.taken) {
    ::close(fd);
  }
  restore.taken.clear();
  client.Send("GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  EXPECT_NE(client.ReadToEnd().find("fine"), std::string::npos);
}
#endif

}  // namespace
}  // namespace vesk
