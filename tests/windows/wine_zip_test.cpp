// The Windows zip as a user takes it: unpacked into an empty folder and run from there in a
// fresh Wine prefix (own_prefix.h) with an environment of nothing else, so that no build or
// mingw-w64 folder can lend it a file: --version, ports, and serve against vesk-board-sim on
// COM8 with the web page (its /metrics too) and the Alpaca server answering, until Ctrl+C.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

#include "tests/cli/cli_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/own_prefix.h"
#include "tests/windows/wine_log.h"
#include "tests/windows/wine_text.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::CliResult;
using test::WithoutCr;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

constexpr int kPort = 8;

class WineZip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(VESK_WINDOWS_ZIP))
        << VESK_WINDOWS_ZIP << " is missing: scripts/build-windows.sh makes it";
    fs::create_directory(unpacked_);
    const CliResult unzip = test::RunProgram(
        folder.path(), "/usr/bin/env",
        {"-C", unpacked_.string(), VESK_CMAKE, "-E", "tar", "xf", VESK_WINDOWS_ZIP});
    ASSERT_EQ(unzip.exitCode, 0) << unzip.err;
    for (const auto& entry : fs::recursive_directory_iterator(unpacked_)) {
      if (entry.is_regular_file()) {
        files_.push_back(fs::relative(entry.path(), unpacked_).string());
        if (entry.path().filename() == "vesk-cli.exe") {
          station_ = entry.path().parent_path();
        }
      }
    }
    ASSERT_FALSE(station_.empty()) << "no vesk-cli.exe in the zip";

    test::BoardInOwnPrefix started = test::StartBoardInOwnPrefix(folder.path(), kPort);
    board_ = std::move(started.board);
    prefix_ = std::move(started.prefix);
    ASSERT_TRUE(started.error.empty()) << started.error;
  }

  // vesk-cli.exe of the zip, run in its own folder.
  std::vector<std::string> commandLine(const std::vector<std::string>& args) const {
    std::vector<std::string> cliArgs = {"vesk-cli.exe"};
    cliArgs.insert(cliArgs.end(), args.begin(), args.end());
    return prefix_->command(station_, VESK_WINE, cliArgs);
  }

  CliResult cli(const std::vector<std::string>& args) {
    std::vector<std::string> line = commandLine(args);
    const std::string program = line.front();
    CliResult result = test::RunProgram(folder.path(), program, {line.begin() + 1, line.end()});
    result.out = WithoutCr(result.out);
    result.err = WithoutCr(result.err);
    return result;
  }

  test::TempFolder folder;
  const fs::path unpacked_ = folder / "unpacked";
  std::vector<std::string> files_;
  fs::path station_;

 private:
  std::unique_ptr<test::SimProcess> board_;
  std::unique_ptr<test::OwnWinePrefix> prefix_;
};

TEST_F(WineZip, RunsFromItsFolderAsUnpacked) {
  const std::string top = "vesk-cli-" VESK_VERSION "-windows-x86_64/";
  EXPECT_THAT(files_, UnorderedElementsAre(top + "vesk-cli.exe", top + "README-vesk-cli.md"));

  const CliResult version = cli({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_THAT(version.out, HasSubstr("vesk-cli " VESK_VERSION " (commit "));

  const CliResult ports = cli({"ports", "--json"});
  EXPECT_EQ(ports.exitCode, 0) << ports.err;
  EXPECT_THAT(test::Lines(ports.out),
              Contains(R"({"Device":"COM8","ById":[],"Driver":"\\Device\\Serial7"})"));

  // serve in the program folder, the zip's: its settings, log and history there. Both servers
  // on any free port, so the test never meets another.
  std::ofstream(station_ / "VeskLevel.ini") << "[Alpaca]\r\nEnabled=1\r\nPort=0\r\n"
                                            << "[Web]\r\nEnabled=1\r\nPort=0\r\n";
  std::vector<std::string> line =
      commandLine({"serve", "--port", std::to_string(kPort), "--interval", "0.2", "--json"});
  const std::string program = line.front();
  test::SimProcess serve(program, {line.begin() + 1, line.end()});
  const json poll = json::parse(WithoutCr(serve.firstLine()), nullptr, false);
  ASSERT_TRUE(poll.is_object() && poll.contains("TempExt")) << "serve printed no poll";
  const int webPort =
      test::PortLogged(station_, std::regex("^Web page served on 127\\.0\\.0\\.1:([0-9]+)"));
  const int alpacaPort = test::PortLogged(
      station_, std::regex("^Alpaca server listening on 127\\.0\\.0\\.1:([0-9]+)"));
  ASSERT_NE(webPort, 0) << "no web page in the log";
  ASSERT_NE(alpacaPort, 0) << "no Alpaca server in the log";

  httplib::Client web("127.0.0.1", webPort);
  const auto page = web.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  const auto live = web.Get("/api/live");
  ASSERT_TRUE(live);
  EXPECT_TRUE(json::parse(live->body, nullptr, false)["connected"]) << live->body;
  const auto metrics = web.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_NE(metrics->body.find("\nvesk_board_info{"), std::string::npos) << metrics->body;

  httplib::Client alpaca("127.0.0.1", alpacaPort);
  const auto devices = alpaca.Get("/management/v1/configureddevices");
  ASSERT_TRUE(devices);
  EXPECT_EQ(json::parse(devices->body, nullptr, false)["Value"].size(), 2u) << devices->body;

  EXPECT_EQ(serve.stop(SIGINT), 0);
  EXPECT_TRUE(fs::exists(station_ / "DatasVesk.bin")) << "the history saved in the zip's folder";
}

}  // namespace
}  // namespace vesk
