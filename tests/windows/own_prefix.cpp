/*
 * Starts a simulated board and builds a private Wine prefix whose Ports key maps the board's COM
 * number to its pseudo-terminal. StartBoardInOwnPrefix launches the board, resolves its port link,
 * then constructs OwnWinePrefix, and returns whatever came up together with an error string. The
 * constructor runs wineboot -i, adds one registry value per COM port, then ends the wineserver so
 * its next start reads the key; the destructor ends it again. Every Wine program runs through env
 * with the environment command() builds, which callers also use for their own programs.
 */
#include "tests/windows/own_prefix.h"

#include "tests/cli/cli_run.h"

namespace vesk::test {
namespace {

// command() puts this first; callers drop that word and pass it to RunProgram as the program
// instead.
constexpr const char* kEnv = "/usr/bin/env";

}  // namespace

BoardInOwnPrefix StartBoardInOwnPrefix(const std::filesystem::path& folder, int port,
                                       std::vector<std::string> boardArgs) {
  BoardInOwnPrefix started;
  boardArgs.insert(boardArgs.end(), {"--folder", folder.string(), "--port", std::to_string(port)});
  started.board = std::make_unique<SimProcess>(VESK_BOARD_SIM, std::move(boardArgs));
  // An empty first line means the board never came up: pty and prefix stay empty.
  if (started.board->firstLine().empty()) {
    started.error = "the simulated board did not start";
    return started;
  }
  // canonical follows the board's COM link to the pseudo-terminal itself, the device Wine is
  // given.
  started.pty = std::filesystem::canonical(folder / "ports" / ("COM" + std::to_string(port)));
  started.prefix = std::make_unique<OwnWinePrefix>(
      folder / "wine", std::map<int, std::filesystem::path>{{port, started.pty}});
  // The board keeps running on failure; the caller gets both parts and the error.
  if (!started.prefix->made()) {
    started.error = started.prefix->error();
  }
  return started;
}

OwnWinePrefix::OwnWinePrefix(std::filesystem::path folder,
                             const std::map<int, std::filesystem::path>& comPorts)
    : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_ / "prefix");
  const auto run = [this](const std::string& program, const std::vector<std::string>& args) {
    const std::vector<std::string> line = command(folder_, program, args);
    return RunProgram(folder_, kEnv, {line.begin() + 1, line.end()});
  };
  const CliResult boot = run(VESK_WINEBOOT, {"-i"});
  if (boot.exitCode != 0) {
    error_ = "wineboot -i failed: " + boot.err;
    return;
  }
  // Stops at the first failing port, so later ports are never added.
  for (const auto& [number, device] : comPorts) {
    const CliResult key = run(
        VESK_WINE, {"reg", "add", "HKLM\\Software\\Wine\\Ports", "/v",
                    "COM" + std::to_string(number), "/t", "REG_SZ", "/d", device.string(), "/f"});
    if (key.exitCode != 0) {
      error_ = "reg add COM" + std::to_string(number) + " failed: " + key.out + key.err;
      return;
    }
  }
  endServer();
}

OwnWinePrefix::~OwnWinePrefix() {
  endServer();
}

// env -i empties the environment and -C sets the working folder; HOME and WINEPREFIX always come
// from folder_, whatever folder is passed.
std::vector<std::string> OwnWinePrefix::command(const std::filesystem::path& folder,
                                                const std::string& program,
                                                const std::vector<std::string>& args) const {
  // No .NET or HTML engine to offer to install: nothing here needs them.
  std::vector<std::string> line = {kEnv,
                                   "-i",
                                   "-C",
                                   folder.string(),
                                   "HOME=" + folder_.string(),
                                   "PATH=/usr/bin:/bin",
                                   "WINEPREFIX=" + (folder_ / "prefix").string(),
                                   "WINEDEBUG=-all",
                                   "WINEDLLOVERRIDES=mscoree,mshtml=",
                                   program};
  line.insert(line.end(), args.begin(), args.end());
  return line;
}

void OwnWinePrefix::endServer() const {
  // -k kills the server, then -w waits until it has exited, so a return means it is gone.
  for (const char* option : {"-k", "-w"}) {
    const std::vector<std::string> line = command(folder_, VESK_WINESERVER, {option});
    RunProgram(folder_, kEnv, {line.begin() + 1, line.end()});
  }
}

}  // namespace vesk::test
