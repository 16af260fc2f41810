/*
 * Copies the held setup and replaces only the fields the change gives, converted by
 * TemperatureThresholdWord, HumidityThresholdWord and PowerLevelByte; e.g. a change with only
 * power keeps both thresholds.
 */
#include "device/heating_change.h"

#include "device/threshold_values.h"

namespace vesk {

HeatingSetup MergeHeatingSetup(const HeatingSetup& held, const HeatingChange& change,
                               const HumidityConstants& humidity) {
  HeatingSetup setup = held;
  if (change.celsius) {
    setup.thresholds.gSeuil_Temp_asWord = TemperatureThresholdWord(*change.celsius);
  }
  if (change.percent) {
    setup.thresholds.gSeuil_RH_asWord = HumidityThresholdWord(*change.percent, humidity);
  }
  if (change.power) {
    setup.gPowerHeaterLevel = PowerLevelByte(*change.power);
  }
  // An absent automatic keeps the held mode.
  setup.gAutoTempRH_Heat = change.automatic.value_or(held.gAutoTempRH_Heat);
  return setup;
}

}  // namespace vesk
