/*
 * Gathers the steps every board command shares: checking --port, --device, --folder and --json,
 * building a station that runs its calls on the caller's thread, identifying the board, and
 * reporting failures as text or JSON. A command parses a BoardCommandLine, takes Options() from
 * it, then either drives a Station itself or hands a work function to WithBoard. WithBoard
 * identifies the board, runs the work and disconnects both when the work returns and when it
 * raises. Failure output goes to standard error in text mode, or to standard output as one JSON
 * object with --json, and the exit code is kExitFailure either way.
 */
#include "cli/board_session.h"

#include <exception>
#include <ostream>

#include "common/program_folder.h"
#include "link/serial_port.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "station/poll_result.h"
#include "station/reconnection.h"

namespace vesk::cli {

// The fields stay empty (nullopt or false) until Parse fills them, so Options() means something
// only after Parse.
BoardCommandLine::BoardCommandLine() {
  Value("--port", port_);
  Value("--device", device_);
  Value("--folder", folder_);
  Flag("--json", json_);
}

BoardOptions BoardCommandLine::Options() const {
  BoardOptions options;
  options.json = json_;
  // Giving both is refused first, so "--port 3 --device /dev/x" names the clash rather than
  // silently preferring one.
  if (port_ && device_) {
    throw UsageError("--port and --device name the same thing: give one of them");
  }
  if (device_) {
    // `--device ""` is present but empty: without this check, options.device would be empty and
    // IdentificationFailed would take it for a port-number command.
    if (device_->empty()) {
      throw UsageError("--device needs a path");
    }
    options.device = *device_;
  } else if (!port_) {
    throw UsageError("--port N or --device PATH is needed");
  } else {
    // WholeNumber refuses "0" and "256" with a UsageError, so the cast to int never loses
    // anything.
    options.port = static_cast<int>(WholeNumber("--port", *port_, 1, 255));
  }
  options.folder = folder_ ? std::filesystem::path(*folder_) : ProgramFolder();
  return options;
}

BoardOptions ParseBoardOptions(const std::vector<std::string>& args) {
  BoardCommandLine line;
  // Options() runs before ExpectNoArguments, so a missing --port is reported before a stray word.
  const Words words = line.Parse(args);
  const BoardOptions options = line.Options();
  ExpectNoArguments(words);
  return options;
}

std::unique_ptr<Station> MakeStation(const BoardOptions& options) {
  auto station =
      std::make_unique<Station>(options.folder, [](std::function<void()> call) { call(); });
  station->SetDevice(options.device);
  // A threshold in %RH is only the board's count through the constants the operator set.
  if (std::filesystem::exists(options.folder / settings_keys::kFileName)) {
    const TSettingsSnapshot settings = TSettingsFile(options.folder).Read();
    const HumidityConstants held = station->Humidity();
    station->SetHumidity({settings.ReadHumiditySensorGain(held.HumiditySensorGain),
                          settings.ReadHumiditySensorOffset(held.HumiditySensorOffset)});
  }
  return station;
}

BoardIdentification Identify(Station& station, const BoardOptions& options, bool readSerialNumber) {
  BoardIdentification found;
  found.identity = station.Identify(options.port, readSerialNumber);
  // serialNumber stays empty unless it was asked for and the board reported one.
  if (readSerialNumber && found.identity.hasSerialNumber) {
    found.serialNumber = station.Identity().SerialNumber;
  }
  return found;
}

int IdentificationFailed(CliContext& context, const BoardOptions& options, const char* message) {
  const std::string text = std::string(kDataLinkFatal) + message;
  if (options.json) {
    context.out << ErrorJson(text) << std::flush;
  } else {
    context.err << text << "\n";
    // The device line is shown only in port mode; with --device the user already named the path.
    if (options.device.empty()) {
      context.err << "(port " << options.port << " is "
                  << PortDeviceName(options.port, options.folder) << ")\n";
    }
  }
  return kExitFailure;
}

int Failed(CliContext& context, const BoardOptions& options, const std::string& message) {
  if (options.json) {
    context.out << ErrorJson(message) << std::flush;
  } else {
    context.err << message << "\n";
  }
  return kExitFailure;
}

int WithBoard(CliContext& context, const BoardOptions& options,
              const std::function<void(Station& station, const BoardIdentification& found)>& work) {
  // Anything raised while building the station is not caught here and leaves WithBoard.
  const auto station = MakeStation(options);
  BoardIdentification found;
  try {
    found = Identify(*station, options, false);
  } catch (const std::exception& e) {
    return IdentificationFailed(context, options, e.what());
  }
  try {
    work(*station, found);
  } catch (const UsageError&) {
    // An argument only the board's answers could refuse: still bad usage.
    station->Disconnect();
    // Rethrown after disconnecting, so the caller reports it as bad usage rather than as a board
    // failure.
    throw;
  } catch (const std::exception& e) {
    station->Disconnect();
    return Failed(context, options, e.what());
  }
  station->Disconnect();
  return kExitOk;
}

std::string PollOnce(Station& station, TDataOUT* data) {
  // This text stays the result if PollDevice never calls the presenter, so a silent poll counts as
  // failed rather than succeeded.
  std::string failure = "No poll ran";
  station.SetPollPresenter([&failure, data](const PollResult& result) {
    failure = result.failure;
    if (data != nullptr) {
      *data = result.data;
    }
  });
  station.PollDevice(true);
  // Clearing the presenter drops the lambda that holds references to the local failure and the
  // caller's data, so no later poll writes through them.
  station.SetPollPresenter({});
  return failure;
}

}  // namespace vesk::cli
