// vesk-cli serve as a running process against a running vesk-board-sim: polls, saves,
// reconnection, crashes and the program folder's lock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>

#include "common/folder_lock.h"
#include "common/number_text.h"
#include "history/history_format.h"
#include "history/history_load.h"
#include "settings/settings_file.h"
#include "tests/cli/abuse_clients.h"
#include "tests/cli/cli_run.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "tests/web/web_flood.h"
#include "web/password_hash.h"

namespace vesk {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

// The raw text of a field of a flat JSON object on one line ("12.5", "\"text\""), if any.
std::optional<std::string> JsonValue(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const auto at = line.find(key);
  if (at == std::string::npos) {
    return std::nullopt;
  }
  const auto start = at + key.size();
  return line.substr(start, line.find_first_of(",}", start) - start);
}

// What one run of serve printed, one JSON object per poll.
struct Printed {
  std::vector<double> readings;  // the Date of each successful poll, in order
  int failures = 0;
  int failuresInARow = 0;

  // Takes one line; false when it is no poll line.
  bool take(const std::string& line) {
    const auto date = JsonValue(line, "Date");
    double value = 0;
    if (!date || !TextToFloat(*date, value) || !JsonValue(line, "Poll")) {
      return false;
    }
    if (JsonValue(line, "ErrorMes")) {
      ++failures;
      ++failuresInARow;
    } else {
      readings.push_back(value);
      failuresInARow = 0;
    }
    return true;
  }
};

// A program folder with VeskLevel.ini (attempts every 0.2 s), the board on its COM3 and
// serve runs, each logging into a folder of its own.
class Serve : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C");
    std::ofstream(folder / "VeskLevel.ini") << "[Misc]\r\nReconnectPeriod=0.2\r\n";
  }

  void startBoard(const std::string& model = "23") {
    board = std::make_unique<test::SimProcess>(
        VESK_BOARD_SIM, std::vector<std::string>{"--folder", folder.path().string(), "--port", "3",
                                                 "--model", model, "--firmware", "3.5"});
    // The line (its pseudo-terminal's path) comes once the port's link is in place.
    devicePath = board->firstLine();
    ASSERT_FALSE(devicePath.empty()) << "the simulated board did not start";
  }

  // Starts run number `run` of serve, polling every `interval` seconds.
  void startServe(int run, std::vector<std::string> extra = {"--json"},
                  const std::string& interval = "0.2") {
    const auto logs = folder / ("log" + std::to_string(run));
    std::filesystem::create_directory(logs);
    std::vector<std::string> args = {
        "--log-folder", logs.string(), "serve",      "--folder", folder.path().string(),
        "--port",       "3",           "--interval", interval};
    args.insert(args.end(), extra.begin(), extra.end());
    serve = std::make_unique<test::SimProcess>(VESK_CLI_PATH, std::move(args));
  }

  // Reads poll lines until `until` holds; false when serve stopped printing first.
  template <typename Until>
  bool readUntil(Until until, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    while (!until()) {
      const std::string line = serve->nextLine(within);
      if (line.empty()) {
        return false;
      }
      EXPECT_TRUE(printed.take(line)) << line;
    }
    return true;
  }

  // Ends the run with a signal; the lines printed up to the end are taken.
  int stopServe(int signal = SIGTERM) {
    const int status = serve->stop(signal);
    for (std::string line; !(line = serve->nextLine()).empty();) {
      printed.take(line);
    }
    return status;
  }

  // The texts of run number `run`'s log.
  std::vector<std::string> log(int run) const {
    return test::LogFolderTexts(folder / ("log" + std::to_string(run)));
  }

  std::vector<double> historyDates() const {
    TTinfosRec history;
    LoadHistory(folder / "DatasVesk.bin", kCurrentHistoryTag, history);
    std::vector<double> dates;
    for (const TinfosRec& rec : history) {
      dates.push_back(rec.Date);
    }
    return dates;
  }

  test::TempFolder folder;
  // The test's own reads of the history log their lines beside serve's runs.
  test::LogCapture testLog{folder.path()};
  std::unique_ptr<test::SimProcess> board;
  std::string devicePath;
  std::unique_ptr<test::SimProcess> serve;
  Printed printed;
};

