// A fleet's Prometheus against real stations: vesk-cli serve with its web page, each on a
// simulated board of its own, scraped by Debian's prometheus; promtool checks the live text,
// the alert rules and what the dashboard asks for.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>

#include "tests/cli/cli_run.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "tests/web/web_flood.h"

namespace vesk {
namespace {

using Clock = std::chrono::steady_clock;

const std::filesystem::path kSource = VESK_SOURCE_DIR;

// Asks until `done` holds or the time is out; whether it held. For what another process does
// in its own time (a scrape, a poll), with a short pause between two questions.
bool Await(const std::function<bool()>& done, std::chrono::seconds within) {
  const auto deadline = Clock::now() + within;
  while (!done()) {
    if (Clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

test::CliResult Shell(const std::filesystem::path& folder, const std::string& command) {
  return test::RunProgram(folder, "/bin/sh", {"-c", command});
}

// A station: a simulated board holding the outside air still (°C,%RH), and vesk-cli serve with its
// web page on a port of its own, in a folder of their own.
class Station {
 public:
  Station(const std::string& preset, const std::string& serial,
          const std::string& outside = "12.5,60") {
    std::ofstream(folder_ / "VeskLevel.ini") << "[Web]\r\nEnabled=1\r\nPort=0\r\n";
    std::filesystem::create_directory(folder_ / "log");
    board_ = std::make_unique<test::SimProcess>(
        VESK_BOARD_SIM,
        std::vector<std::string>{"--folder", folder_.path().string(), "--port", "3", "--preset",
                                 preset, "--serial", serial, "--outside", outside});
    EXPECT_FALSE(board_->firstLine().empty()) << "the simulated board did not start";
  }

  // The outside temperature of one `vesk-cli poll --json`, before serve holds the port.
  double PolledTemperature() {
    const test::CliResult poll = test::RunCli(
        folder_.path(), {"--log-folder", (folder_ / "log").string(), "poll", "--folder",
                         folder_.path().string(), "--port", "3", "--json"});
    EXPECT_EQ(poll.exitCode, 0) << poll.err;
    return nlohmann::json::parse(poll.out).at("TempExt").get<double>();
  }

  // Starts serve; returns once its first poll is done, its web page served.
  void Serve() {
    serve_ = std::make_unique<test::SimProcess>(
        VESK_CLI_PATH, std::vector<std::string>{"--log-folder", (folder_ / "log").string(), "serve",
                                                "--folder", folder_.path().string(), "--port", "3",
                                                "--interval", "0.5", "--json"});
    ASSERT_FALSE(serve_->nextLine().empty()) << "serve printed no poll";
    port_ = test::WebFlood::ServedPort(test::LogFolderTexts(folder_ / "log"));
    ASSERT_NE(port_, 0) << "the web page is not served";
  }

  std::string Metrics() const {
    httplib::Client client("127.0.0.1", port_);
    const auto answer = client.Get("/metrics");
    EXPECT_TRUE(answer && answer->status == 200);
    return answer ? answer->body : std::string();
  }

  std::string Instance() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& folder() const { return folder_.path(); }
  void KillBoard() { board_->stop(SIGKILL); }

 private:
  test::TempFolder folder_;
  std::unique_ptr<test::SimProcess> board_;
  std::unique_ptr<test::SimProcess> serve_;
  int port_ = 0;
};

// Debian's prometheus on a free port, scraping the stations every second as job "vesk".
class Prometheus {
 public:
  explicit Prometheus(const std::vector<const Station*>& stations)
      : port_(test::FreeLoopbackPort()) {
    std::ofstream config(folder_ / "prometheus.yml");
    config << "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
           << "scrape_configs:\n  - job_name: vesk\n    static_configs:\n      - targets:\n";
    for (const Station* station : stations) {
      config << "          - '" << station->Instance() << "'\n";
    }
    config.close();
    const std::string command =
        "exec " VESK_PROMETHEUS " --config.file=" + (folder_ / "prometheus.yml").string() +
        " --storage.tsdb.path=" + (folder_ / "data").string() +
        " --web.listen-address=127.0.0.1:" + std::to_string(port_) + " 2>" +
        (folder_ / "prometheus.log").string();
    process_ =
        std::make_unique<test::SimProcess>("/bin/sh", std::vector<std::string>{"-c", command});
  }

  // The query API's answer to an instant query, by instance: the value's text.
  std::map<std::string, std::string> Query(const std::string& expression) const {
    httplib::Client client("127.0.0.1", port_);
    const auto answer =
        client.Get("/api/v1/query", httplib::Params{{"query", expression}}, httplib::Headers{});
    std::map<std::string, std::string> values;
    if (!answer || answer->status != 200) {
      return values;
    }
    const auto json = nlohmann::json::parse(answer->body);
    EXPECT_EQ(json.at("status"), "success") << answer->body;
    for (const auto& series : json.at("data").at("result")) {
      values[series.at("metric").value("instance", "")] = series.at("value").at(1);
    }
    return values;
  }

  std::string Log() const { return test::ReadFile(folder_ / "prometheus.log"); }

 private:
  test::TempFolder folder_;
  const int port_;
  std::unique_ptr<test::SimProcess> process_;
};

// Every metric name in the dashboard's queries and its station picker.
std::set<std::string> DashboardMetricNames() {
  std::ifstream file(kSource / "packaging/grafana/vesk-fleet.json");
  const auto dashboard = nlohmann::json::parse(file);
  std::set<std::string> names;
  const std::regex name(R"(\b(vesk_[a-z_]+|process_[a-z_]+)\b)");
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
    if (node.is_object()) {
      for (const auto& [key, value] : node.items()) {
        if (value.is_string() && (key == "expr" || key == "query" || key == "definition")) {
          const std::string text = value;
          for (std::sregex_iterator m(text.begin(), text.end(), name), end; m != end; ++m) {
            names.insert((*m)[1]);
          }
        } else {
          walk(value);
        }
      }
    } else if (node.is_array()) {
      for (const auto& item : node) {
        walk(item);
      }
    }
  };
  walk(dashboard);
  return names;
}

// The rules load, and each alert fires when it should on the station it should
// (tests/web/vesk_rules_test.yml).
TEST(Fleet, TheAlertRulesPassPromtoolAndFireAsMeant) {
  test::TempFolder folder;
  const auto rules = kSource / "packaging/prometheus/vesk-rules.yml";
  const test::CliResult check =
      test::RunProgram(folder.path(), VESK_PROMTOOL, {"check", "rules", rules.string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  const test::CliResult unit =
      test::RunProgram(folder.path(), VESK_PROMTOOL,
                       {"test", "rules", (kSource / "tests/web/vesk_rules_test.yml").string()});
  EXPECT_EQ(unit.exitCode, 0) << unit.out << unit.err;
}

// A weather model with every sensor: its live text passes promtool's lint, and it holds every
// name the dashboard asks for.
TEST(Fleet, LiveMetricsPassPromtoolAndHoldEveryNameTheDashboardUses) {
  Station station("astel9-weather", "127512");
  station.Serve();
  const std::string text = station.Metrics();
  ASSERT_NE(text.find("\nvesk_up 1\n"), std::string::npos) << text;
  std::ofstream(station.folder() / "metrics.txt") << text;
  const test::CliResult check =
      Shell(station.folder(),
            VESK_PROMTOOL " check metrics < " + (station.folder() / "metrics.txt").string());
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out + check.err, "") << "lint remarks";

  const std::set<std::string> names = DashboardMetricNames();
  EXPECT_GE(names.size(), 15u);
  for (const std::string& name : names) {
    EXPECT_TRUE(std::regex_search(text, std::regex("\n" + name + "[ {]")))
        << name << " is in the dashboard but not in /metrics";
  }
}

// Two stations, one Prometheus: both boards' readings (those `vesk-cli poll` reads), their
// links up and their polls counted; a board killed turns its own station down alone.
TEST(Fleet, PrometheusScrapesTwoStations) {
  Station north("astel9-weather", "127512");
  Station south("astel5", "131313", "-3.25,85");
  const double northTemperature = north.PolledTemperature();
  const double southTemperature = south.PolledTemperature();
  north.Serve();
  south.Serve();
  const Prometheus prometheus({&north, &south});

  std::map<std::string, std::string> up;
  ASSERT_TRUE(Await(
      [&] {
        up = prometheus.Query("vesk_up");
        return up.size() == 2 && up[north.Instance()] == "1" && up[south.Instance()] == "1";
      },
      std::chrono::seconds(30)))
      << prometheus.Log();
  auto temperatures = prometheus.Query("vesk_outside_temperature_celsius");
  EXPECT_NEAR(std::stod(temperatures[north.Instance()]), northTemperature, 1e-9);
  EXPECT_NEAR(std::stod(temperatures[south.Instance()]), southTemperature, 1e-9);
  const auto info = prometheus.Query("vesk_board_info{serial=\"131313\"}");
  EXPECT_EQ(info.count(south.Instance()), 1u) << "the station picker's label";

  const auto polls = prometheus.Query("vesk_polls_total");
  ASSERT_EQ(polls.size(), 2u);
  EXPECT_TRUE(Await(
      [&] {
        auto now = prometheus.Query("vesk_polls_total");
        return std::stod(now[north.Instance()]) > std::stod(polls.at(north.Instance())) &&
               std::stod(now[south.Instance()]) > std::stod(polls.at(south.Instance()));
      },
      std::chrono::seconds(10)));

  south.KillBoard();
  EXPECT_TRUE(Await(
      [&] {
        up = prometheus.Query("vesk_up");
        return up[south.Instance()] == "0";
      },
      std::chrono::seconds(10)))
      << "the killed board's station still says up";
  EXPECT_EQ(up[north.Instance()], "1");
  EXPECT_EQ(prometheus.Query("up")[south.Instance()], "1") << "its serve is still scraped";
}

}  // namespace
}  // namespace vesk
