/*
 * Carries out vesk-cli service on Windows. The first argument picks install, start, stop, status
 * or uninstall, and the remaining arguments are parsed as that subcommand's options. install
 * checks the serve options as serve would, makes the program folder, builds a serve command line
 * naming this executable, and registers it through service_manager. start and stop print the state
 * the service settles in and fail when it stopped with a nonzero exit code. An Exception raised
 * inside the dispatch becomes a message on the error stream and a failure exit code.
 */
#include <windows.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/service_command.h"
#include "cli/service_manager_win32.h"
#include "cli/windows_command_line.h"
#include "common/command_line.h"
#include "common/exceptions.h"

namespace vesk::cli {
namespace {

// HelpAsked prints this text; the options it lists are the four that Install accepts and forwards
// to serve.
constexpr const char* kServiceUsage =
    "Usage: vesk-cli service install [--folder DIR] [--port N | --device COMn] [--interval S]\n"
    "       vesk-cli service start | stop | status | uninstall\n"
    "\n"
    "vesk-cli serve as the Windows service \"VeskServe\" (\"Vesk station\"): started with\n"
    "Windows, without anyone logged in, and stopped by Windows at shutdown with the history\n"
    "saved, as Ctrl+C does (\"Stopped by the service manager\" in its log). A board missing\n"
    "at its start is looked for again every 30 s. install, start, stop and uninstall need a\n"
    "console run as administrator.\n"
    "\n"
    "  install     registers the service, started automatically; it runs this vesk-cli.exe\n"
    "              (keep it where it is) as serve with the options given\n"
    "  start       starts it and waits until it runs, or says why it stopped\n"
    "  stop        stops it and waits until its history is saved\n"
    "  status      prints running, stopped, start pending, stop pending or not installed\n"
    "  uninstall   stops it when it runs, and removes it\n"
    "\n"
    "  --folder DIR   the service's program folder: settings, history and log (default:\n"
    "                 %ProgramData%\\Vesk, made when missing)\n"
    "  --port N       port number 1 to 255, COM<N> (default: \"COM\" \"Value\" of\n"
    "                 DIR\\VeskLevel.ini)\n"
    "  --device COMn  the port by its name (default: \"COM\" \"Device\" of DIR\\VeskLevel.ini;\n"
    "                 vesk-cli ports lists them)\n"
    "  --interval S   seconds between polls, fractions allowed (default: 10, or 1 with\n"
    "                 \"Misc\" \"Speed\" set)\n";

// An unset or empty ProgramData is an error rather than a bare "Vesk", which absolute() would
// otherwise resolve against the installing console's current folder.
std::filesystem::path DefaultFolder() {
  const wchar_t* data = _wgetenv(L"ProgramData");
  if (data == nullptr || *data == L'\0') {
    throw Exception("Cannot find the ProgramData folder: give --folder");
  }
  return std::filesystem::path(data) / "Vesk";
}

// GetModuleFileNameW truncates a path that does not fit and returns the buffer size, so the buffer
// doubles until the length comes back smaller: a 300-character path fills 260, then fits in 520
// and is trimmed to 300.
std::filesystem::path ThisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      throw Exception("Cannot find this program's path: system error " +
                      std::to_string(GetLastError()));
    }
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(2 * path.size());
  }
}

// Only the options given are forwarded, so serve applies its own defaults for the rest.
int Install(CliContext& context, const std::vector<std::string>& args) {
  CommandLine line;
  std::optional<std::string> folder;
  std::optional<std::string> port;
  std::optional<std::string> device;
  std::optional<std::string> interval;
  line.Value("--folder", folder);
  line.Value("--port", port);
  line.Value("--device", device);
  line.Value("--interval", interval);
  ExpectNoArguments(line.Parse(args));
  // serve's own checks, made now: a service whose line serve refuses would never start.
  if (port && device) {
    throw UsageError("--port and --device name the same thing: give one of them");
  }
  if (device && device->empty()) {
    throw UsageError("--device needs a path");
  }
  if (port) {
    WholeNumber("--port", *port, 1, 255);
  }
  if (interval) {
    PositiveNumber("--interval", *interval);
  }

  // The folder is made absolute because the service runs with a working directory of its own;
  // create_directories succeeds without error when the folder already exists.
  const std::filesystem::path dir =
      std::filesystem::absolute(folder ? std::filesystem::path(*folder) : DefaultFolder());
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    context.err << "vesk-cli service: cannot make " << dir.string() << ": " << error.message()
                << "\n";
    return kExitFailure;
  }
  // The service's command line is this executable, then serve, then the absolute folder, then each
  // option that was given. Values pass through std::filesystem::path to become wide strings.
  std::vector<std::wstring> words = {ThisProgram().wstring(), L"serve", L"--folder", dir.wstring()};
  for (const auto& [option, value] :
       {std::pair{L"--port", port}, {L"--device", device}, {L"--interval", interval}}) {
    if (value) {
      words.insert(words.end(), {option, std::filesystem::path(*value).wstring()});
    }
  }
  // A false return means the service is registered without restart-on-failure, so this only warns
  // and installation still reports success.
  if (!service_manager::Install(WindowsCommandLine(words))) {
    context.err << "vesk-cli service: this system's service manager does not start a failed "
                   "service again: a board missing at start stops VeskServe for good\n";
  }
  context.out << "VeskServe installed: serve --folder " << dir.string()
              << " (vesk-cli service start starts it)\n";
  return kExitOk;
}

// A stopped service with an exit code other than 0 failed: its log says why.
int Report(CliContext& context, const service_manager::Outcome& outcome) {
  context.out << outcome.state << "\n";
  // OutcomeOf sets an exit code only for a stopped service, so a start that ends stopped with a
  // nonzero code, such as a board missing at start, fails here.
  if (outcome.state == "stopped" && outcome.exitCode != 0) {
    context.err << "vesk-cli service: VeskServe stopped with exit code " << outcome.exitCode
                << " (the Log_<number>.txt of its folder says why)\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

int RunServiceCommand(CliContext& context) {
  if (HelpAsked(context, kServiceUsage)) {
    return kExitOk;
  }
  if (context.args.empty()) {
    throw UsageError("service needs install, start, stop, status or uninstall");
  }
  const std::string what = context.args.front();
  const std::vector<std::string> rest(context.args.begin() + 1, context.args.end());
  try {
    if (what == "install") {
      return Install(context, rest);
    }
    // Every subcommand other than install takes no options or arguments, and this parse refuses
    // any extras before the service manager is reached.
    CommandLine line;
    ExpectNoArguments(line.Parse(rest));
    if (what == "start") {
      return Report(context, service_manager::Start());
    }
    if (what == "stop") {
      return Report(context, service_manager::Stop());
    }
    if (what == "status") {
      context.out << service_manager::State().value_or("not installed") << "\n";
      return kExitOk;
    }
    if (what == "uninstall") {
      service_manager::Uninstall();
      context.out << "VeskServe removed\n";
      return kExitOk;
    }
  } catch (const Exception& e) {
    // Only an Exception raised inside the try is turned into a message here; one raised outside it
    // reaches the caller.
    context.err << "vesk-cli service: " << e.what() << "\n";
    return kExitFailure;
  }
  // Reached only when the subcommand matched none of the names and its arguments were empty.
  throw UsageError("unknown service command \"" + what + "\"");
}

}  // namespace vesk::cli
