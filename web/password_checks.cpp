#include "web/password_checks.h"

#include <algorithm>
#include <exception>

namespace vesk {

PasswordChecks::PasswordChecks(unsigned atOnce) {
  for (unsigned i = 0; i < std::max(1u, atOnce); ++i) {
    threads_.emplace_back([this](std::stop_token stop) { Run(stop); });
  }
}

PasswordChecks::~PasswordChecks() {
  for (std::jthread& thread : threads_) {
    thread.request_stop();
  }
  threads_.clear();  // joins
}

void PasswordChecks::Post(Clock::time_point due, std::function<void()> check) {
  {
    std::lock_guard lock(mutex_);
    waiting_.emplace(due, std::move(check));
  }
  changed_.notify_all();
}

std::size_t PasswordChecks::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

void PasswordChecks::Run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (waiting_.empty()) {
      changed_.wait(lock, stop, [this] { return !waiting_.empty(); });
      continue;
    }
    const Clock::time_point due = waiting_.begin()->first;
    if (Clock::now() < due) {
      // Until it is due, or an earlier one comes.
      changed_.wait_until(lock, stop, due, [this, due] {
        return waiting_.empty() || waiting_.begin()->first < due;
      });
      continue;
    }
    std::function<void()> check = std::move(waiting_.begin()->second);
    waiting_.erase(waiting_.begin());
    lock.unlock();
    try {
      check();
    } catch (const std::exception&) {
      // The check answered its request; nothing may end this thread.
    }
    check = nullptr;  // what it holds goes before the lock is taken again
    lock.lock();
  }
}

}  // namespace vesk
