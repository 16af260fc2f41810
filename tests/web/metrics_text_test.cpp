// The text GET /metrics answers, in Prometheus' text format 0.0.4.
#include "web/metrics_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace vesk {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The samples of a text by name (labels included), after checking that each follows its
// family's HELP and TYPE lines and reads as the format's grammar says.
std::map<std::string, std::string> Samples(const std::string& text) {
  // Compiled once: a name, optionally braces of label="value" pairs whose values allow only the
  // escapes \\, \" and \n, then one space and a number, NaN or ±Inf; group 5 is the value.
  static const std::regex sample(
      R"(([a-z_]+)(\{([a-z_]+="([^"\\\n]|\\[\\"n])*",?)*\})? ([-+0-9.eE]+|NaN|[+-]Inf))");
  std::map<std::string, std::string> samples;
  std::set<std::string> helped;
  std::set<std::string> typed;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.starts_with("# HELP ")) {
      // The family name is the word after "# HELP ", e.g. "# HELP vesk_up Whether…" gives
      // "vesk_up".
      helped.insert(line.substr(7, line.find(' ', 7) - 7));
    } else if (std::regex_match(line, m, std::regex(R"(# TYPE ([a-z_]+) (gauge|counter))"))) {
      // EXPECT rather than ASSERT, so one bad line still lets the rest of the text be checked.
      EXPECT_TRUE(helped.count(m[1])) << "TYPE before HELP: " << line;
      typed.insert(m[1]);
      if (m[2] == "counter") {
        // The format names counters with "_total", so a counter family named otherwise fails here.
        EXPECT_TRUE(std::string(m[1]).ends_with("_total")) << line;
      }
    } else if (std::regex_match(line, m, sample)) {
      EXPECT_TRUE(typed.count(m[1])) << "a sample without its TYPE: " << line;
      // The key is everything before the last space, labels included; a label value with a space,
      // like model="Astel9 Weather", stays whole because the value after it has none.
      samples[line.substr(0, line.rfind(' '))] = m[5];
    } else {
      ADD_FAILURE() << "not a line of the format: " << line;
    }
  }
  return samples;
}

// The values are exact in binary, so converted values compare with EXPECT_EQ: 81.25 gives 0.8125,
// 1017.5 gives 101750 Pa, wind 36 gives 10 m/s, heater level 40 gives 0.4.
StationMetrics::Reading ReadingOf(std::uint8_t TypeCam) {
  StationMetrics::Reading r;
  r.TypeCam = TypeCam;
  TinfosRec& rec = r.data.infosRec;
  rec.TempExt = 7.5;
  rec.RHExt = 81.25;
  rec.TempInt = 15.5;
  rec.RHInt = 71;
  rec.TempHot = 27.25;
  rec.Pressure = 1017.5;
  rec.WindSpeed = 36;
  rec.Windir = 258;
  rec.ActiveHeater = true;
  r.data.PowerHeaterLevel = 40;
  r.data.AutoTempRH_Heat = true;
  r.data.StatusSensor = 0x04;
  return r;
}

// The names keep their labels, because they are the keys Samples builds.
std::set<std::string> ReadingNames(const StationMetrics& metrics) {
  std::set<std::string> names;
  for (const auto& [name, value] : Samples(MetricsText(metrics))) {
    names.insert(name);
  }
  return names;
}

TEST(MetricsText, LabelValuesAreEscapedAsTheFormatSays) {
  struct Case {
    std::string serial;
    std::string written;
  };
  const Case cases[] = {
      {"127512", R"(serial="127512")"},
      {"12\"75", R"(serial="12\"75")"},
      {"12\\75", R"(serial="12\\75")"},
      {"12\n75", R"(serial="12\n75")"},
      {"\\\"\n", R"(serial="\\\"\n")"},
      // The board's bytes are Latin-1: the text stays UTF-8, as the format requires.
      {"12\xB0", "serial=\"12\xC2\xB0\""},
  };
  for (const Case& c : cases) {
    StationMetrics metrics;
    // The leading space and brackets of " [Astel9 Weather]" do not reach the label: it reads
    // model="Astel9 Weather".
    metrics.board = StationMetrics::Board{" [Astel9 Weather]", 34, c.serial, 3.5};
    const std::string text = MetricsText(metrics);
    EXPECT_THAT(text, HasSubstr("vesk_board_info{model=\"Astel9 Weather\",model_code=\"34\"," +
                                c.written + ",firmware=\"3.5\"} 1\n"))
        << c.serial;
    // Called only for its grammar checks, which must accept each escaped value.
    Samples(text);
  }
}

