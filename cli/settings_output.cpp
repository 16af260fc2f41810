/*
 * Turns the board's heating, forced-heater and cooling settings into text lines or one-line JSON
 * objects for the command-line commands. Each text form is built from TextLine rows and each JSON
 * form from a single JsonLine. The heating thresholds come as raw counts and are converted with
 * the humidity constants; the JSON keeps the raw counts beside the converted values.
 */
#include "cli/settings_output.h"

#include <nlohmann/json.hpp>

#include "acquisition/readings_text.h"
#include "cli/device_output.h"
#include "cli/json_line.h"
#include "common/datetime.h"
#include "common/number_text.h"
#include "device/heating_orders.h"

namespace vesk::cli {
namespace {

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

const char* OnOff(bool value) {
  return value ? "on" : "off";
}

// The cooling texts come from local, default-built state objects and the current time, so nothing
// carries over between calls; the text and JSON forms both go through it.
CoolingTexts CoolingOf(const TDataOUT& data) {
  TstateCoolCCD state;
  TstateCoolCCD previous;
  return PresentCooling(data.StatusCooler, Now(), state, previous);
}

}  // namespace

std::string HeatingText(const HeatingState& heating, const HumidityConstants& humidity) {
  const HeatingThresholdTexts t =
      FormatThresholds({heating.gSeuil_Temp_asWord, heating.gSeuil_RH_asWord}, humidity);
  // Each threshold shows its converted value with the raw count in brackets, both texts made by
  // FormatThresholds.
  return TextLine("Temperature:", t.Label_TempSeuil + " (count " + t.Label_TempSeuilHint + ")") +
         TextLine("Humidity:", t.Label_RHSeuil + " (count " + t.Label_RHSeuilHint + ")") +
         TextLine("Power max:", FormatText("%d %%", heating.gPowerHeaterLevel)) +
         TextLine("Automatic:", YesNo(heating.gAutoTempRH_Heat)) +
         TextLine("Heater:", OnOff(heating.gHeaterON));
}

std::string HeatingJson(const HeatingState& heating, const HumidityConstants& humidity) {
  return JsonLine({{"TempSeuil", CountToCelsius(heating.gSeuil_Temp_asWord)},
                   {"gSeuil_Temp_asWord", heating.gSeuil_Temp_asWord},
                   {"RHSeuil", CountToHumidity(heating.gSeuil_RH_asWord, humidity)},
                   {"gSeuil_RH_asWord", heating.gSeuil_RH_asWord},
                   {"gPowerHeaterLevel", heating.gPowerHeaterLevel},
                   {"gAutoTempRH_Heat", heating.gAutoTempRH_Heat},
                   {"gHeaterON", heating.gHeaterON}});
}

std::string HeaterText(std::uint8_t on, std::uint8_t autoHeater) {
  // Any nonzero byte counts as set, for the forced heater and for the automatic flag alike.
  std::string text =
      TextLine("Forced heater:", OnOff(on != 0)) + TextLine("Automatic:", YesNo(autoHeater != 0));
  if (autoHeater != 0) {
    text += "(automatic heating is on: the board heats by its thresholds, not by this order)\n";
  }
  return text;
}

std::string HeaterJson(std::uint8_t on, std::uint8_t autoHeater) {
  // The JSON keeps the raw bytes rather than turning them into booleans.
  return JsonLine({{"on", on}, {"AutoHeater", autoHeater}});
}

std::string CoolingText(const TDataOUT& data) {
  const CoolingTexts cooling = CoolingOf(data);
  return TextLine("Cooling mode:", cooling.StaticTextModeCooling) +
         TextLine("Cooling:", cooling.StaticTextCoolingState);
}

std::string CoolingJson(const TDataOUT& data) {
  const CoolingTexts cooling = CoolingOf(data);
  return JsonLine({{"StatusCooler", data.StatusCooler},
                   {"StaticTextModeCooling", cooling.StaticTextModeCooling},
                   {"StaticTextCoolingState", cooling.StaticTextCoolingState}});
}

}  // namespace vesk::cli
