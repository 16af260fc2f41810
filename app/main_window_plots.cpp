// The charts: their wiring and start, the shared time window, the series and the images.
#include <QLabel>

#include "acquisition/gui/readings_panel.h"
#include "acquisition/model_type.h"
#include "app/connection_bar.h"
#include "app/main_window.h"
#include "app/posting_controller.h"
#include "common/datetime.h"
#include "plots/external_ip.h"
#include "plots/gui/chart_page.h"
#include "plots/gui/chart_set.h"
#include "plots/gui/plot_options_group.h"
#include "plots/gui/wind_speed_page.h"
#include "posting/upload_job.h"
#include "settings/settings_file.h"
#include "station/station.h"

namespace vesk {

// Builds one ChartSet from five chart widgets, in this order: volts, RH, weather module, wind and
// wind direction. Each change it reports is written through settings(), which returns null before
// the start has read the file and after the close, so changes made at those times are dropped
// rather than written.
void TMAINForm::WireCharts() {
  charts_ = std::make_unique<ChartSet>(std::array<QCustomPlot*, kChartCount>{
      TabSheetVolts->chart(), TabSheetRH->chart(), TabSheetWeatherModule->chart(),
      TabSheetWind->chart(), TabSheetWindir->chart()});
  // The chart set's time window is stored only while the settings are open. The same guard covers
  // the Y bounds and the whole-window option below.
  charts_->OnTimeWindowSet([this](const TTimeWindowSetting& window) {
    if (TSettingsFile* store = settings()) {
      store->WriteTimeWindow(window);
    }
  });
  // The three callbacks are called each time they are needed, not once here. They supply the
  // images folder, the IP echo address (read fresh from the settings file, falling back to
  // kDefaultIpEchoUrl) and the current temperature text used as a caption.
  charts_->SetImageSource({[this] { return ChemIMG; },
                           [this] { return FileIni.Read().ReadIpEchoUrl(kDefaultIpEchoUrl); },
                           [this] { return GroupBoxDisplays->TemperatureText(); }});
  GroupBoxPlotOptions->Attach(*charts_);
  TabSheetWind->Attach(*charts_);
  charts_->OnColumnsChanged([this](const TSeriesFlags& flags) { ShowSeries(flags); });
  connect(GroupBoxPlotOptions, &PlotOptionsGroup::yBoundsApplied, this,
          [this](TValueAxis axis, double min, double max) {
            if (TSettingsFile* store = settings()) {
              store->WriteYBounds(axis, min, max);
            }
          });
  connect(GroupBoxPlotOptions, &PlotOptionsGroup::wholeWindowChanged, this, [this](bool on) {
    if (TSettingsFile* store = settings()) {
      store->WriteWholeWindow(on);
    }
  });
  // A refresh asked for from the plot options uses the board's current RH-inside and
  // hot-temperature flags, so the series shown match the connected model.
  connect(GroupBoxPlotOptions, &PlotOptionsGroup::refreshPlotsRequested, this, [this] {
    const IdentityState& identity = station().Identity();
    RefreshPlots(identity.DisplayRH_int, identity.DisplayTempHot);
  });
  // The cursor readout from each of the five charts goes to the same status panel, index 1.
  const auto showReadout = [this](const QString& text) { StatusPanels[1]->setText(text); };
  for (ChartPage* page : {TabSheetVolts, TabSheetRH, TabSheetWeatherModule, TabSheetWindir}) {
    connect(page, &ChartPage::cursorReadout, this, showReadout);
  }
  connect(TabSheetWind, &WindSpeedPage::cursorReadout, this, showReadout);
}

// The stored window is applied and shown, then anchored to now. After that every time format is
// replaced by kStartTimeFormat and shown again, so the stored formats never last past the start.
void TMAINForm::StartCharts(const TSettingsSnapshot& stored) {
  GroupBoxPlotOptions->StartWholeWindow(stored.ReadWholeWindow());
  TTimeWindow& window = charts_->timeWindow();
  window.Use(stored.ReadTimeWindow());
  charts_->ShowTimeFormats();
  SetTimeWindow();
  // Every time axis then shows hours and minutes, whatever was read.
  window.SetAllFormats(kStartTimeFormat);
  charts_->ShowTimeFormats();
}

void TMAINForm::SetTimeWindow() {
  charts_->SetTimeWindow(Now());
}

// Whether the weather-module series are shown comes from the board's TypeCam, not from the
// callers.
void TMAINForm::RefreshPlots(bool displayRHInt, bool displayTempHot) {
  ShowSeries({displayRHInt, displayTempHot, HasWeatherModule(station().Identity().TypeCam),
              GroupBoxPlotOptions->WholeWindow()});
}

// Status panel 2 changes only when RefreshPlots returns a text; otherwise it keeps its previous
// data count.
void TMAINForm::ShowSeries(const TSeriesFlags& flags) {
  if (const auto text = charts_->RefreshPlots(station().Datas(), flags)) {
    StatusPanels[2]->setText(QString::fromStdString(*text));
  }
}

// The controller is given getters rather than values, so it sees the settings store as it is at
// each call, which may be null.
void TMAINForm::BuildPosting() {
  posting_ = new PostingController(
      *TabSheetFTP, ChemExec,
      {this, charts_.get(), [this] { return settings(); }, [this] { return ChemIMG; },
       [this](const std::string& address) { return SavePostingImages(address); }});
}

// Both paths are in the images folder, and the returned paths are in the order the charts are
// saved: temperature first, then humidity.
std::vector<std::filesystem::path> TMAINForm::SavePostingImages(const std::string& address) {
  std::vector<std::filesystem::path> files = {ChemIMG / kTempImage, ChemIMG / kRHImage};
  charts_->SaveChartImage(ChartKind::Temperatures, files[0], 100, address);
  charts_->SaveChartImage(ChartKind::RelativeHumidity, files[1], 100, address);
  return files;
}

// Writes to FileIni directly, without the settings() guard. The closing paths check settingsOpen_
// before calling it.
void TMAINForm::SaveSettings() {
  TSavedSettings saved;
  saved.comNum = PanelCOM->ComNumG();
  saved.temp = GroupBoxPlotOptions->Scale(TValueAxis::Temp);
  saved.rh = GroupBoxPlotOptions->Scale(TValueAxis::RH);
  saved.autostart = PanelCOM->AutoStart();
  saved.ftp = posting_->account();
  saved.humiditySensorGain = station().Humidity().HumiditySensorGain;
  saved.humiditySensorOffset = station().Humidity().HumiditySensorOffset;
  FileIni.SaveSettings(saved);
}

}  // namespace vesk
