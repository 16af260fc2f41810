// The poll loop: starting polls and presenting their results.
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <exception>

#include "acquisition/gui/readings_panel.h"
#include "acquisition/readings_text.h"
#include "app/main_window.h"
#include "app/sound_player.h"
#include "common/event_log.h"
#include "common/number_text.h"
#include "device/gui/actions_group.h"
#include "device/gui/cooling_page.h"
#include "device/gui/heating_group.h"
#include "device/gui/setup_page.h"
#include "lens/gui/lens_advanced_page.h"
#include "lens/gui/lens_basic_page.h"
#include "plots/gui/plot_options_group.h"
#include "plots/gui/wind_speed_page.h"
#include "station/poll_result.h"
#include "station/station.h"
#include "station/station_session.h"

namespace vesk {

// The wind-speed correction and its factor text are read from the wind page again on every poll,
// so an edit there applies to the next poll.
void TMAINForm::PollDevice(bool wait) {
  session_->Poll(wait, TabSheetWind->CorrectWindSpeed(), TabSheetWind->FactorText());
}

// Timer polls pass false for wait.
void TMAINForm::TimerGetPeriodicDataTimer() {
  PollDevice(false);
}

// Changing the speed resets the poll counters before the new period applies, so the counts
// describe a single speed.
void TMAINForm::CheckBoxFastSpeedClick() {
  station().ResetPollCounters();
  ApplyPollPeriod();
}

// Fast mode polls every 1000 ms and normal mode every 10000 ms. The session is told the interval
// read back from the timer, so the two always agree.
void TMAINForm::ApplyPollPeriod() {
  TimerGetPeriodicData->setInterval(TabSheetConfig->actionsGroup()->FastSpeed() ? 1000 : 10000);
  session_->SetPollPeriod(std::chrono::milliseconds(TimerGetPeriodicData->interval()));
}

// The player is made on the first failure and then reused; it is a child of the window. The sound
// file is looked up in the program folder.
void TMAINForm::PlaySoundFile(const std::string& name) {
  if (!failureSound_) {
    failureSound_ = new SoundPlayer(this);
    failureSound_->setObjectName(QStringLiteral("failureSound"));
  }
  failureSound_->Play(ChemExec / name);
}

// Shows the totals as, for example, "120 / failed=3".
void TMAINForm::ShowPollCounters() {
  StatusPanels[3]->setText(QString::fromStdString(
      FormatText("%u / failed=%u", station().NbPools(), station().NbPoolsFailed())));
}

// A failed poll plays the optional sound, blanks the readings, logs the failure and updates the
// counters. An exception instead only blanks and logs, leaving the counters as they were.
void TMAINForm::PollApplied(const PollResult& result) {
  try {
    if (result.Succeeded()) {
      ApplySuccess(result.data);
    } else {
      if (TabSheetConfig->actionsGroup()->FailureSound()) {
        PlaySoundFile("narf.wav");
      }
      ResetReadings();
      WriteLog("RS232 Link Error -> " + result.failure);
      ShowPollCounters();
    }
  } catch (const std::exception& e) {
    ResetReadings();
    WriteLog(std::string("Exception, Error -> ") + e.what());
  }
}

// The cooling page, the inside humidity and the lens pages are updated only when the identity says
// the model has them. For the lens, basic texts go to the basic page and anything else goes to the
// advanced one.
void TMAINForm::ApplySuccess(const TDataOUT& out) {
  const HeatingState& heating = station().Heating();
  const IdentityState& identity = station().Identity();
  GroupBoxDisplays->ShowHeating(heating.gHeaterON, heating.gAutoTempRH_Heat,
                                heating.gPowerHeaterLevel);
  TabSheetConfig->heatingGroup()->ShowPowerLevel(heating.gPowerHeaterLevel);
  TabSheetConfig->actionsGroup()->SyncHeatingControls(heating.gAutoTempRH_Heat, heating.gHeaterON);

  const ReadingsTexts texts = FormatReadings(out.infosRec);
  GroupBoxDisplays->ShowReadings(texts);
  if (identity.DisplayTempHot) {
    TabSheetCCDCool->ShowReadings(texts, out);
  }
  secondaryReadings->ShowReadings(texts, identity.DisplayTempHot, identity.DisplayRH_int,
                                  ShowsPressureAndWind(identity.TypeCam));
  if (identity.DisplayRH_int) {
    TabSheetCCDCool->ShowInsideHumidity(texts);
  }
  if (identity.DriveEFlens_intf) {
    const LensPoll& lens = station().LastLensPoll();
    if (lens.texts.basic) {
      TabSheetIrisFocus->ShowLens(*lens.texts.basic);
    } else {
      TabSheetIrisFocusAdv->ShowLens(lens);
    }
  }

  RefreshPlots(identity.DisplayRH_int, identity.DisplayTempHot);
  // While translation is locked, the time window follows the clock after every successful poll.
  if (GroupBoxPlotOptions->LockTranslate()) {
    SetTimeWindow();
  }
  ShowPollCounters();
}

// The same placeholder texts go to all three reading displays.
void TMAINForm::ResetReadings() {
  const ReadingsTexts texts = PlaceholderReadings();
  GroupBoxDisplays->ResetReadings(texts);
  TabSheetCCDCool->ResetReadings(texts);
  secondaryReadings->ResetReadings(texts);
}

}  // namespace vesk
