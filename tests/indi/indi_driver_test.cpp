// indi_vesk_weather under Debian's indiserver, driven and read by indi_setprop and
// indi_getprop as an observatory's client would, against the simulated board on a
// pseudo-terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/datetime.h"
#include "common/folder_lock.h"
#include "common/number_text.h"
#include "history/history_format.h"
#include "history/history_load.h"
#include "tests/cli/cli_run.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_child.h"
#include "tests/web/web_flood.h"
#include "web/password_hash.h"

namespace vesk {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

constexpr char kDevice[] = "Vesk Weather";

// The number of a field of a flat JSON object ("TempExt":12.48...).
double JsonNumber(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const auto at = json.find(key);
  double value = 0;
  if (at == std::string::npos ||
      !TextToFloat(
          json.substr(at + key.size(), json.find_first_of(",}", at + key.size()) - at - key.size()),
          value)) {
    ADD_FAILURE() << name << " missing in " << json;
  }
  return value;
}

// indiserver with the driver on a free port, HOME a folder of the test's (the driver's
// default program folder is HOME/.indi/vesk), the board on ports/COM3 of the test's folder.
class IndiDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C");
    std::filesystem::create_directories(driverFolder);
    std::filesystem::create_directories(scratch);
    // Attempts on a lost link every 0.2 s; the safety rule's humidity limit and dew margin
    // other than their defaults (90 %, 2 degrees).
    std::ofstream(driverFolder / "VeskLevel.ini")
        << "[Misc]\r\nReconnectPeriod=0.2\r\n[Alpaca]\r\nUnsafeHumidity=70\r\nDewMargin=3\r\n";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("INDICONFIG");
    // A local socket of its own: two servers on one machine share "/tmp/indiserver" otherwise,
    // and the second ends at once.
    server = std::make_unique<test::SimProcess>(
        VESK_INDISERVER, std::vector<std::string>{
                             "-p", port, "-u", (folder / "indiserver").string(), VESK_INDI_DRIVER});
    ASSERT_TRUE(Await("DEVICE_PORT.PORT", [](const std::string&) { return true; }))
        << "the driver did not come up";
  }

  void startBoard(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--folder", folder.path().string(), "--port", "3",
                                     "--record", orders.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    board = std::make_unique<test::SimProcess>(VESK_BOARD_SIM, std::move(args));
    devicePath = board->firstLine();
    ASSERT_FALSE(devicePath.empty()) << "the simulated board did not start";
  }

  // "Vesk Weather.<property.element>"'s value, "" when the server does not tell it.
  std::string Get(const std::string& property) {
    const test::CliResult r = test::RunProgram(
        scratch, VESK_INDI_GETPROP, {"-p", port, "-t", "2", std::string(kDevice) + "." + property});
    const auto equals = r.out.find('=');
    if (equals == std::string::npos) {
      return "";
    }
    return r.out.substr(equals + 1, r.out.find('\n', equals) - equals - 1);
  }

  double GetNumber(const std::string& property) {
    double value = 0;
    EXPECT_TRUE(TextToFloat(Get(property), value)) << property;
    return value;
  }

  // Waits up to 10 s for the property: a driver under ThreadSanitizer on a busy machine may
  // take longer than indi_setprop's usual 2 s to define it.
  void Set(const std::string& assignment) {
    const test::CliResult r =
        test::RunProgram(scratch, VESK_INDI_SETPROP,
                         {"-p", port, "-t", "10", std::string(kDevice) + "." + assignment});
    ASSERT_EQ(r.exitCode, 0) << assignment << ": " << r.err;
  }

  // Polls the property until its value passes, for at most 15 s.
  bool Await(const std::string& property, const std::function<bool(const std::string&)>& ok) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    std::string value;
    while (!ok(value = Get(property))) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << property << " is still \"" << value << "\"";
        return false;
      }
    }
    return true;
  }
  bool AwaitValue(const std::string& property, const std::string& expected) {
    return Await(property, [&](const std::string& v) { return v == expected; });
  }

  bool OrderReceived(const std::string& order) const {
    std::ifstream in(orders);
    for (std::string line; std::getline(in, line);) {
      if (line == order) {
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> DriverLog() const {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(driverFolder)) {
      if (entry.path().filename().string().starts_with("Log_")) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
          texts.push_back(test::LogText(line));
        }
      }
    }
    return texts;
  }

  test::TempFolder folder;
  const std::filesystem::path home = folder / "home";
  const std::filesystem::path driverFolder = home / ".indi" / "vesk";
  const std::filesystem::path scratch = folder / "scratch";
  const std::filesystem::path orders = folder / "orders.txt";
  const std::string port = std::to_string(test::FreeLoopbackPort());
  test::LogCapture testLog{folder.path()};
  std::unique_ptr<test::SimProcess> board;
  std::string devicePath;
  std::unique_ptr<test::SimProcess> server;
};

