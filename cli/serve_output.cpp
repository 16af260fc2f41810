/*
 * Formats one serve poll as a text line or a JSON line. Both carry the poll count and the time,
 * and a non-empty failure text replaces the readings.
 */
#include "cli/serve_output.h"

#include <nlohmann/json.hpp>

#include "acquisition/model_type.h"
#include "acquisition/readings_text.h"
#include "cli/device_output.h"
#include "cli/json_line.h"
#include "common/event_log.h"
#include "common/number_text.h"
#include "station/poll_result.h"
#include "station/station_state.h"

namespace vesk::cli {

std::string ServePollText(long long poll, TDateTime when, const IdentityState& identity,
                          const PollResult& result) {
  std::string text = "Poll " + std::to_string(poll) + ": ";
  // A failure is printed as the log line with its time stamp and the failure text only.
  if (!result.failure.empty()) {
    return LogLine(when, text + result.failure) + "\n";
  }
  const TinfosRec& rec = result.data.infosRec;
  const ReadingsTexts readings = FormatReadings(rec);
  text += "outside " + readings.LabelTemp + " " + readings.LabelRH + " (dew point " +
          readings.LabelPR + "), inside " + readings.LabeltempInsideCamera;
  // Extra readings appear only when the identity says the model has them: inside humidity, hot
  // plate, and the weather module's values.
  if (identity.DisplayRH_int) {
    text += " " + readings.LabelRH_int;
  }
  if (identity.DisplayTempHot) {
    text += ", hot plate " + readings.LabelTempHOT;
  }
  if (HasWeatherModule(identity.TypeCam)) {
    // Pressure to two decimals, wind speed to one, direction rounded to whole degrees.
    text += FormatText(", %1.2f hPa, wind %1.1f km/h %1.0f ° Az", rec.Pressure, rec.WindSpeed,
                       rec.Windir);
  }
  text += rec.ActiveHeater ? ", heater on" : ", heater off";
  return LogLine(when, text) + "\n";
}

std::string ServePollJson(long long poll, TDateTime when, const PollResult& result) {
  // Date and Poll lead every object, before either the error or the poll fields.
  nlohmann::ordered_json json = {{"Date", when}, {"Poll", poll}};
  if (!result.failure.empty()) {
    json["ErrorMes"] = result.failure;
  } else {
    AddPollFields(json, result.data);
  }
  return JsonLine(json);
}

}  // namespace vesk::cli
