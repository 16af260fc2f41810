// vesk-cli.exe ports under Wine, in a prefix of the test's own given COM8 before its server
// starts (own_prefix.h). Wine's device manager knows no port: the listing is the system's
// list alone there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "tests/cli/cli_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/own_prefix.h"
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
    test::BoardInOwnPrefix started = test::StartBoardInOwnPrefix(
        folder.path(), kPort, {"--preset", "astel9", "--serial", "654321"});
    // Kept before the assertion so a failed start is still torn down with the fixture.
    board_ = std::move(started.board);
    pty_ = started.pty;
    prefix_ = std::move(started.prefix);
    ASSERT_TRUE(started.error.empty()) << started.error;
  }

  // Runs vesk-cli.exe ports in the prefix's own environment, logging to the temp folder seen
  // through drive Z:.
  CliResult ports(std::vector<std::string> extra) {
    std::vector<std::string> args = {VESK_CLI_EXE, "--log-folder", test::OnDriveZ(folder.path()),
                                     "ports"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The first word is env: it becomes the program and the rest its arguments.
    std::vector<std::string> line = prefix_->command(folder.path(), VESK_WINE, args);
    const std::string program = line.front();
    line.erase(line.begin());
    CliResult result = test::RunProgram(folder.path(), program, std::move(line));
    // The Windows program ends its lines with CRLF.
    result.out = test::WithoutCr(result.out);
    result.err = test::WithoutCr(result.err);
    return result;
  }

  test::TempFolder folder;
  fs::path pty_;

 private:
  // Members go in reverse order, so prefix_ ends its server before board_ stops.
  std::unique_ptr<test::SimProcess> board_;
  std::unique_ptr<test::OwnWinePrefix> prefix_;
};

TEST_F(WinePorts, ListsAndProbesTheComPortOfTheBoard) {
  const CliResult listed = ports({"--json"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  // COM8 is listed with driver \Device\Serial7: the number less one.
  EXPECT_THAT(test::Lines(listed.out),
              Contains(R"({"Device":"COM8","ById":[],"Driver":"\\Device\\Serial7"})"));

  // The probe tells what the Linux vesk-cli tells of the same board.
  const CliResult linuxProbe =
      test::RunCli(folder.path(), {"--log-folder", folder.path().string(), "ports", "--probe",
                                   "--json", "--device", pty_.string()});
  ASSERT_EQ(linuxProbe.exitCode, 0) << linuxProbe.err;
  // The Linux output from its "Probe" key on; its last character is dropped below, and the rest
  // must follow the Windows line's own Device, ById and Driver fields.
  const std::string board = linuxProbe.out.substr(linuxProbe.out.find("\"Probe\""));
  const CliResult probed = ports({"--probe", "--json"});
  EXPECT_EQ(probed.exitCode, 0) << probed.err;
  EXPECT_THAT(test::Lines(probed.out),
              Contains(R"({"Device":"COM8","ById":[],"Driver":"\\Device\\Serial7",)" +
                       board.substr(0, board.size() - 1)));
}

}  // namespace
}  // namespace vesk
