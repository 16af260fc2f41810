#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {

// Connections to a server on 127.0.0.1 that each send bytes and never read (a receive buffer
// of a few KB), held until the object goes: slow headers, event streams nobody reads.
class HeldConnections {
 public:
  HeldConnections(int port, int count, const std::string& sent);
  ~HeldConnections();
  HeldConnections(const HeldConnections&) = delete;
  HeldConnections& operator=(const HeldConnections&) = delete;

 private:
  std::vector<int> sockets_;
};

// Asks one address of a server on 127.0.0.1 every 100 ms on a thread of its own, from
// construction until Stop or destruction, and counts the statuses (0: no answer).
class Prober {
 public:
  Prober(int port, std::string target);
  ~Prober();
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;

  std::map<int, int> Stop();

 private:
  mutable std::mutex mutex_;  // protects answers_
  std::map<int, int> answers_;
  std::jthread thread_;  // last: it ends before what it uses
};

}  // namespace vesk::test
