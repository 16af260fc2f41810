/*
 * Implements the identify and poll commands. identify reads the board's identity, including its
 * serial number, then disconnects and prints. poll identifies without the serial number and
 * installs a presenter that counts and prints each result. It then runs the polls on a fixed
 * schedule and exits 0 when at least one poll succeeded.
 */
#include "cli/device_commands.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "cli/board_session.h"
#include "cli/device_output.h"
#include "station/poll_result.h"

namespace vesk::cli {
namespace {

constexpr const char* kIdentifyUsage =
    "Usage: vesk-cli identify --port N|--device PATH [--folder DIR] [--json]\n"
    "\n"
    "Opens the port, reads the board's firmware version and model type (and, on firmware 3\n"
    "and later, its serial number) and prints them with the model's label and features.\n"
    "\n" VESK_PORT_OPTION_LINES
    "  --folder DIR  folder holding ports/ (default: this program's folder)\n"
    "  --json        one JSON object: Version, major, minor, TypeCam, label, DisplayTempHot,\n"
    "                DisplayRH_int, DriveEFlens_intf, SerialNumber; ErrorMes on failure\n";

constexpr const char* kPollUsage =
    "Usage: vesk-cli poll --port N|--device PATH [--count K] [--interval S] [--folder DIR]\n"
    "                     [--json]\n"
    "\n"
    "Identifies the board, then polls it K times (default 1), S seconds apart (default 10,\n"
    "fractions allowed), as the monitor does, and prints the readings with their units or\n"
    "the failure text of each poll. Exits with 1 when the board cannot be identified or\n"
    "when every poll failed.\n"
    "\n" VESK_PORT_OPTION_LINES
    "  --folder DIR  folder holding ports/ (default: this program's folder)\n"
    "  --json        one JSON object per poll, one per line: TempExt, RHExt, TempInt, RHInt,\n"
    "                TempHot, Pressure, Windir, WindSpeed, ActiveHeater, AutoTempRH_Heat,\n"
    "                PowerHeaterLevel, StatusSensor, ValueFan, StatusCooler, PresenceAF,\n"
    "                FirstByteAF, lensID, LensName; only ErrorMes for a failed poll\n";

}  // namespace

int RunIdentifyCommand(CliContext& context) {
  if (HelpAsked(context, kIdentifyUsage)) {
    return kExitOk;
  }
  // ParseBoardOptions also refuses any word beyond the board options.
  const BoardOptions options = ParseBoardOptions(context.args);
  const auto station = MakeStation(options);
  BoardIdentification found;
  try {
    // true: on boards that report one, the serial number is read as well.
    found = Identify(*station, options, true);
  } catch (const std::exception& e) {
    return IdentificationFailed(context, options, e.what());
  }
  // The link is closed before printing, so the output does not depend on the port staying open.
  station->Disconnect();
  context.out << (options.json ? IdentityJson(found) : IdentityText(found)) << std::flush;
  return kExitOk;
}

int RunPollCommand(CliContext& context) {
  if (HelpAsked(context, kPollUsage)) {
    return kExitOk;
  }
  BoardCommandLine line;
  std::optional<std::string> count;
  std::optional<std::string> interval;
  line.Value("--count", count);
  line.Value("--interval", interval);
  const Words words = line.Parse(context.args);
  const BoardOptions options = line.Options();
  ExpectNoArguments(words);
  // Defaults to a single poll; an explicit count must be 1 to 1,000,000,000.
  const long long polls = count ? WholeNumber("--count", *count, 1, 1'000'000'000) : 1;
  // Defaults to 10 seconds; PositiveNumber allows fractions, e.g. "0.5".
  const std::chrono::duration<double> period(interval ? PositiveNumber("--interval", *interval)
                                                      : 10.0);

  const auto station = MakeStation(options);
  DeviceIdentity identity;
  try {
    // Only the identity is kept; PollText uses its flags to choose which lines each poll prints.
    identity = Identify(*station, options, false).identity;
  } catch (const std::exception& e) {
    return IdentificationFailed(context, options, e.what());
  }

  long long succeeded = 0;
  // k is shared with the presenter by reference; the loop sets it before each PollDevice, so
  // messages carry the poll number 1 to polls.
  long long k = 0;
  station->SetPollPresenter([&](const PollResult& result) {
    if (result.failure.empty()) {
      ++succeeded;
    }
    if (options.json) {
      context.out << (result.failure.empty() ? PollJson(result.data) : ErrorJson(result.failure));
    } else if (result.failure.empty()) {
      context.out << "Poll " << k << ":\n" << PollText(identity, result.data);
    } else {
      // In text mode failures go to standard error and readings to standard output; with --json
      // both go to standard output.
      context.err << "Poll " << k << ": " << result.failure << "\n";
    }
    context.out << std::flush;
  });
  // next anchors the schedule, so intervals do not drift with the time each poll takes.
  auto next = std::chrono::steady_clock::now();
  for (k = 1; k <= polls; ++k) {
    if (k > 1) {
      // Polls start S seconds apart; one that took longer delays the next, as a timer tick
      // during a running poll does in the monitor.
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
      // With a 10 s interval and poll 1 starting at 0 and lasting 12 s, next = 10 becomes 12: poll
      // 2 starts at once, and poll 3 aims at 22.
      next = std::max(next, std::chrono::steady_clock::now());
      std::this_thread::sleep_until(next);
    }
    // Without the wind correction: that is a setting of the monitor's window.
    station->PollDevice(true);
  }
  station->Disconnect();
  // Five polls with four failures still exit 0; only all failing gives 1.
  return succeeded > 0 ? kExitOk : kExitFailure;
}

}  // namespace vesk::cli