// The position of the first text starting with `start`, from `from` on; -1 if none.
long IndexOf(const std::vector<std::string>& texts, const std::string& start, long from = 0) {
  for (auto i = static_cast<std::size_t>(std::max(from, 0L)); i < texts.size(); ++i) {
    if (texts[i].starts_with(start)) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

// Each text starting with its expectation, in this order.
void ExpectInOrder(const std::vector<std::string>& texts, const std::vector<std::string>& lines) {
  long at = 0;
  for (const std::string& line : lines) {
    const long found = IndexOf(texts, line, at);
    ASSERT_GE(found, at) << line << " missing or out of order";
    at = found + 1;
  }
}

// The history holds one record per reading printed, with the printed dates (which the JSON
// writes with 15 digits).
void ExpectOneRecordPerReading(const std::vector<double>& history,
                               const std::vector<double>& printed) {
  ASSERT_EQ(history.size(), printed.size());
  for (std::size_t i = 0; i < history.size(); ++i) {
    EXPECT_NEAR(history[i], printed[i], 1e-9) << i;
  }
}

TEST_F(Serve, PrintsEachPollAndSavesEveryReadingWhenStopped) {
  startBoard();
  startServe(1);
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 3; }));
  EXPECT_EQ(stopServe(), 0);
  EXPECT_EQ(printed.failures, 0);
  ExpectOneRecordPerReading(historyDates(), printed.readings);
  const auto texts = log(1);
  ExpectInOrder(
      texts,
      {"Application opened", "Points loaded", "COM3 Opened -> ", "Startup ->  Ver. FIRM : 3.5",
       "Firmware > 2.0", "Camera Type : 23", "Setup Done",
       "GetcurrentSetup->  Temperature threshold : ", "GetData-> ", "Stopped by SIGTERM",
       "Data saved : DatasVesk.bin,  points number : " + std::to_string(printed.readings.size()),
       "COM closed -> ", "Application closed"});
  EXPECT_EQ(texts.back(), "Application closed");

  // The text lines: the log's time stamp, the poll's number and its readings.
  startServe(2, {});
  const std::string line = serve->nextLine();
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}/\d\d/\d\d  \d\d:\d\d:\d\d\.\d{3} : )"
                                                R"(Poll 1: outside [-+]?\d+\.\d °C \d+\.\d % )"
                                                R"(\(dew point -?\d+\.\d °C\), inside .*, )"
                                                R"(hot plate .*, heater (on|off))")))
      << line;
  EXPECT_EQ(serve->stop(SIGINT), 0);
  ExpectInOrder(log(2), {"Stopped by SIGINT", "Data saved : DatasVesk.bin,  points number : ",
                         "COM closed -> ", "Application closed"});
}

// --device in place of the port number: the board on its pseudo-terminal's path, with no
// ports/ link.
TEST_F(Serve, ABoardOnADevicePathIsPolled) {
  startBoard();
  std::filesystem::remove(folder / "ports" / "COM3");
  serve = std::make_unique<test::SimProcess>(
      VESK_CLI_PATH,
      std::vector<std::string>{"serve", "--folder", folder.path().string(), "--device", devicePath,
                               "--interval", "0.2", "--json"});
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 2; }));
  EXPECT_EQ(stopServe(), 0);
  EXPECT_EQ(printed.failures, 0);

  const test::CliResult both = test::RunCli(
      folder.path(),
      {"serve", "--folder", folder.path().string(), "--port", "3", "--device", devicePath});
  EXPECT_EQ(both.exitCode, 2);
}

