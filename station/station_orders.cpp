// The station's orders that change the board's settings.
#include "common/event_log.h"
#include "device/bootloader_order.h"
#include "device/cooling_orders.h"
#include "device/heating_change.h"
#include "station/station.h"

namespace vesk {

// Keeps both threshold counts and marks the read-back done, so ChangeHeating and SetAutoHeating
// stop reading the board first. The presenter is optional; the log line is always written.
HeatingThresholds Station::GetCurrentSetup() {
  const HeatingThresholds thresholds = GetConfig(Link());
  heating_.gSeuil_Temp_asWord = thresholds.gSeuil_Temp_asWord;
  heating_.gSeuil_RH_asWord = thresholds.gSeuil_RH_asWord;
  thresholdsReadBack_ = true;
  const HeatingThresholdTexts texts = FormatThresholds(thresholds, humidity_);
  if (thresholdsPresenter_) {
    thresholdsPresenter_(texts);
  }
  WriteLog(texts.logLine);
  return thresholds;
}

// Sends the values held in heating_, not arguments, so callers must update heating_ before
// calling.
void Station::SetConfig() {
  const HeatingSetup setup{{heating_.gSeuil_Temp_asWord, heating_.gSeuil_RH_asWord},
                           heating_.gAutoTempRH_Heat,
                           heating_.gPowerHeaterLevel};
  vesk::SetConfig(Link(), setup);
  WriteLog(SetConfigLogLine(setup));
}

// Values are held before sending, so a refusal still leaves them held. The read-back then shows
// what the board actually stored.
void Station::UpdateSetup(const HeatingSetup& setup) {
  heating_.gPowerHeaterLevel = setup.gPowerHeaterLevel;
  heating_.gSeuil_Temp_asWord = setup.thresholds.gSeuil_Temp_asWord;
  heating_.gSeuil_RH_asWord = setup.thresholds.gSeuil_RH_asWord;
  heating_.gAutoTempRH_Heat = setup.gAutoTempRH_Heat;
  SetConfig();
  GetCurrentSetup();
}

void Station::ChangeHeating(const HeatingChange& change) {
  // The thresholds not given are the board's own, read first when none was read since the
  // connection (the counts held before are zeros).
  if ((!change.celsius || !change.percent) && !thresholdsReadBack_) {
    GetCurrentSetup();
  }
  const HeatingSetup held{{heating_.gSeuil_Temp_asWord, heating_.gSeuil_RH_asWord},
                          heating_.gAutoTempRH_Heat,
                          heating_.gPowerHeaterLevel};
  UpdateSetup(MergeHeatingSetup(held, change, humidity_));
}

void Station::SetAutoHeating(bool on) {
  heating_.gAutoTempRH_Heat = on;
  // GetCurrentSetup only replaces the thresholds, so the automatic flag set above survives and is
  // written with them.
  if (!thresholdsReadBack_) {
    GetCurrentSetup();
  }
  SetConfig();
}

std::uint8_t Station::EnableHeater(std::uint8_t on) {
  // The board's automatic flag comes back and is logged alongside the order.
  const std::uint8_t answer = vesk::EnableHeater(Link(), on);
  WriteLog(EnableHeaterLogLine(on, answer));
  return answer;
}

void Station::SetManualCooler(bool on) {
  vesk::SetManualCooler(Link(), on);
}

void Station::SetAutoCooler(bool on) {
  vesk::SetAutoCooler(Link(), on);
}

IdentityAnswer Station::SetTypeAndSerial(std::uint8_t type, std::uint32_t serial) {
  return vesk::SetTypeAndSerial(Link(), type, serial);
}

void Station::SetBootloaderMode() {
  vesk::SetBootloaderMode(Link());
}

}  // namespace vesk