TEST_F(IndiDriver, ReportsTheBoardJudgesItsSafetyAndDrivesItsHeater) {
  // The readings held still, so the driver's first poll reads what vesk-cli's poll read.
  startBoard({"--outside", "12.5,60"});
  const test::CliResult poll = test::RunProgram(
      scratch, VESK_CLI_PATH,
      {"--log-folder", scratch.string(), "poll", "--device", devicePath, "--json"});
  ASSERT_EQ(poll.exitCode, 0) << poll.err;
  EXPECT_EQ(Get("VESK_FOLDER.PATH"), driverFolder.string());

  // The port is typed as the board's link, so a board started again is found at it. A
  // folder held by another station is refused.
  Set("DEVICE_PORT.PORT=" + (folder / "ports" / "COM3").string());
  {
    const FolderLock held(driverFolder);
    ASSERT_TRUE(held.held());
    Set("CONNECTION.CONNECT=On");
    ASSERT_TRUE(AwaitValue("CONNECTION._STATE", "Alert"));
    EXPECT_EQ(Get("CONNECTION.CONNECT"), "Off");
  }
  Set("CONNECTION.CONNECT=On");
  ASSERT_TRUE(AwaitValue("CONNECTION.CONNECT", "On"));
  ASSERT_TRUE(AwaitValue("WEATHER_STATUS._STATE", "Ok"));
  EXPECT_EQ(GetNumber("WEATHER_UPDATE.PERIOD"), 10) << "the default period";
  EXPECT_NEAR(GetNumber("WEATHER_PARAMETERS.WEATHER_TEMPERATURE"), JsonNumber(poll.out, "TempExt"),
              1e-9);
  EXPECT_NEAR(GetNumber("WEATHER_PARAMETERS.WEATHER_HUMIDITY"), JsonNumber(poll.out, "RHExt"),
              1e-9);
  // The critical parameters' OK ranges are the safety rule's limits of the settings file.
  EXPECT_EQ(GetNumber("WEATHER_HUMIDITY.MAX_OK"), 70);
  EXPECT_EQ(GetNumber("WEATHER_DEW_MARGIN.MIN_OK"), 3);
  EXPECT_EQ(GetNumber("WEATHER_READING_AGE.MAX_OK"), 30) << "three periods";
  {
    const FolderLock second(driverFolder);
    EXPECT_FALSE(second.held()) << "the driver holds its folder while connected";
  }

  Set("WEATHER_UPDATE.PERIOD=0.2");
  EXPECT_TRUE(Await("WEATHER_READING_AGE.MAX_OK", [](const std::string& v) {
    double seconds = 0;
    return TextToFloat(v, seconds) && std::abs(seconds - 0.6) < 1e-9;
  })) << "three periods";
  Set("VESK_HEATER.ON=On");
  EXPECT_TRUE(test::WaitFor([&] { return OrderReceived("A0 01"); }))
      << "the heater order never reached the board";
  // Out of range: refused with nothing sent.
  Set("VESK_HEATING.POWER=150");
  EXPECT_TRUE(AwaitValue("VESK_HEATING._STATE", "Alert"));
  EXPECT_EQ(GetNumber("VESK_HEATING.POWER"), 50) << "the board's own power level shown again";

  // The board gone: Alert once its last reading is three periods old, Ok once it is back.
  board->stop(SIGKILL);
  ASSERT_TRUE(AwaitValue("WEATHER_STATUS.WEATHER_READING_AGE", "Alert"));
  EXPECT_EQ(Get("WEATHER_STATUS._STATE"), "Alert");
  startBoard({"--outside", "12.5,60"});
  ASSERT_TRUE(AwaitValue("WEATHER_STATUS._STATE", "Ok"));

  // A humid night: the humidity passes the limit.
  board->stop(SIGKILL);
  startBoard({"--outside", "12.5,80"});
  ASSERT_TRUE(AwaitValue("WEATHER_STATUS.WEATHER_HUMIDITY", "Alert"));
  EXPECT_EQ(Get("WEATHER_STATUS._STATE"), "Alert");
  EXPECT_GT(GetNumber("WEATHER_PARAMETERS.WEATHER_HUMIDITY"), 70);
  EXPECT_EQ(Get("WEATHER_STATUS.WEATHER_READING_AGE"), "Ok");

  // Disconnected: the history saved in the driver's folder, its log as serve's.
  Set("CONNECTION.DISCONNECT=On");
  ASSERT_TRUE(AwaitValue("CONNECTION.DISCONNECT", "On"));
  TTinfosRec history;
  LoadHistory(driverFolder / "DatasVesk.bin", kCurrentHistoryTag, history);
  EXPECT_GE(history.size(), 3u);
  const std::vector<std::string> log = DriverLog();
  const std::vector<std::string> expected = {
      "Application opened",
      "Startup ->  Ver. FIRM : 3.5",
      "Setup Done",
      "GetData-> ",
      "Link lost -> ",
      "Link restored -> ",
      "Data saved : DatasVesk.bin,  points number : " + std::to_string(history.size()),
      "Application closed"};
  std::size_t at = 0;
  for (const std::string& line : expected) {
    while (at < log.size() && !log[at].starts_with(line)) {
      ++at;
    }
    EXPECT_LT(at, log.size()) << line << " missing or out of order";
  }
}