TEST_F(Serve, ABoardStartedAgainOnTheSamePortIsFoundAgain) {
  for (const std::string model : {"23", "34"}) {
    SCOPED_TRACE(model);
    std::filesystem::remove(folder / "DatasVesk.bin");
    std::filesystem::remove(folder / "DatasVesk.bin.back");
    printed = {};
    startBoard();
    const int run = std::stoi(model);
    startServe(run);
    ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 2; }));

    ASSERT_EQ(board->terminate(), 0);  // the board's process ends
    ASSERT_TRUE(readUntil([&] { return printed.failuresInARow == 3; }));
    startBoard(model);
    // The restored link's first poll, within one period of 30 s and its attempt.
    const std::size_t before = printed.readings.size();
    ASSERT_TRUE(
        readUntil([&] { return printed.readings.size() > before; }, std::chrono::seconds(35)));
    ASSERT_TRUE(readUntil([&] { return printed.readings.size() > before + 1; }));
    EXPECT_EQ(stopServe(), 0);

    EXPECT_EQ(printed.failures, 3) << "no polls while the link is lost";
    ExpectOneRecordPerReading(historyDates(), printed.readings);
    const auto texts = log(run);
    const long lost = IndexOf(texts, "Link lost -> reconnecting to COM3");
    ASSERT_GE(lost, 0);
    EXPECT_THAT(texts[static_cast<std::size_t>(lost + 1)], StartsWith("COM closed -> "));
    ExpectInOrder(std::vector<std::string>(texts.begin() + lost, texts.end()),
                  {"Link restored -> COM3", "Startup ->  Ver. FIRM : 3.5", "Firmware > 2.0",
                   "Camera Type : " + model, "Setup Done", "GetcurrentSetup->  ", "GetData-> "});
    board.reset();
  }
}

// Every reading printed is on the disk before the next poll: a crash loses at most the poll
// in flight (appended, perhaps, but not printed).
void ExpectEveryPrintedReading(const std::vector<double>& history,
                               const std::vector<double>& printed) {
  ASSERT_GE(history.size(), printed.size());
  ASSERT_LE(history.size(), printed.size() + 1);
  ExpectOneRecordPerReading(
      std::vector<double>(history.begin(), history.begin() + static_cast<long>(printed.size())),
      printed);
}

TEST_F(Serve, AfterACrashTheNextRunLoadsEveryReadingAndGoesOn) {
  startBoard();
  startServe(1);
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 2; }));
  ASSERT_EQ(stopServe(), 0);
  std::vector<double> expected = printed.readings;

  printed = {};
  startServe(2);
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 10; }));
  EXPECT_EQ(stopServe(SIGKILL), -1);
  // No save ran since the start, yet every reading printed is in the file.
  expected.insert(expected.end(), printed.readings.begin(), printed.readings.end());
  const std::vector<double> afterKill = historyDates();
  ExpectEveryPrintedReading(afterKill, expected);

  // Neither the lock nor the history stands in the way of the next run.
  printed = {};
  startServe(3);
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 2; }));
  ASSERT_EQ(stopServe(), 0);
  expected = afterKill;
  expected.insert(expected.end(), printed.readings.begin(), printed.readings.end());
  ExpectOneRecordPerReading(historyDates(), expected);
  EXPECT_GE(IndexOf(log(3), "Data loaded : DatasVesk.bin,  points number : " +
                                std::to_string(afterKill.size())),
            0);
}

// The number of the last "Data saved" line of a log; -1 when there is none.
long LastSavedCount(const std::vector<std::string>& texts) {
  static const std::string saved = "Data saved : DatasVesk.bin,  points number : ";
  long count = -1;
  for (const std::string& text : texts) {
    if (text.starts_with(saved)) {
      count = std::stol(text.substr(saved.size()));
    }
  }
  return count;
}

