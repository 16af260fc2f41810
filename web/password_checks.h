#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vesk {

// The login checks, each run not before its time on a few threads of their own: the HTTP
// threads never wait on a password's hash (slow on purpose) nor on a failed address's wait, and
// however many logins come, only that many hashes are made at once. Any thread.
class PasswordChecks {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr unsigned kAtOnce = 2;

  explicit PasswordChecks(unsigned atOnce = kAtOnce);
  // Ends the threads after the checks running; those not begun are dropped.
  ~PasswordChecks();
  PasswordChecks(const PasswordChecks&) = delete;
  PasswordChecks& operator=(const PasswordChecks&) = delete;

  // check answers its request itself, failures included: what it raises is dropped.
  void Post(Clock::time_point due, std::function<void()> check);
  std::size_t Waiting() const;

 private:
  void Run(const std::stop_token& stop);

  mutable std::mutex mutex_;  // protects waiting_
  std::condition_variable_any changed_;
  std::multimap<Clock::time_point, std::function<void()>> waiting_;
  std::vector<std::jthread> threads_;  // last: they end before what they use
};

}  // namespace vesk
