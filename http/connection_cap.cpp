/*
 * Returns wanted, but never more than a quarter of the soft descriptor limit on POSIX and never
 * less than one; with no limit, or on Windows, wanted alone.
 */
#include "http/connection_cap.h"

#include <algorithm>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace vesk {

std::size_t ConnectionCap(std::size_t wanted) {
#ifndef _WIN32
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const auto share = static_cast<std::size_t>(limit.rlim_cur / 4);
    return std::max<std::size_t>(1, std::min(wanted, share));
  }
#endif
  return std::max<std::size_t>(1, wanted);
}

}  // namespace vesk
