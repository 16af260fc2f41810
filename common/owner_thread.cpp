/*
 * Built only with VESK_THREAD_CHECKS: a call from any thread but the owner prints the call's name
 * and aborts.
 */
#include "common/owner_thread.h"

#ifdef VESK_THREAD_CHECKS
#include <cstdio>
#include <cstdlib>

namespace vesk {

void OwnerThread::Check(const char* call) const {
  if (std::this_thread::get_id() != owner_) {
    std::fprintf(stderr, "%s called from a thread that does not own it\n", call);
    std::abort();
  }
}

}  // namespace vesk
#endif