// With "SavePeriod" a fraction of a second, the periodic saves come while serve runs, and a
// kill between them loses no reading.
TEST_F(Serve, PeriodicSavesAtTheSettingsPeriodOutliveAKill) {
  std::ofstream(folder / "VeskLevel.ini") << "[Misc]\r\nReconnectPeriod=0.2\r\nSavePeriod=0.5\r\n";
  startBoard();
  startServe(1);
  const auto periodicSaves = [&] {
    const auto texts = log(1);
    return std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
      return text.starts_with("Data period recording OK -- each mins");
    });
  };
  ASSERT_TRUE(readUntil([&] { return periodicSaves() >= 3; }));
  EXPECT_EQ(stopServe(SIGKILL), -1);
  const long saved = LastSavedCount(log(1));
  ASSERT_GT(saved, 0);
  const std::vector<double> history = historyDates();
  EXPECT_GE(history.size(), static_cast<std::size_t>(saved));
  ExpectEveryPrintedReading(history, printed.readings);
}

// Eight pages asking for everything that costs the station's thread (every window's series of
// a month's history, downloads of a day of it and of a range without records, the heater) for
// 10 s while serve polls every second: each poll comes within a period and a half of the one
// before, the pages are answered, and serve ends cleanly (under ThreadSanitizer a race ends it
// with an error).
TEST_F(Serve, PagesFloodingTheStationNeverHoldItsPolls) {
  // Any free port: the log tells which.
  std::ofstream(folder / "VeskLevel.ini")
      << "[Misc]\r\nReconnectPeriod=0.2\r\n[Web]\r\nEnabled=1\r\nPort=0\r\n";
  WritePasswordHash(folder.path(), HashPassword("dome key"));
  const test::CliResult month =
      test::RunCli(folder.path(), {"history", "generate", "--days", "30", "--period", "10",
                                   (folder / "DatasVesk.bin").string()});
  ASSERT_EQ(month.exitCode, 0) << month.err;
  startBoard();
  startServe(1, {"--json"}, "1");
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 2; }));
  const int webPort = test::WebFlood::ServedPort(log(1));
  ASSERT_NE(webPort, 0);
  std::map<std::string, std::map<int, int>> answers;
  {
    test::WebFlood flood(webPort, 8, "dome+key");
    ASSERT_TRUE(flood.LoggedIn());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ASSERT_TRUE(readUntil([&] { return std::chrono::steady_clock::now() >= end; },
                          std::chrono::milliseconds(1500)))
        << "a poll came more than 1.5 s after the one before";
    answers = flood.Answers();
  }
  EXPECT_EQ(stopServe(), 0);
  EXPECT_EQ(printed.failures, 0);
  for (const char* kind : {"series", "empty csv", "csv", "operation"}) {
    EXPECT_GT(answers[kind][200], 0) << kind;
    for (const auto& [status, count] : answers[kind]) {
      EXPECT_TRUE(status == 200 || status == 503)
          << kind << ": " << count << " answered " << status;
    }
  }
  // The scheduled polls' records, with the operations' own polls (one every 2 s) between them.
  const std::vector<double> history = historyDates();
  // The printed dates have 15 digits.
  const auto first =
      std::lower_bound(history.begin(), history.end(), printed.readings.front() - 1e-9);
  ASSERT_NE(first, history.end());
  ASSERT_GE(history.end() - first, 12);
  for (auto at = first + 1; at != history.end(); ++at) {
    EXPECT_LE((*at - at[-1]) * 86400, 1.5) << "record " << (at - history.begin());
  }
}

