#pragma once

#include <windows.h>

#include <functional>

#include "cli/service_status_win32.h"

namespace vesk::cli {

// What the service's control handler works on: the status it reports, and how serve is
// asked to stop (ServeWait::StopByServiceManager; a test's count).
struct ServiceControl {
  ServiceStatus& status;
  std::function<void()> stop;
};

// The service's control handler, as the service manager calls it on its dispatcher's thread
// (RegisterServiceCtrlHandlerExW; context: a ServiceControl). Stop, shutdown and preshutdown
// end serve as a console's Ctrl+C does, reported stop-pending until the save is done; an
// interrogation repeats the state; any other control is refused. Nothing thrown leaves it.
DWORD WINAPI ServiceHandler(DWORD control, DWORD eventType, void* eventData, void* context);

}  // namespace vesk::cli