// What each model measures, and nothing else: a reading it lacks is absent, never 0.
TEST(MetricsText, EachModelWritesTheReadingsItMeasures) {
  // Written for every model, whatever the flags below say.
  const std::set<std::string> always = {
      "vesk_outside_temperature_celsius", "vesk_outside_humidity_ratio",
      "vesk_dew_point_celsius",           "vesk_dew_margin_celsius",
      "vesk_camera_temperature_celsius",  "vesk_heater_on",
      "vesk_heater_power_ratio",          "vesk_auto_heating"};
  const std::set<std::string> weather = {
      "vesk_pressure_pascals", "vesk_wind_speed_meters_per_second", "vesk_wind_direction_degrees"};
  struct Case {
    std::uint8_t TypeCam;
    bool rhInt, hotSide, fan;
    std::set<std::string> also;
  };
  // Each case pairs a model code and its display flags with the names it adds to the common set;
  // model 34 with all flags adds the most.
  const Case cases[] = {
      {23, false, false, false, {}},  // no weather module
      {24, false, false, false, weather},
      {34,
       true,
       true,
       true,
       {"vesk_camera_humidity_ratio", "vesk_hot_side_temperature_celsius", "vesk_fan_on",
        "vesk_pressure_pascals", "vesk_wind_speed_meters_per_second",
        "vesk_wind_direction_degrees"}},
      {20, true, false, false, {"vesk_camera_humidity_ratio"}},
  };
  for (const Case& c : cases) {
    StationMetrics metrics;
    metrics.reading = ReadingOf(c.TypeCam);
    metrics.reading->DisplayRH_int = c.rhInt;
    metrics.reading->DisplayTempHot = c.hotSide;
    metrics.reading->hasFan = c.fan;
    std::set<std::string> expected = always;
    expected.insert(c.also.begin(), c.also.end());
    std::set<std::string> readings;
    for (const std::string& name : ReadingNames(metrics)) {
      // Drops counters, process metrics and the station's health gauges, so only readings are
      // compared.
      if (!std::regex_search(name, std::regex("_total$|^process_|^vesk_(up|safe|history_records|"
                                              "web_connections)$"))) {
        readings.insert(name);
      }
    }
    EXPECT_EQ(readings, expected) << "model " << int{c.TypeCam};
  }
}

// Base units: ratios of 0 to 1, Pa, m/s; the dew point and its margin from the outside air.
TEST(MetricsText, ReadingsAreInBaseUnits) {
  StationMetrics metrics;
  metrics.reading = ReadingOf(34);
  metrics.reading->hasFan = true;
  const auto samples = Samples(MetricsText(metrics));
  const auto value = [&](const std::string& name) { return std::stod(samples.at(name)); };
  EXPECT_EQ(value("vesk_outside_temperature_celsius"), 7.5);
  EXPECT_EQ(value("vesk_outside_humidity_ratio"), 0.8125);
  // The dew point of 7.5 °C air at 81.25 % humidity, checked to 0.05 °C.
  EXPECT_NEAR(value("vesk_dew_point_celsius"), 4.45, 0.05);
  // The margin is the outside temperature minus the dew point, so both come from the same outside
  // air.
  EXPECT_DOUBLE_EQ(value("vesk_dew_margin_celsius"), 7.5 - value("vesk_dew_point_celsius"));
  EXPECT_EQ(value("vesk_pressure_pascals"), 101750);
  EXPECT_EQ(value("vesk_wind_speed_meters_per_second"), 10);
  EXPECT_EQ(value("vesk_wind_direction_degrees"), 258);
  EXPECT_EQ(value("vesk_heater_on"), 1);
  EXPECT_EQ(value("vesk_heater_power_ratio"), 0.4);
  EXPECT_EQ(value("vesk_auto_heating"), 1);
  EXPECT_EQ(value("vesk_fan_on"), 1);
}