// Abuse from 127.0.0.1 while serve polls every second with its descriptors cut to 256: pages
// of other sites (a foreign Host, a cross-site login), a flood of wrong logins, then slow
// headers and event streams nobody reads, past every cap. Each is turned away as it should
// be, every poll comes within a period and a half of the one before, Alpaca answers
// throughout, and the history is still saved.
TEST_F(Serve, AbuseNeverHoldsThePollsNorAlpaca) {
  const int webPort = test::FreeLoopbackPort();
  const int alpacaPort = test::FreeLoopbackPort();
  std::ofstream(folder / "VeskLevel.ini")
      << "[Misc]\r\nReconnectPeriod=0.2\r\nSavePeriod=2\r\n[Web]\r\nEnabled=1\r\nPort=" << webPort
      << "\r\n[Alpaca]\r\nEnabled=1\r\nPort=" << alpacaPort << "\r\n";
  WritePasswordHash(folder.path(), HashPassword("dome key"));
  startBoard();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  startServe(1, {"--json"}, "1");  // serve keeps the lowered limit
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 2; }));
  test::Prober alpaca(alpacaPort, "/api/v1/safetymonitor/0/issafe");
  const auto pollsUntil = [this](const auto& done) {
    return readUntil(done, std::chrono::milliseconds(1500));
  };
  const auto form = "application/x-www-form-urlencoded";

  httplib::Client page("127.0.0.1", webPort);
  EXPECT_EQ(page.Get("/api/live", {{"Host", "evil.example"}})->status, 421);
  EXPECT_EQ(page.Post("/api/login", {{"Origin", "http://evil.example"}}, "password=dome+key", form)
                ->status,
            403);

  // Four guessers at once, two guesses each: their waits grow, the polls go on.
  std::atomic<int> guessed = 0;
  std::atomic<int> refused = 0;
  {
    std::vector<std::jthread> guessers;
    for (int i = 0; i < 4; ++i) {
      guessers.emplace_back([&] {
        httplib::Client guesser("127.0.0.1", webPort);
        guesser.set_read_timeout(40, 0);
        for (int n = 0; n < 2; ++n) {
          const auto answer = guesser.Post("/api/login", "password=wrong", form);
          refused += answer && answer->status == 401 ? 1 : 0;
        }
        ++guessed;
      });
    }
    ASSERT_TRUE(pollsUntil([&] { return guessed == 4; }))
        << "a poll came more than 1.5 s after the one before";
  }
  EXPECT_EQ(refused, 8);

  {
    const test::HeldConnections slow(webPort, 40, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    const test::HeldConnections streams(webPort, 200,
                                        "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    httplib::Client late("127.0.0.1", webPort);
    const auto busy = late.Get("/api/live");
    EXPECT_TRUE(busy && busy->status == 503) << "past the cap";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    ASSERT_TRUE(pollsUntil([&] { return std::chrono::steady_clock::now() >= end; }))
        << "a poll came more than 1.5 s after the one before";
  }
  const std::map<int, int> answers = alpaca.Stop();
  EXPECT_EQ(answers.size(), 1u) << "Alpaca answered something else than 200";
  EXPECT_GT(answers.count(200) ? answers.at(200) : 0, 50);
  EXPECT_EQ(stopServe(), 0);
  EXPECT_EQ(printed.failures, 0);
  const std::vector<std::string> texts = log(1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Web page: failed login from 127.0.0.1"), 8);
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       "Web page: a change sent by another site refused, from 127.0.0.1"),
            1);
  EXPECT_GE(std::count(texts.begin(), texts.end(), "Data period recording OK -- each mins "), 3);
}

