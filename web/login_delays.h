#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace vesk {

// Slows password guessing per client address without ever keeping anyone out: each failed
// login doubles the wait before the address's next attempt is checked (from half a second to
// 30 s at most, counted from the failure), and each minute without a failure forgives one.
// Behind a proxy every client may share one address: the owner then waits at most 30 s, never
// more. The table is bounded: past kMostAddresses the forgiven and then the oldest go. Any
// thread.
class LoginDelays {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFirstWait{500};
  static constexpr std::chrono::seconds kLongestWait{30};
  static constexpr std::chrono::minutes kForgiveOne{1};
  static constexpr std::size_t kMostAddresses = 4096;

  // How long an attempt from address, made now, waits before its password is checked.
  Clock::duration Wait(const std::string& address, Clock::time_point now) const;
  void Failed(const std::string& address, Clock::time_point now);
  void Succeeded(const std::string& address);
  std::size_t Addresses() const;

 private:
  struct Failures {
    double count = 0;  // what is left after the minutes forgiven
    Clock::time_point last;
  };
  static double Left(const Failures& failures, Clock::time_point now);
  void MakeRoom(Clock::time_point now);

  mutable std::mutex mutex_;  // protects failures_
  std::map<std::string, Failures> failures_;
};

}  // namespace vesk
