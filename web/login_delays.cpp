/*
 * Keeps a failure count per address that decays by one per kForgiveOne since the last failure.
 * Failed adds one to what is left, Wait doubles kFirstWait per remaining failure, capped, less the
 * time since that failure, and Succeeded forgets the address.
 */
#include "web/login_delays.h"

#include <algorithm>
#include <cmath>

namespace vesk {

double LoginDelays::Left(const Failures& failures, Clock::time_point now) {
  const double forgiven = std::chrono::duration<double>(now - failures.last) /
                          std::chrono::duration<double>(kForgiveOne);
  // A count of 3 with the last failure 90 s ago has 1.5 forgiven, so 1.5 is left.
  return std::max(0.0, failures.count - std::max(0.0, forgiven));
}

LoginDelays::Clock::duration LoginDelays::Wait(const std::string& address,
                                               Clock::time_point now) const {
  std::lock_guard lock(mutex_);
  const auto found = failures_.find(address);
  if (found == failures_.end()) {
    return {};
  }
  const double left = Left(found->second, now);
  if (left <= 0) {
    return {};
  }
  // 0.5 s after one failure, 1 s after two … 30 s at most.
  const double doublings = std::min(std::ceil(left) - 1, 16.0);
  // With 1.5 left, ceil gives 2, so one doubling and a 1 s wait; the limit of 16 doublings keeps
  // exp2 small before the 30 s cap.
  const auto wait = std::min<Clock::duration>(
      std::chrono::duration_cast<Clock::duration>(kFirstWait * std::exp2(doublings)), kLongestWait);
  const auto since = now - found->second.last;
  // A 1 s wait with 0.4 s already passed since the failure leaves 0.6 s.
  return since >= wait ? Clock::duration{} : std::min<Clock::duration>(wait - since, kLongestWait);
}

void LoginDelays::Failed(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = failures_.find(address);
  if (found == failures_.end()) {
    MakeRoom(now);
    found = failures_.emplace(address, Failures{}).first;
  }
  Failures& failures = found->second;
  failures.count = Left(failures, now) + 1;
  failures.last = now;
}

void LoginDelays::Succeeded(const std::string& address) {
  std::lock_guard lock(mutex_);
  failures_.erase(address);
}

std::size_t LoginDelays::Addresses() const {
  std::lock_guard lock(mutex_);
  return failures_.size();
}

void LoginDelays::MakeRoom(Clock::time_point now) {
  if (failures_.size() < kMostAddresses) {
    return;
  }
  // The forgiven entries go first; only if the table is still full are the entries with the oldest
  // last failure removed, one by one, until it is below the limit.
  std::erase_if(failures_, [now](const auto& entry) { return Left(entry.second, now) <= 0; });
  while (failures_.size() >= kMostAddresses) {
    failures_.erase(std::min_element(
        failures_.begin(), failures_.end(),
        [](const auto& a, const auto& b) { return a.second.last < b.second.last; }));
  }
}

}  // namespace vesk
