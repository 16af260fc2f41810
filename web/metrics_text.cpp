/*
 * Renders a StationMetrics snapshot as Prometheus text. MetricsText drives a MetricsWriter over
 * one output string and writes the families in a fixed order: link, board, reading, safety,
 * counters, then process start. The optional reading goes to WriteReading. The writer puts each
 * family's HELP and TYPE lines before its sample and formats numbers with to_chars. Label values
 * are converted from Latin-1 and then escaped. A reading that is not finite, or that the model
 * does not measure, is left out with its whole family, so a scraper sees it as absent rather than
 * as zero.
 */
#include "web/metrics_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "acquisition/dew_point.h"
#include "acquisition/model_type.h"
#include "common/latin1_text.h"
#include "common/number_text.h"

namespace vesk {
namespace {

// WindSpeed is divided by this to give m/s, so 36 becomes 10.
constexpr double kKmhPerMs = 3.6;

// Appends the families in the order written, each with its HELP and TYPE lines.
class MetricsWriter {
 public:
  explicit MetricsWriter(std::string& out) : out_(out) {}

  void Gauge(std::string_view name, std::string_view help, double value) {
    Family(name, "gauge", help);
    Sample(name, value);
  }
  // A reading: left out, family and all, when it is not a number.
  void Reading(std::string_view name, std::string_view help, double value) {
    // isfinite rejects NaN and both infinities, so a missing value leaves no orphan HELP or TYPE
    // lines behind.
    if (std::isfinite(value)) {
      Gauge(name, help, value);
    }
  }
  // Counts go through AppendInteger and never through the double path, so values above 2^53 keep
  // every digit.
  void Counter(std::string_view name, std::string_view help, std::uint64_t value) {
    Family(name, "counter", help);
    out_ += name;
    out_ += ' ';
    AppendInteger(value);
    out_ += '\n';
  }
  // This writes only the two comment lines, so the caller must follow with a sample of the same
  // name, as MetricsText does for board_info with Labels and " 1".
  void Family(std::string_view name, std::string_view type, std::string_view help) {
    out_ += "# HELP ";
    out_ += name;
    out_ += ' ';
    out_ += help;
    out_ += "\n# TYPE ";
    out_ += name;
    out_ += ' ';
    out_ += type;
    out_ += '\n';
  }
  // name{label="value",...} with the values escaped as the format asks: a backslash, a
  // quote and a line feed; the board's bytes as UTF-8.
  void Labels(std::string_view name,
              std::initializer_list<std::pair<std::string_view, std::string>> labels) {
    out_ += name;
    // The first label opens the brace and every later one is preceded by a comma, giving
    // {a="x",b="y"}.
    char separator = '{';
    for (const auto& [label, value] : labels) {
      out_ += separator;
      out_ += label;
      out_ += "=\"";
      // The conversion happens before escaping, so the escapes act on UTF-8 bytes. Bytes above 127
      // become two-byte sequences, and none of those bytes equals a backslash, a quote or a line
      // feed.
      for (const char c : Latin1ToUtf8(value)) {
        switch (c) {
          case '\\':
            out_ += "\\\\";
            break;
          case '"':
            out_ += "\\\"";
            break;
          case '\n':
            out_ += "\\n";
            break;
          default:
            out_ += c;
        }
      }
      out_ += '"';
      separator = ',';
    }
    out_ += '}';
  }
  void Sample(std::string_view name, double value) {
    out_ += name;
    out_ += ' ';
    AppendNumber(value);
    out_ += '\n';
  }
  void AppendNumber(double value) {
    // As Go parses them; the shortest text that reads back the same, in any locale.
    if (std::isnan(value)) {
      out_ += "NaN";
    } else if (std::isinf(value)) {
      out_ += value > 0 ? "+Inf" : "-Inf";
    } else {
      // 32 bytes exceed the longest shortest-round-trip text of a double, so ptr marks the end of
      // complete text.
      char text[32];
      out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
  }
  void AppendInteger(std::uint64_t value) {
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
  }

 private:
  std::string& out_;
};

// " [Astel9 Weather]" as "Astel9 Weather".
std::string ModelName(std::string_view label) {
  // Only a label wrapped as space, bracket, text and closing bracket is stripped. For example, "
  // [A B]" (6 characters) becomes substr(2, 3) = "A B". Any other label is kept as it is.
  if (label.starts_with(" [") && label.ends_with("]")) {
    label = label.substr(2, label.size() - 3);
  }
  return std::string(label);
}

void WriteReading(MetricsWriter& w, const StationMetrics::Reading& r) {
  const TinfosRec& rec = r.data.infosRec;
  w.Reading("vesk_outside_temperature_celsius", "Temperature of the outside air.", rec.TempExt);
  // RHExt is in percent, so 45 becomes 0.45.
  w.Reading("vesk_outside_humidity_ratio", "Relative humidity of the outside air, 0 to 1.",
            rec.RHExt / 100);
  // Below 0 % (a sensor that lost its line) the dew point has no value, nor without a
  // temperature (DewPoint answers 0 then).
  if (rec.RHExt > 0 && std::isfinite(rec.TempExt)) {
    const double dew = DewPoint(rec.TempExt, rec.RHExt);
    w.Reading("vesk_dew_point_celsius", "Dew point of the outside air.", dew);
    w.Reading("vesk_dew_margin_celsius",
              "Outside temperature minus its dew point: how far the lens is from fogging.",
              rec.TempExt - dew);
  }
  w.Reading("vesk_camera_temperature_celsius", "Temperature inside the camera housing.",
            rec.TempInt);
  // These flags come with the reading for its model. When a flag is false, the family is absent
  // rather than written as 0.
  if (r.DisplayRH_int) {
    w.Reading("vesk_camera_humidity_ratio", "Relative humidity inside the camera housing, 0 to 1.",
              rec.RHInt / 100);
  }
  if (r.DisplayTempHot) {
    w.Reading("vesk_hot_side_temperature_celsius", "Temperature of the dome base (hot side).",
              rec.TempHot);
  }
  // Pressure and wind families appear only for the TypeCam values HasWeatherModule accepts. Wind
  // speed is clamped at 0, so a corrected -1.8 km/h is written as 0 m/s.
  if (HasWeatherModule(r.TypeCam)) {
    // A pressure word without its marker decodes to 0: no value.
    if (rec.Pressure > 0) {
      // hPa to Pa, so 1013.2 becomes 101320.
      w.Reading("vesk_pressure_pascals", "Barometric pressure reduced to sea level.",
                rec.Pressure * 100);
    }
    // The corrected speed has no lower bound on the board's side; still air is the least.
    w.Reading("vesk_wind_speed_meters_per_second", "Wind speed at the weather module.",
              std::max(0.0, rec.WindSpeed / kKmhPerMs));
    w.Reading("vesk_wind_direction_degrees", "Wind direction, degrees of azimuth.", rec.Windir);
  }
  // Booleans become 1 or 0 gauges and are always written, unlike the readings above.
  w.Gauge("vesk_heater_on", "1 while the dome heater is on.", rec.ActiveHeater ? 1 : 0);
  // Percent level to ratio, so 75 becomes 0.75. Dividing by 100.0 forces floating division
  // whatever the level's type.
  w.Gauge("vesk_heater_power_ratio", "The heater's power level, 0 to 1.",
          r.data.PowerHeaterLevel / 100.0);
  w.Gauge("vesk_auto_heating", "1 while the board heats by its thresholds.",
          r.data.AutoTempRH_Heat ? 1 : 0);
  if (r.hasFan) {
    w.Gauge("vesk_fan_on", "1 while the sensor cooler's fan is enabled.",
            FanEnabled(r.data) ? 1 : 0);
  }
}

}  // namespace

std::string MetricsText(const StationMetrics& m) {
  std::string out;
  out.reserve(4096);
  MetricsWriter w(out);
  // This is written first and unconditionally, so every scrape has at least this family even with
  // no board or reading.
  w.Gauge("vesk_up", "1 while the link is up and the last poll succeeded.", m.up ? 1 : 0);
  if (m.board) {
    const StationMetrics::Board& b = *m.board;
    // board_info carries its facts as labels on a constant value of 1. Its sample line is finished
    // by hand after Labels.
    w.Family("vesk_board_info", "gauge", "The board: its model, model code, serial and firmware.");
    // std::to_string prints the uint8_t code as a number, not as a character.
    w.Labels("vesk_board_info", {{"model", ModelName(b.model)},
                                 {"model_code", std::to_string(b.TypeCam)},
                                 {"serial", b.serialNumber},
                                 {"firmware", FloatToText(b.Version)}});
    out += " 1\n";
  }
  if (m.reading) {
    WriteReading(w, *m.reading);
  }
  w.Gauge("vesk_safe", "1 while the safety monitor says safe.", m.safe ? 1 : 0);
  w.Counter("vesk_polls_total", "Polls of the board since the station started.", m.polls);
  w.Counter("vesk_poll_failures_total", "Polls that failed since the station started.",
            m.pollFailures);
  w.Counter("vesk_reconnections_total", "Lost links found again since the station started.",
            m.reconnections);
  // Omitted before the first successful poll rather than written as 0.
  if (m.lastPollTime) {
    w.Gauge("vesk_last_poll_timestamp_seconds", "When the last successful poll ended.",
            *m.lastPollTime);
  }
  w.Gauge("vesk_history_records", "Records in the history.", static_cast<double>(m.historyRecords));
  w.Counter("vesk_history_saves_total", "History saves that wrote the file.", m.historySaves);
  w.Counter("vesk_history_save_failures_total", "History saves that failed.",
            m.historySaveFailures);
  w.Counter("vesk_log_lines_dropped_total",
            "Log lines the log file refused (a full disk) since the station started.",
            m.logLinesDropped);
  w.Gauge("vesk_web_connections", "Connections open to the web page's server.",
          static_cast<double>(m.webConnections));
  w.Gauge("process_start_time_seconds", "Start time of the process since unix epoch in seconds.",
          m.processStartTime);
  return out;
}

}  // namespace vesk
