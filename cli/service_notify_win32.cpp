#include "cli/service_notify.h"
#include "cli/service_status_win32.h"

namespace vesk::cli {

// Run by the Windows service manager, serve tells it when its start is done and when its
// close begins (the save's wait hints follow, service_status_win32.h); from a console,
// nothing. The manager has no watchdog.
ServiceNotify::ServiceNotify() = default;
ServiceNotify::~ServiceNotify() = default;

void ServiceNotify::Ready() {
  if (ServiceStatus* status = RunningServiceStatus()) {
    status->Running();
  }
}

void ServiceNotify::Stopping() {
  if (ServiceStatus* status = RunningServiceStatus()) {
    status->StopPending();
  }
}

void ServiceNotify::PingIfDue(Clock::time_point) {}
void ServiceNotify::Send(const std::string&) {}

}  // namespace vesk::cli