// A program folder whose file system fills up while serve runs (a small tmpfs): neither the
// log nor the history can be written any more, yet a healthy board is polled every period,
// its link never called lost, and serve ends when asked (1: its last save failed).
TEST_F(Serve, AFullDiskNeverStopsThePolls) {
  const std::filesystem::path disk = folder / "disk";
  std::filesystem::create_directory(disk);
  if (::mount("vesk-test", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root)";
  }
  struct Unmount {
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    std::filesystem::path path;
  } unmount{disk};
  std::ofstream(disk / "VeskLevel.ini") << "[Misc]\r\nReconnectPeriod=0.2\r\n";
  board = std::make_unique<test::SimProcess>(
      VESK_BOARD_SIM, std::vector<std::string>{"--folder", disk.string(), "--port", "3"});
  ASSERT_FALSE(board->firstLine().empty()) << "the simulated board did not start";
  // Its log goes to the full disk too.
  serve = std::make_unique<test::SimProcess>(
      VESK_CLI_PATH, std::vector<std::string>{"serve", "--folder", disk.string(), "--port", "3",
                                              "--interval", "0.2", "--json"});
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 2; }));

  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
  }
  // The log goes on in the room its last block has left; once it stops growing for a few
  // polls, its lines are being dropped.
  const auto logSize = [&] {
    std::uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(disk)) {
      if (entry.path().filename().string().starts_with("Log_")) {
        size += entry.file_size();
      }
    }
    return size;
  };
  int unchanged = 0;
  std::uintmax_t size = logSize();
  ASSERT_TRUE(readUntil(
      [&] {
        const std::uintmax_t now = logSize();
        unchanged = now == size ? unchanged + 1 : 0;
        size = now;
        return unchanged >= 3;
      },
      std::chrono::seconds(10)));
  const std::size_t before = printed.readings.size();
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= before + 10; }));
  EXPECT_EQ(printed.failures, 0) << "no poll fails for a full disk";
  // Asked to stop, it ends (1 when its last save found no room).
  const int status = stopServe();
  EXPECT_TRUE(status == 0 || status == 1) << status;
}

TEST_F(Serve, ASecondOwnerOfTheProgramFolderIsRefusedAtOnce) {
  const auto refusal = [&](long pid) {
    return "vesk-cli serve: Program folder " + folder.path().string() + " is in use by process " +
           std::to_string(pid) + ": a monitor and vesk-cli serve never share one program folder\n";
  };
  startBoard();
  const std::vector<std::string> second = {"serve", "--folder", folder.path().string(), "--port",
                                           "3"};
  {
    const FolderLock monitor(folder.path());  // as the monitor takes it at start
    ASSERT_TRUE(monitor.held());
    const test::CliResult refused = test::RunCli(folder.path(), second);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, refusal(getpid()));
    EXPECT_EQ(refused.out, "");
  }
  startServe(1);
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 1; }));
  const test::CliResult refused = test::RunCli(folder.path(), second);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, refusal(serve->pid()));
  EXPECT_EQ(stopServe(), 0);
  ExpectOneRecordPerReading(historyDates(), printed.readings);
}

TEST_F(Serve, NoBoardAtStartIsAFailedConnection) {
  startServe(1);
  EXPECT_EQ(serve->exitStatus(), 1);
  EXPECT_EQ(log(1).back(), "Application closed");
  EXPECT_GE(IndexOf(log(1), "Issue with data link (FATAL ERROR) : Error -> Cannot open COM port3"),
            0);
  EXPECT_FALSE(std::filesystem::exists(folder / "DatasVesk.bin"));
}

// A first run with no port named, its COM3 naming no device: serve finds the board on another
// port, stores it as the settings' device and polls it.
TEST_F(Serve, AFirstRunLooksForItsBoardAndStoresIt) {
  if (std::filesystem::exists("/dev/ttyS2")) {
    GTEST_SKIP() << "this machine has a COM3 of its own";
  }
  std::filesystem::remove(folder / "VeskLevel.ini");
  board = std::make_unique<test::SimProcess>(
      VESK_BOARD_SIM, std::vector<std::string>{"--folder", folder.path().string(), "--port", "7"});
  ASSERT_FALSE(board->firstLine().empty()) << "the simulated board did not start";
  const std::string device = std::filesystem::canonical(folder / "ports" / "COM7").string();
  std::filesystem::create_directory(folder / "log1");
  serve = std::make_unique<test::SimProcess>(
      VESK_CLI_PATH,
      std::vector<std::string>{"--log-folder", (folder / "log1").string(), "serve", "--folder",
                               folder.path().string(), "--interval", "0.2", "--json"});
  ASSERT_TRUE(readUntil([&] { return printed.readings.size() >= 2; }));
  EXPECT_EQ(stopServe(), 0);
  EXPECT_GE(IndexOf(log(1), "Board found on " + device), 0);
  EXPECT_EQ(TSettingsFile(folder.path()).Read().ReadComDevice(), device);
}

