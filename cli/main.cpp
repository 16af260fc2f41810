// vesk-cli: the monitor's core on the command line, for headless machines and batch work.

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/bootloader_command.h"
#include "cli/cli_command.h"
#include "cli/cooling_command.h"
#include "cli/device_commands.h"
#include "cli/heater_command.h"
#include "cli/heating_command.h"
#include "cli/history_commands.h"
#include "cli/identity_command.h"
#include "cli/lens_commands.h"
#include "cli/ports_command.h"
#include "cli/serve_command.h"
#ifdef _WIN32
#include "cli/service_command.h"
#endif
#include "cli/weather_command.h"
#include "cli/web_command.h"
#include "common/command_line.h"
#include "common/event_log.h"
#include "common/program_folder.h"
#include "version/version.h"

namespace {

using namespace vesk::cli;

// Usage lists the commands in this order, and Run takes the first entry whose name equals the
// first word. The service entry exists only in Windows builds.
constexpr CliCommand kCommands[] = {
    {"history", "read, convert and generate history files", &RunHistoryCommand},
    {"ports", "list the serial ports; with --probe, which answer as a board", &RunPortsCommand},
    {"identify", "read the board's firmware version, model and serial number", &RunIdentifyCommand},
    {"poll", "poll the board's readings as the monitor does", &RunPollCommand},
    {"heating", "read or set the dome heating thresholds and power", &RunHeatingCommand},
    {"heater", "force the dome heater on or off", &RunHeaterCommand},
    {"cooling", "switch the sensor cooler's manual or automatic mode", &RunCoolingCommand},
    {"identity", "write the board's model type and serial number", &RunIdentityCommand},
    {"bootloader", "put the board into its bootloader mode", &RunBootloaderCommand},
    {"weather", "read the weather module's raw words and values", &RunWeatherCommand},
    {"serve", "the station without a window: polls, history, reconnection", &RunServeCommand},
#ifdef _WIN32
    {"service", "serve as the Windows service VeskServe: install, start, stop, status",
     &RunServiceCommand},
#endif
    {"web", "set the password of the station's web page", &RunWebCommand},
    {"lens", "show the lens; set its aperture, open or close its iris, move its focus",
     &RunLensCommand},
};

// Each name is padded to 12 columns, left aligned, so the summaries line up; a name of 12 or more
// characters runs straight into its summary.
void PrintUsage(std::ostream& out) {
  out << "Usage: vesk-cli [--log-folder DIR] COMMAND ...\n"
         "       vesk-cli --help | --version | COMMAND --help\n\n"
         "Commands:\n";
  for (const auto& command : kCommands) {
    out << "  " << std::left << std::setw(12) << command.name << command.summary << "\n";
  }
  out << "\nLog lines go to a Log_<number>.txt file in the program folder (or DIR), as the\n"
         "monitor's do; to the temporary folder when the program folder is read-only.\n"
         "Exit status: 0 done, 1 failed, 2 bad usage.\n";
}

// The log file is only created by the first line written, so fixing its folder is free.
void PrepareLog(const std::optional<std::string>& folder) {
  // A named folder is used as given, without the write test below.
  if (folder) {
    vesk::InitLog(*folder);
    return;
  }
  const std::filesystem::path program = vesk::ProgramFolder();
#ifdef _WIN32
  // Mode 2 tests for write access; _waccess takes the wide path that std::filesystem::path holds
  // on Windows.
  const bool writable = ::_waccess(program.c_str(), 2) == 0;
#else
  const bool writable = ::access(program.c_str(), W_OK) == 0;
#endif
  // A program folder the process cannot write sends the log to the system's temporary folder.
  vesk::InitLog(writable ? program : std::filesystem::temp_directory_path());
}

// A flag given a value and an option given twice are words no option takes: unknown options.
std::string UsageText(const vesk::CommandLineError& e) {
  switch (e.kind) {
    case vesk::CommandLineError::Kind::NeedsValue:
      return e.option + " needs a value";
    case vesk::CommandLineError::Kind::TakesNoValue:
      return "unknown option " + e.option + "=" + e.value;
    case vesk::CommandLineError::Kind::Repeated:
      return "unknown option " + e.option;
  }
  // Reached only for a kind not handled above; falls back to the exception's own message.
  return e.what();
}

int BadUsage(const std::string& message) {
  // Every usage error goes to standard error with a hint line, and ends with kExitUsage.
  std::cerr << "vesk-cli: " << message << "\n(vesk-cli --help shows the usage)\n";
  return kExitUsage;
}

int Run(const std::vector<std::string>& line) {
  // --log-folder is read wherever it stands; the command's own options pass through.
  vesk::CommandLine top;
  std::optional<std::string> logFolder;
  top.Value("--log-folder", logFolder);
  // Parse takes out --log-folder and its value from any position and returns the other words in
  // order; the first is taken as the command.
  const std::vector<std::string> args = top.Parse(line);
  // No words at all is a usage error, which main turns into exit status 2.
  if (args.empty()) {
    throw UsageError("a command is needed");
  }
  // --help and --version count only as the first word; after a command they are passed to that
  // command.
  if (IsHelp(args[0])) {
    PrintUsage(std::cout);
    return kExitOk;
  }
  if (args[0] == "--version") {
    std::cout << "vesk-cli " << vesk::kVersionLine << "\n";
    return kExitOk;
  }
  for (const auto& command : kCommands) {
    if (args[0] == command.name) {
      // The log is prepared only once a known command is found, so help, version and bad usage
      // never set its folder.
      PrepareLog(logFolder);
      // The command gets its arguments without its own name, plus the log folder, so it can tell
      // whether one was named.
      CliContext context{{args.begin() + 1, args.end()}, std::cout, std::cerr, logFolder};
      return command.run(context);
    }
  }
  throw UsageError("unknown command \"" + args[0] + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // argv[0], the program path, is left out of the parsed words.
    return Run({argv + 1, argv + argc});
  } catch (const UsageError& e) {
    return BadUsage(e.what());
  } catch (const vesk::CommandLineError& e) {
    return BadUsage(UsageText(e));
  } catch (const std::exception& e) {
    // Any other failure prints just its message and exits with kExitFailure.
    std::cerr << e.what() << "\n";
    return kExitFailure;
  }
}
