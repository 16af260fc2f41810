#include "cli/service_notify.h"

namespace vesk::cli {

// Windows has its own service manager; nothing is told here.
ServiceNotify::ServiceNotify() = default;
ServiceNotify::~ServiceNotify() = default;
void ServiceNotify::Ready() {}
void ServiceNotify::Stopping() {}
void ServiceNotify::PingIfDue(Clock::time_point) {}
void ServiceNotify::Send(const std::string&) {}

}  // namespace vesk::cli
