#pragma once

#include <thread>

namespace vesk {

// The thread an object lives on. Debug and sanitizer builds (VESK_THREAD_CHECKS) stop the
// program, naming the call, when another thread calls in: a race found on its first run
// instead of a history damaged months later. Release builds trust the caller.
class OwnerThread {
 public:
  OwnerThread() : owner_(std::this_thread::get_id()) {}

  // From now on the calling thread owns the object (a face that builds it on one thread and
  // drives it from its own).
  void Adopt() { owner_ = std::this_thread::get_id(); }

#ifdef VESK_THREAD_CHECKS
  void Check(const char* call) const;
#else
  void Check(const char* /*call*/) const {}
#endif

 private:
  std::thread::id owner_;
};

}  // namespace vesk
