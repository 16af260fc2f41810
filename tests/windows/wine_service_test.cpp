// vesk-cli.exe service under Wine's service manager, which runs the services of a prefix, in a
// fresh Wine prefix of the test's own (own_prefix.h): installed, started, the web page
// answering what the service polled from vesk-board-sim (through the prefix's COM9), stopped
// with the history saved, removed. Each Wine command starts only after the one before it
// ended, on a server made persistent first: Wine starts a second services.exe when several of
// a prefix's processes start at once, and ends a prefix's services with its last ordinary
// process unless its server stays. Wine's manager sends no shutdown or preshutdown;
// tests/cli/service_control_test.cpp calls the handler with them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "tests/cli/cli_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/own_prefix.h"
#include "tests/windows/wine_log.h"
#include "tests/windows/wine_text.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::OnDriveZ;
using test::WithoutCr;
using ::testing::HasSubstr;

constexpr int kPort = 9;

class WineService : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(station_);
    fs::create_directory(runs_);
    test::BoardInOwnPrefix started = test::StartBoardInOwnPrefix(folder.path(), kPort);
    board_ = std::move(started.board);
    prefix_ = std::move(started.prefix);
    ASSERT_TRUE(started.error.empty()) << started.error;
    // A persistent server keeps the prefix's services.exe, and the service, between commands.
    const CliResult server = run(VESK_WINESERVER, {"-p"});
    ASSERT_EQ(server.exitCode, 0) << server.err;
  }

  // The prefix's server ends with the object, and the service with it.
  void TearDown() override { prefix_.reset(); }

  CliResult run(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> line = prefix_->command(runs_, program, args);
    const std::string env = line.front();
    CliResult result = test::RunProgram(runs_, env, {line.begin() + 1, line.end()});
    result.out = WithoutCr(result.out);
    result.err = WithoutCr(result.err);
    return result;
  }

  CliResult service(const std::vector<std::string>& args) {
    std::vector<std::string> cliArgs = {VESK_CLI_EXE, "service"};
    cliArgs.insert(cliArgs.end(), args.begin(), args.end());
    return run(VESK_WINE, cliArgs);
  }

  // Polls service status until it prints state (bounded); the last status printed.
  std::string awaitStatus(const std::string& state) {
    std::string printed;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      printed = service({"status"}).out;
      if (printed == state + "\n") {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return printed;
  }

  test::TempFolder folder;
  const fs::path station_ = folder / "station";  // the service's program folder
  const fs::path runs_ = folder / "runs";        // the commands' outputs

 private:
  std::unique_ptr<test::SimProcess> board_;
  std::unique_ptr<test::OwnWinePrefix> prefix_;
};

TEST_F(WineService, InstalledServiceRunsTheStationUntilTheManagerStopsIt) {
  std::ofstream(station_ / "VeskLevel.ini") << "[Web]\r\nEnabled=1\r\nPort=0\r\nBind=127.0.0.1\r\n";
  EXPECT_EQ(service({"status"}).out, "not installed\n");

  const CliResult install = service({"install", "--folder", OnDriveZ(station_), "--port",
                                     std::to_string(kPort), "--interval", "0.2"});
  ASSERT_EQ(install.exitCode, 0) << install.err;
  EXPECT_THAT(install.out, HasSubstr("VeskServe installed"));
  EXPECT_EQ(service({"status"}).out, "stopped\n");

  // start waits until the service runs: the board connected, the page served.
  const CliResult start = service({"start"});
  ASSERT_EQ(start.exitCode, 0) << start.err;
  EXPECT_EQ(start.out, "running\n");
  ASSERT_EQ(awaitStatus("running"), "running\n");
  const int webPort =
      test::PortLogged(station_, std::regex("^Web page served on 127\\.0\\.0\\.1:([0-9]+)"));
  ASSERT_NE(webPort, 0) << "no web page in the service's log";
  httplib::Client web("127.0.0.1", webPort);
  const auto live = web.Get("/api/live");
  ASSERT_TRUE(live);
  const auto state = nlohmann::json::parse(live->body, nullptr, false);
  EXPECT_TRUE(state.is_object() && state["connected"] == true) << live->body;

  // stop waits for the save: the same close as Ctrl+C, said as the manager's.
  const CliResult stop = service({"stop"});
  EXPECT_EQ(stop.exitCode, 0) << stop.err;
  EXPECT_EQ(stop.out, "stopped\n");
  EXPECT_EQ(awaitStatus("stopped"), "stopped\n");
  const std::vector<std::string> log = test::WineLogTexts(station_);
  const auto stopped = std::find(log.begin(), log.end(), "Stopped by the service manager");
  ASSERT_NE(stopped, log.end()) << "no stop in the service's log";
  EXPECT_TRUE(std::any_of(stopped, log.end(), [](const std::string& line) {
    return line.starts_with("Data saved : DatasVesk.bin,  points number : ");
  })) << "the history was not saved at the stop";
  ASSERT_TRUE(fs::exists(station_ / "DatasVesk.bin")) << "no history saved";
  EXPECT_GT(fs::file_size(station_ / "DatasVesk.bin"), 0u);
  EXPECT_FALSE(web.Get("/api/live")) << "the page ended with the service";

  const CliResult uninstall = service({"uninstall"});
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err;
  EXPECT_EQ(uninstall.out, "VeskServe removed\n");
  EXPECT_EQ(awaitStatus("not installed"), "not installed\n");
  EXPECT_EQ(service({"stop"}).exitCode, 1) << "a service not installed cannot be stopped";
}

}  // namespace
}  // namespace vesk