// The web page enabled in the driver's folder, with a month's history: eight pages asking for
// every window's series and downloads (a day, a range without records) for 10 s, and an operator
// switching the heater, while the driver polls every second. Everything runs on INDI's thread, the
// polls first: each comes within a period and a half of the one before, the driver never dies
// (indiserver would start it again: a second "Application opened"), and under ThreadSanitizer it
// finds no race.
TEST_F(IndiDriver, PagesFloodingTheDriversPageNeverHoldItsPolls) {
  // Any free port: the log tells which.
  std::ofstream(driverFolder / "VeskLevel.ini")
      << "[Misc]\r\nReconnectPeriod=0.2\r\n[Web]\r\nEnabled=1\r\nPort=0\r\n";
  WritePasswordHash(driverFolder, HashPassword("dome key"));
  const test::CliResult month =
      test::RunProgram(scratch, VESK_CLI_PATH,
                       {"--log-folder", scratch.string(), "history", "generate", "--days", "30",
                        "--period", "10", (driverFolder / "DatasVesk.bin").string()});
  ASSERT_EQ(month.exitCode, 0) << month.err;
  startBoard();
  Set("DEVICE_PORT.PORT=" + devicePath);
  Set("CONNECTION.CONNECT=On");
  ASSERT_TRUE(AwaitValue("CONNECTION.CONNECT", "On"));
  Set("WEATHER_UPDATE.PERIOD=1");
  const TDateTime polledEverySecond = Now();
  const int webPort = test::WebFlood::ServedPort(DriverLog());
  ASSERT_NE(webPort, 0);
  std::map<std::string, std::map<int, int>> answers;
  {
    test::WebFlood flood(webPort, 8, "dome+key");
    ASSERT_TRUE(flood.LoggedIn());
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      EXPECT_EQ(Get("CONNECTION.CONNECT"), "On");
    }
    answers = flood.Answers();
  }
  Set("CONNECTION.DISCONNECT=On");
  ASSERT_TRUE(AwaitValue("CONNECTION.DISCONNECT", "On"));

  for (const char* kind : {"series", "empty csv", "csv", "operation"}) {
    EXPECT_GT(answers[kind][200], 0) << kind;
    for (const auto& [status, count] : answers[kind]) {
      EXPECT_TRUE(status == 200 || status == 503)
          << kind << ": " << count << " answered " << status;
    }
  }
  EXPECT_TRUE(OrderReceived("A0 01")) << "the operator's heater order never reached the board";
  const std::vector<std::string> log = DriverLog();
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(),
                    [](const std::string& line) { return line.starts_with("Application opened"); }),
      1)
      << "the driver died";
  TTinfosRec history;
  LoadHistory(driverFolder / "DatasVesk.bin", kCurrentHistoryTag, history);
  const auto first =
      std::find_if(history.begin(), history.end(),
                   [polledEverySecond](const TinfosRec& r) { return r.Date > polledEverySecond; });
  ASSERT_GE(history.end() - first, 10) << "fewer polls than seconds";
  for (auto at = first + 1; at != history.end(); ++at) {
    EXPECT_LE((at->Date - at[-1].Date) * 86400, 1.5) << "record " << (at - history.begin());
  }
}

}  // namespace
}  // namespace vesk
