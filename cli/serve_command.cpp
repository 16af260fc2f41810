/*
 * Starts vesk-cli serve. It checks the options, takes the program folder's lock and sets up the
 * log. It then merges the command line into the stored station settings and hands everything to
 * ServeLoop, whose Run gives the exit code. The order matters: options are checked before the
 * folder is locked, and the first-run test reads the settings file before this run could create
 * one. The lock object lives until this function returns, so a second monitor or serve on the
 * folder is refused for the whole run.
 */
#include "cli/serve_command.h"

#include <optional>
#include <ostream>
#include <string>

#include "cli/serve_loop.h"
#include "common/command_line.h"
#include "common/event_log.h"
#include "common/folder_lock.h"
#include "common/program_folder.h"
#include "settings/settings_file.h"
#include "station/first_run_board.h"
#include "station/station_settings.h"

namespace vesk::cli {
namespace {

constexpr const char* kServeUsage =
    "Usage: vesk-cli serve [--port N | --device PATH] [--interval S] [--folder DIR] [--json]\n"
    "\n"
    "The station without a window, for a headless computer: connects to the board as the\n"
    "monitor does, polls it every S seconds, keeps every reading in DIR/DatasVesk.bin with\n"
    "the monitor's saves (every 15 minutes, and when stopped), writes the monitor's log lines\n"
    "to a Log_<number>.txt file of DIR and prints one line per poll. After 3 failed polls in a\n"
    "row the port is closed and the board looked for again every 30 s until it answers\n"
    "(\"Misc\" \"AutoReconnect\" and \"ReconnectPeriod\" of DIR/VeskLevel.ini; \"SavePeriod\"\n"
    "there sets the seconds between saves).\n"
    "Runs until %STOP%, then saves and ends.\n"
    "Exits with 1 when the board cannot be connected at start (a service manager starts it\n"
    "again) or the last save failed.\n"
    "A monitor and a serve never share one program folder: the second one refuses at once.\n"
    "The observatory integrations enabled in DIR/VeskLevel.ini run as in the monitor:\n"
    "\"Alpaca\" (ObservingConditions and SafetyMonitor over HTTP, with discovery), \"MQTT\"\n"
    "(each reading published, with Home Assistant discovery; not in the Windows build) and\n"
    "\"Web\" (the station's web page); the log says whether each runs and why not.\n"
    "\n"
    "  --port N      port number 1 to 255: DIR/ports/COM<N> when it exists, else\n"
    "                /dev/ttyS<N-1> (default: \"COM\" \"Value\" of DIR/VeskLevel.ini)\n"
    "  --device PATH the serial device in place of the port number: /dev/ttyUSB0,\n"
    "                /dev/serial/by-id/... (default: \"COM\" \"Device\" of DIR/VeskLevel.ini;\n"
    "                vesk-cli ports lists them)\n"
    "  --interval S  seconds between polls, fractions allowed (default: 1 with \"Misc\"\n"
    "                \"Speed\" set, else 10)\n"
    "  --folder DIR  the program folder: settings, ports/, history and log (default: this\n"
    "                program's folder)\n"
    "  --json        one JSON object per poll: Date (the history record's day count), Poll,\n"
    "                then the fields of vesk-cli poll --json, or ErrorMes for a failed poll\n";

}  // namespace

int RunServeCommand(CliContext& context) {
  // The stop requests are the system's own.
  std::string usage = kServeUsage;
  // Swaps the six-character %STOP% marker for this system's stop requests; the marker must stay in
  // kServeUsage.
  usage.replace(usage.find("%STOP%"), 6, ServeWait::StopRequests());
  if (HelpAsked(context, usage)) {
    return kExitOk;
  }
  CommandLine line;
  std::optional<std::string> port;
  std::optional<std::string> device;
  std::optional<std::string> interval;
  std::optional<std::string> folder;
  bool json = false;
  line.Value("--port", port);
  line.Value("--device", device);
  line.Value("--interval", interval);
  line.Value("--folder", folder);
  line.Flag("--json", json);
  ExpectNoArguments(line.Parse(context.args));

  // Both at once is refused, since each one names the port.
  if (port && device) {
    throw UsageError("--port and --device name the same thing: give one of them");
  }
  if (device && device->empty()) {
    throw UsageError("--device needs a path");
  }
  // Checked before the folder is taken; 0 stands for "from the settings".
  const long long portNumber = port ? WholeNumber("--port", *port, 1, 255) : 0;
  // 0.0 means no interval was given; the period is chosen below.
  const double seconds = interval ? PositiveNumber("--interval", *interval) : 0.0;

  ServeOptions options;
  options.folder = folder ? std::filesystem::path(*folder) : ProgramFolder();
  options.json = json;
  // A refusal, such as another monitor or serve on the folder, ends with exit 1 before anything is
  // written there.
  const FolderLock lock(options.folder);
  if (!lock.held()) {
    context.err << "vesk-cli serve: " << lock.refusal() << "\n";
    return kExitFailure;
  }
  // With --log-folder the log was already set in main; otherwise it moves from the program folder
  // main chose to the served folder.
  if (!context.logFolder) {
    InitLog(options.folder);
  }

  // Read before anything of this run writes one.
  options.firstRun = !port && !device && !SettingsFileExists(options.folder);
  options.settings = ReadStationSettings(TSettingsFile(options.folder).Read());
  // --port or --device overrides the stored choice; since both together were refused, at most one
  // of these branches runs.
  if (port) {
    options.settings.comNum = static_cast<int>(portNumber);
    options.settings.device.clear();  // the port number asked for, not the settings' device
  }
  if (device) {
    options.settings.device = *device;
  }
  // --interval wins when given, else 1 s with fastSpeed, else 10 s: --interval 2.5 gives 2.5 s
  // whatever the settings say.
  options.period = std::chrono::duration<double>(interval                     ? seconds
                                                 : options.settings.fastSpeed ? 1.0
                                                                              : 10.0);

  // Made before the loop and its session, as ServeWait requires its stop requests to be taken
  // before any thread starts.
  ServeWait wait;
  ServeLoop loop(options, wait, context.out, context.err);
  return loop.Run();
}

}  // namespace vesk::cli
