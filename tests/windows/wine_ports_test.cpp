// vesk-cli.exe ports under Wine, in a prefix of the test's own: Wine lists a COM port among the
// system's serial ports (what ports reads) only when the prefix's Ports key names it before
// the prefix's server starts, so the prefix is made, given COM8, and its server ended first.
// Wine's device manager knows no port: the listing is the system's list alone there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/cli/cli_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/wine_text.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using ::testing::Contains;

constexpr int kPort = 8;

class WinePorts : public ::testing::Test {
 protected:
  void SetUp() override {
    board_ = std::make_unique<test::SimProcess>(
        VESK_BOARD_SIM,
        std::vector<std::string>{"--preset", "astel9", "--serial", "654321", "--folder",
                                 folder.path().string(), "--port", std::to_string(kPort)});
    ASSERT_FALSE(board_->firstLine().empty()) << "the simulated board did not start";
    pty_ = fs::canonical(folder / "ports" / ("COM" + std::to_string(kPort)));
    fs::create_directory(prefix_);
    started_ = true;
    // No .NET or HTML engine to offer to install: nothing here needs them.
    ASSERT_EQ(inPrefix(VESK_WINEBOOT, {"-i"}).exitCode, 0);
    const CliResult key = inPrefix(
        VESK_WINE, {"reg", "add", "HKLM\\Software\\Wine\\Ports", "/v",
                    "COM" + std::to_string(kPort), "/t", "REG_SZ", "/d", pty_.string(), "/f"});
    ASSERT_EQ(key.exitCode, 0) << key.out << key.err;
    endServer();
  }

  void TearDown() override {
    if (started_) {
      endServer();
    }
  }

  // A program run with this test's prefix.
  CliResult inPrefix(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), {"WINEPREFIX=" + prefix_.string(), "WINEDEBUG=-all",
                               "WINEDLLOVERRIDES=mscoree,mshtml=", program});
    CliResult result = test::RunProgram(folder.path(), "/usr/bin/env", std::move(args));
    result.out = test::WithoutCr(result.out);
    result.err = test::WithoutCr(result.err);
    return result;
  }

  void endServer() {
    inPrefix(VESK_WINESERVER, {"-k"});
    inPrefix(VESK_WINESERVER, {"-w"});
  }

  CliResult ports(std::vector<std::string> extra) {
    std::vector<std::string> args = {VESK_CLI_EXE, "--log-folder", test::OnDriveZ(folder.path()),
                                     "ports"};
    args.insert(args.end(), extra.begin(), extra.end());
    return inPrefix(VESK_WINE, std::move(args));
  }

  test::TempFolder folder;
  fs::path pty_;

 private:
  fs::path prefix_ = folder / "prefix";
  bool started_ = false;
  std::unique_ptr<test::SimProcess> board_;
};

TEST_F(WinePorts, ListsAndProbesTheComPortOfTheBoard) {
  const CliResult listed = ports({"--json"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_THAT(test::Lines(listed.out),
              Contains(R"({"Device":"COM8","ById":[],"Driver":"\\Device\\Serial7"})"));

  // The probe tells what the Linux vesk-cli tells of the same board.
  const CliResult linuxProbe =
      test::RunCli(folder.path(), {"--log-folder", folder.path().string(), "ports", "--probe",
                                   "--json", "--device", pty_.string()});
  ASSERT_EQ(linuxProbe.exitCode, 0) << linuxProbe.err;
  const std::string board = linuxProbe.out.substr(linuxProbe.out.find("\"Probe\""));
  const CliResult probed = ports({"--probe", "--json"});
  EXPECT_EQ(probed.exitCode, 0) << probed.err;
  EXPECT_THAT(test::Lines(probed.out),
              Contains(R"({"Device":"COM8","ById":[],"Driver":"\\Device\\Serial7",)" +
                       board.substr(0, board.size() - 1)));
}

}  // namespace
}  // namespace vesk
