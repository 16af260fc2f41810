#include "cli/service_control_win32.h"

namespace vesk::cli {

DWORD WINAPI ServiceHandler(DWORD control, DWORD, void*, void* context) {
  auto& service = *static_cast<ServiceControl*>(context);
  try {
    switch (control) {
      case SERVICE_CONTROL_STOP:
      case SERVICE_CONTROL_SHUTDOWN:
      case SERVICE_CONTROL_PRESHUTDOWN:
        // Said before the stop is asked, so the manager never hears "running" after it.
        service.status.StopPending();
        service.stop();
        return NO_ERROR;
      case SERVICE_CONTROL_INTERROGATE:
        service.status.Repeat();
        return NO_ERROR;
      default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
  } catch (...) {
    // The manager's thread knows no exceptions.
    return ERROR_EXCEPTION_IN_SERVICE;
  }
}

}  // namespace vesk::cli
