// The Windows service's control handler called as the service manager calls it: Wine's
// manager sends a stop, but never a shutdown or a preshutdown (those come from Windows
// itself as it shuts down), so they are tested here; the stop's whole road, through Wine's
// manager, is tests/windows/wine_service_test.cpp.
#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "cli/serve_wait.h"
#include "cli/service_control_win32.h"
#include "cli/windows_command_line.h"

namespace vesk::cli {
namespace {

class Reports {
 public:
  ServiceStatus::Report sink() {
    return [this](const SERVICE_STATUS& s) {
      std::lock_guard lock(mutex_);
      seen_.push_back(s);
      changed_.notify_all();
    };
  }
  std::vector<SERVICE_STATUS> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Waits (bounded) for a report that matches.
  template <typename Match>
  bool await(Match match) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10),
                             [&] { return std::any_of(seen_.begin(), seen_.end(), match); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SERVICE_STATUS> seen_;
};

struct ControlCase {
  const char* name;
  DWORD control;
  DWORD answer;
  bool stops;
};

TEST(ServiceControl, StopShutdownAndPreshutdownEndServeOthersDoNot) {
  const ControlCase cases[] = {
      {"stop", SERVICE_CONTROL_STOP, NO_ERROR, true},
      {"shutdown", SERVICE_CONTROL_SHUTDOWN, NO_ERROR, true},
      {"preshutdown", SERVICE_CONTROL_PRESHUTDOWN, NO_ERROR, true},
      {"interrogate", SERVICE_CONTROL_INTERROGATE, NO_ERROR, false},
      {"pause", SERVICE_CONTROL_PAUSE, ERROR_CALL_NOT_IMPLEMENTED, false},
      {"parameters changed", SERVICE_CONTROL_PARAMCHANGE, ERROR_CALL_NOT_IMPLEMENTED, false},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reports reports;
    ServiceStatus status(reports.sink());
    int stops = 0;
    ServiceControl control{status, [&stops] { ++stops; }};
    status.StartPending();
    status.Running();
    EXPECT_EQ(ServiceHandler(c.control, 0, nullptr, &control), c.answer);
    EXPECT_EQ(stops, c.stops ? 1 : 0);
    const SERVICE_STATUS last = reports.seen().back();
    if (c.stops) {
      // Stop pending with a wait hint, no further control taken; the start's late "running"
      // does not undo it.
      EXPECT_EQ(last.dwCurrentState, DWORD{SERVICE_STOP_PENDING});
      EXPECT_GT(last.dwWaitHint, 0u);
      EXPECT_GE(last.dwCheckPoint, 1u);
      EXPECT_EQ(last.dwControlsAccepted, 0u);
      status.Running();
      EXPECT_EQ(status.State(), DWORD{SERVICE_STOP_PENDING});
    } else {
      EXPECT_EQ(last.dwCurrentState, DWORD{SERVICE_RUNNING});
      EXPECT_EQ(last.dwControlsAccepted, ServiceStatus::kAccepted);
    }
  }
}

TEST(ServiceControl, StopPendingKeepsCountingUntilStoppedWithServesExitCode) {
  Reports reports;
  ServiceStatus status(reports.sink());
  status.StartPending();
  status.StopPending();
  // The manager sees the save still going: the checkpoint grows while it lasts.
  EXPECT_TRUE(reports.await([](const SERVICE_STATUS& s) {
    return s.dwCurrentState == SERVICE_STOP_PENDING && s.dwCheckPoint >= 2;
  }));
  status.Stopped(1);
  const SERVICE_STATUS last = reports.seen().back();
  EXPECT_EQ(last.dwCurrentState, DWORD{SERVICE_STOPPED});
  EXPECT_EQ(last.dwWin32ExitCode, DWORD{ERROR_SERVICE_SPECIFIC_ERROR});
  EXPECT_EQ(last.dwServiceSpecificExitCode, 1u);
  EXPECT_EQ(last.dwWaitHint, 0u);
}

TEST(ServiceControl, ServiceManagersStopEndsServesWait) {
  ServeWait wait(ServeWait::StopFrom::ServiceManager);
  ServeWait::StopByServiceManager();
  const ServeWait::Woken woken = wait.Wait(ServeWait::Clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(woken.kind, ServeWait::Woken::Stop);
  EXPECT_EQ(woken.stop, "the service manager");
}

// The service manager starts the service with the line install wrote: Windows' own reading
// of it must give back each word.
TEST(ServiceControl, ServiceCommandLineReadsBackWordForWord) {
  const std::vector<std::vector<std::wstring>> lines = {
      {L"C:\\Program Files\\Vesk\\vesk-cli.exe", L"serve", L"--folder", L"C:\\ProgramData\\Vesk"},
      {L"vesk-cli.exe", L"--folder", L"C:\\My Station\\", L"--device", L"\\\\.\\COM12"},
      {L"vesk-cli.exe", L"say \"hi\"", L"", L"back\\\\\\", L"a\\\"b", L"tab\there"},
  };
  for (const auto& words : lines) {
    const std::wstring line = WindowsCommandLine(words);
    int count = 0;
    wchar_t** read = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(read, nullptr);
    const std::vector<std::wstring> back(read, read + count);
    LocalFree(read);
    EXPECT_EQ(back, words) << std::string(line.begin(), line.end());
  }
}

}  // namespace
}  // namespace vesk::cli
