#include <windows.h>

#include <algorithm>
#include <atomic>

#include "cli/serve_wait.h"
#include "common/exceptions.h"

namespace vesk::cli {
namespace {

// The console control handler and the service manager's handler run on threads the system
// starts for them: what they tell lives as long as the process, made before either can call.
struct StopEvents {
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);   // set by the first request
  HANDLE saved = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // serve has saved and closed
};

StopEvents& Events() {
  static StopEvents events;
  return events;
}

// No console event has this number.
constexpr DWORD kServiceManager = 0x10000;
std::atomic<DWORD> g_request{~DWORD{0}};
std::atomic<bool> g_asService{false};

void Request(DWORD type) {
  DWORD none = ~DWORD{0};
  g_request.compare_exchange_strong(none, type);
  SetEvent(Events().stop);
}

BOOL WINAPI OnConsoleControl(DWORD type) {
  if (type == CTRL_LOGOFF_EVENT && g_asService) {
    // A service outlives the users' sessions: a user logging off must not end the station.
    return TRUE;
  }
  Request(type);
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) {
    // The system ends the process as soon as this returns: the history is saved first,
    // within the time the system gives.
    WaitForSingleObject(Events().saved, INFINITE);
  }
  return TRUE;
}

std::string RequestName(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "the console's closing";
    case CTRL_LOGOFF_EVENT:
      return "the user's logoff";
    case CTRL_SHUTDOWN_EVENT:
      return "the system's shutdown";
    case kServiceManager:
      return "the service manager";
    default:
      return "console event " + std::to_string(type);
  }
}

}  // namespace

ServeWait::ServeWait(StopFrom from) {
  g_asService = from == StopFrom::ServiceManager;
  wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (Events().stop == nullptr || Events().saved == nullptr || wake_ == nullptr) {
    throw Exception("Cannot make serve's call queue");
  }
  if (!SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
    throw Exception("Cannot take the console's stop requests");
  }
}

ServeWait::~ServeWait() {
  SetEvent(Events().saved);
  CloseHandle(wake_);
}

void ServeWait::StopByServiceManager() {
  Request(kServiceManager);
}

void ServeWait::Wake() {
  SetEvent(wake_);
}

ServeWait::Woken ServeWait::Wait(Clock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
  const HANDLE handles[2] = {Events().stop, wake_};
  // The first handle set wins: a stop before the queue.
  const DWORD woken = WaitForMultipleObjects(
      2, handles, FALSE,
      static_cast<DWORD>(std::clamp<long long>(left, 0, static_cast<long long>(INFINITE) - 1)));
  if (woken == WAIT_OBJECT_0) {
    return {Woken::Stop, RequestName(g_request.load())};
  }
  if (woken == WAIT_OBJECT_0 + 1) {
    return {Woken::Queued, {}};
  }
  return {Woken::Due, {}};
}

const char* ServeWait::StopRequests() {
  return "Ctrl+C, Ctrl+Break or the console's closing";
}

}  // namespace vesk::cli