// A service manager's notification socket: the datagrams serve sends, one message each.
class NotifySocket {
 public:
  explicit NotifySocket(std::filesystem::path path) : path_(std::move(path)) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ADD_FAILURE() << "cannot bind " << path_;
    }
  }
  ~NotifySocket() { ::close(fd_); }
  const std::filesystem::path& path() const { return path_; }

  // The next message, or "" when none came within the time.
  std::string Next(std::chrono::milliseconds within) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(within.count())) != 1) {
      return {};
    }
    char message[512];
    const ssize_t got = ::recv(fd_, message, sizeof message, 0);
    return got > 0 ? std::string(message, static_cast<std::size_t>(got)) : std::string();
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// Under systemd: serve says it is ready once its start is done, pings the watchdog each time
// its loop comes round (twice per WATCHDOG_USEC), falls silent while its loop is held (as a
// hung one would be, for the manager to restart it), and says it is stopping at the end.
TEST_F(Serve, TellsTheServiceManagerItRunsAndFallsSilentWhenHeld) {
  startBoard();
  NotifySocket manager(folder / "notify");
  ::setenv("NOTIFY_SOCKET", manager.path().c_str(), 1);
  ::setenv("WATCHDOG_USEC", "200000", 1);  // a ping every 0.1 s
  startServe(1);
  ::unsetenv("NOTIFY_SOCKET");
  ::unsetenv("WATCHDOG_USEC");

  EXPECT_EQ(manager.Next(10s), "READY=1\nSTATUS=Polling the board");
  for (int ping = 0; ping < 3; ++ping) {
    ASSERT_EQ(manager.Next(5s), "WATCHDOG=1") << ping;
  }
  ASSERT_EQ(::kill(serve->pid(), SIGSTOP), 0);
  while (!manager.Next(200ms).empty()) {
    // what was sent before the stop took hold
  }
  EXPECT_EQ(manager.Next(1s), "") << "a held loop pings no more";
  ASSERT_EQ(::kill(serve->pid(), SIGCONT), 0);
  EXPECT_EQ(manager.Next(5s), "WATCHDOG=1") << "pings again once it runs";

  EXPECT_EQ(stopServe(), 0);
  std::string message;
  while (!(message = manager.Next(1s)).empty() && message == "WATCHDOG=1") {
  }
  EXPECT_EQ(message, "STOPPING=1\nSTATUS=Saving the history");
}

TEST_F(Serve, UsageAndBadOptions) {
  const test::CliResult help = test::RunCli(folder.path(), {"serve", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out,
              StartsWith("Usage: vesk-cli serve [--port N | --device PATH] [--interval S]"));
  const test::CliResult top = test::RunCli(folder.path(), {"--help"});
  EXPECT_THAT(top.out, HasSubstr("  serve "));
  for (const std::vector<std::string>& option :
       {std::vector<std::string>{"--interval", "0"}, std::vector<std::string>{"--port", "256"},
        std::vector<std::string>{"--count", "3"}}) {
    std::vector<std::string> args = {"serve", "--folder", folder.path().string()};
    args.insert(args.end(), option.begin(), option.end());
    const test::CliResult bad = test::RunCli(folder.path(), args);
    EXPECT_EQ(bad.exitCode, 2) << option[0];
    EXPECT_FALSE(std::filesystem::exists(folder / FolderLock::kFileName))
        << "bad usage is refused before the folder is taken";
  }
}

}  // namespace
}  // namespace vesk