// A value the board did not give is left out rather than written as a number it is not.
TEST(MetricsText, ValuesThatAreNoReadingAreLeftOut) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    void (*spoil)(TinfosRec&);
    std::set<std::string> gone;
  };
  // Each case spoils one field, and only the names in its list may disappear; e.g. a humidity of
  // -24 removes the dew point and its margin.
  const Case cases[] = {
      {"a temperature that is not a number",
       [](TinfosRec& r) { r.TempExt = nan; },
       {"vesk_outside_temperature_celsius", "vesk_dew_point_celsius", "vesk_dew_margin_celsius"}},
      {"a humidity sensor that lost its line",
       [](TinfosRec& r) { r.RHExt = -24; },
       {"vesk_dew_point_celsius", "vesk_dew_margin_celsius"}},
      {"a pressure word without its marker",
       [](TinfosRec& r) { r.Pressure = 0; },
       {"vesk_pressure_pascals"}},
      {"an inside humidity that is not a number",
       [](TinfosRec& r) { r.RHInt = nan; },
       {"vesk_camera_humidity_ratio"}},
  };
  StationMetrics whole;
  whole.reading = ReadingOf(34);
  whole.reading->DisplayRH_int = true;
  // Camera humidity is on and the fan off, so "all" includes vesk_camera_humidity_ratio and
  // excludes vesk_fan_on.
  const std::set<std::string> all = ReadingNames(whole);
  for (const Case& c : cases) {
    // A fresh copy per case, so one spoiled field does not carry into the next case.
    StationMetrics metrics = whole;
    c.spoil(metrics.reading->data.infosRec);
    std::set<std::string> expected;
    std::set_difference(all.begin(), all.end(), c.gone.begin(), c.gone.end(),
                        std::inserter(expected, expected.end()));
    EXPECT_EQ(ReadingNames(metrics), expected) << c.what;
  }
  // Still air is the least the anemometer can mean, whatever the correction made of it.
  whole.reading->data.infosRec.WindSpeed = -3;
  // A wind speed of -3 is written as "0" rather than left out.
  EXPECT_EQ(Samples(MetricsText(whole)).at("vesk_wind_speed_meters_per_second"), "0");
}

// Before the board answers: its health alone, the verdict unsafe, no reading and no time of
// a last poll; counters written whole, however large.
TEST(MetricsText, WithoutAReadingOnlyTheStationsOwnHealthIsTold) {
  StationMetrics metrics;
  // 2^53 + 1 is the smallest integer a double cannot hold, so "9007199254740993" comes out only if
  // the counter is never written through a double.
  metrics.polls = (std::uint64_t{1} << 53) + 1;
  metrics.pollFailures = 7;
  metrics.webConnections = 2;
  metrics.processStartTime = 1797080896.25;
  const auto samples = Samples(MetricsText(metrics));
  const std::map<std::string, std::string> expected = {
      {"vesk_up", "0"},
      {"vesk_safe", "0"},
      {"vesk_polls_total", "9007199254740993"},
      {"vesk_poll_failures_total", "7"},
      {"vesk_reconnections_total", "0"},
      {"vesk_history_records", "0"},
      {"vesk_history_saves_total", "0"},
      {"vesk_history_save_failures_total", "0"},
      {"vesk_log_lines_dropped_total", "0"},
      {"vesk_web_connections", "2"},
      {"process_start_time_seconds", "1797080896.25"},
  };
  // Comparing the whole map also proves that no other sample is written.
  EXPECT_EQ(samples, expected);
  // No board was set, so the board info family is absent, not written with empty labels.
  EXPECT_THAT(MetricsText(metrics), Not(HasSubstr("vesk_board_info")));
}

}  // namespace
}  // namespace vesk
