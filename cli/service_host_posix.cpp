/*
 * POSIX builds never hand serve to a service dispatcher.
 */
#include "cli/service_host.h"

namespace vesk::cli {

std::optional<int> RunUnderServiceManager(const std::function<int(ServeWait::StopFrom)>&) {
  return std::nullopt;
}

}  // namespace vesk::cli
