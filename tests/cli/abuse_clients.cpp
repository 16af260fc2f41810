/*
 * Opens loopback clients that put a server under load. HeldConnections keeps up to count sockets
 * open, each with a 4096-byte receive buffer, sending one payload and never reading. Prober
 * requests one path every 100 ms on its own jthread and tallies the statuses under a mutex until
 * Stop joins the thread and returns a copy of the tally.
 */
#include "tests/cli/abuse_clients.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace vesk::test {

HeldConnections::HeldConnections(int port, int count, const std::string& sent) {
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
      // A failing socket() ends the loop, so fewer than count sockets may be held; a socket whose
      // connect fails is still kept and is closed with the others.
      return;
    }
    sockets_.push_back(fd);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
    }
  }
}

HeldConnections::~HeldConnections() {
  for (const int fd : sockets_) {
    ::close(fd);
  }
}

Prober::Prober(int port, std::string target)
    : thread_([this, port, target = std::move(target)](std::stop_token stop) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(5, 0);
        while (!stop.stop_requested()) {
          const auto answer = client.Get(target.c_str());
          {
            std::lock_guard lock(mutex_);
            // 0 counts a request that got no response at all, such as a refused connection or a
            // 5-second timeout.
            ++answers_[answer ? answer->status : 0];
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }) {}

Prober::~Prober() {
  Stop();
}

std::map<int, int> Prober::Stop() {
  thread_.request_stop();
  if (thread_.joinable()) {
    thread_.join();
  }
  std::lock_guard lock(mutex_);
  return answers_;
}

}  // namespace vesk::test
