#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {

// Clients that keep asking a station's web page on 127.0.0.1 for what costs its thread the
// most: the series of every time window, the CSV of a range without records (a walk through
// the whole history) and the CSV of one day in the middle of a month's history. Each client waits
// for its answer before its next request, as a page does. With a password, one more client switches
// the heater every 2 s as an operator would (an order and a poll each). Runs from construction
// until Stop or destruction.
class WebFlood {
 public:
  WebFlood(int port, int clients, const std::string& password = "");
  ~WebFlood();
  WebFlood(const WebFlood&) = delete;
  WebFlood& operator=(const WebFlood&) = delete;

  void Stop();
  // How often each status came back, per kind of request ("series", "empty csv", "csv",
  // "operation"); status 0 is a request that got no answer.
  std::map<std::string, std::map<int, int>> Answers() const;
  // Whether the login for the operations succeeded (always true without a password).
  bool LoggedIn() const { return loggedIn_; }

  // The port a page started with "Port=0" listens on, from its log line "Web page served on
  // 127.0.0.1:<port>"; 0 while none is logged.
  static int ServedPort(const std::vector<std::string>& logTexts);

 private:
  void Client(int number);
  void Operator();
  void Count(const std::string& kind, int status);

  const int port_;
  const std::string csvDay_;
  std::string cookie_;
  std::string csrf_;
  bool loggedIn_ = true;
  std::mutex stopMutex_;  // protects stop_ for the operator's wait
  std::condition_variable stopped_;
  bool stop_ = false;
  mutable std::mutex mutex_;  // protects answers_
  std::map<std::string, std::map<int, int>> answers_;
  std::vector<std::jthread> clients_;  // last: they end before what they use
};

}  // namespace vesk::test
