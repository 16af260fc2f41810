/*
 * Builds and runs the main window around a StationSession that the constructor makes before
 * anything else. The window holds the connection bar, the readings and plot-options panel, the
 * tabbed pages, a four-panel status bar, the tray icon and three timers. Session jobs run on the
 * main thread in queued slices of about 8 ms. Log lines from any thread also reach the log view
 * through queued calls. Most signals reach their handlers wrapped in Guarded. ShowCOM collapses
 * the window to the connection bar and ShowPanel expands it to its full fixed height. Closing
 * calls FormClose, and the destructor detaches the log, calls FormClose and destroys the session
 * before the pages.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

#include <QVBoxLayout>
#include <chrono>

#include <algorithm>

#include "acquisition/gui/readings_panel.h"
#include "app/connection_bar.h"
#include "app/log_view.h"
#include "app/session_events.h"
#include "common/event_log.h"
#include "device/gui/actions_group.h"
#include "device/gui/cooling_page.h"
#include "device/gui/heating_group.h"
#include "device/gui/identity_group.h"
#include "device/gui/setup_page.h"
#include "lens/gui/lens_advanced_page.h"
#include "lens/gui/lens_basic_page.h"
#include "link/com_obj_rs232.h"
#include "plots/gui/chart_page.h"
#include "plots/gui/chart_set.h"
#include "plots/gui/plot_options_group.h"
#include "plots/gui/wind_speed_page.h"
#include "posting/gui/posting_page.h"
#include "settings/gui/observatory_group.h"
#include "settings/settings_file.h"
#include "station/reconnection.h"
#include "station/station.h"
#include "station/station_session.h"
#include "weather/gui/weather_debug_page.h"
#include "widgets/gui/guarded.h"

namespace vesk {
// The folder given by main is kept as ChemExec and is also the base for the settings file and the
// session.
TMAINForm::TMAINForm(std::filesystem::path programFolder, QWidget* parent)
    : QMainWindow(parent), ChemExec(std::move(programFolder)), FileIni(ChemExec) {
  // The session exists from the first moment, so the close, session-end and power paths
  // always have a history to save, whichever step of the start failed. Its settings come
  // with the start sequence.
  StationSession::Options options;
  options.attemptsOffThread = true;  // a silent port never freezes the window
  // The session starts with default StationSettings. The callback is how it asks for its queue to
  // be run, and the window itself is its observer.
  session_ = std::make_unique<StationSession>(
      ChemExec, StationSettings{},
      [this] {
        // The session's jobs (a poll's result, the web page's requests) run on the main
        // thread, a slice at a time so that the timers, the poll's first, get their turn
        // between slices; dropped if the window is gone.
        QMetaObject::invokeMethod(
            this,
            [this] {
              // The budget is measured from this slice's own start: the predicate given to
              // RunQueued turns true once 8 ms have passed.
              const auto start = std::chrono::steady_clock::now();
              session_->RunQueued([start] {
                return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(8);
              });
            },
            Qt::QueuedConnection);
      },
      static_cast<StationObserver&>(*this), options);
  // BuildWindow's pages take station(), which is why the session is made before it.
  BuildWindow();
  // Set after BuildWindow, since the presenter writes into the setup page's heating group.
  station().SetThresholdsPresenter([this](const HeatingThresholdTexts& texts) {
    TabSheetConfig->heatingGroup()->ShowThresholds(texts);
  });
  BuildTray();
  // Every log line reaches the view once, in file order, from whichever thread wrote it:
  // queued even from the main thread, so a worker's earlier line is never overtaken.
  SetLogHandOver([this](const std::string& line) {
    // Converted on the writing thread and copied into the queued call, so the text outlives the
    // caller's string.
    const QString text = QString::fromStdString(line);
    QMetaObject::invokeMethod(
        this, [this, text] { AddLogLine(text); }, Qt::QueuedConnection);
  });
  WireControls();
  BuildPosting();
  // Centred for its expanded height, so connecting does not push it off the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The expanded height is the bar, the setup panel, the graph panel and the status bar added
    // up. The window is moved so that this full size is centred in the available screen area.
    const int expanded =
        ConnectionBar::kHeight + kPanelPlotSetupHeight + kPanelGraphicHeight + kStatusBarHeight;
    move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, expanded / 2));
  }
  // Session-end and power notices reach EndSessionQuery and WMPowerBroadcast through Guarded, and
  // the power code is passed on.
  sessionEvents_ = std::make_unique<SessionEvents>(
      [this] { Guarded(this, [this] { EndSessionQuery(); }); },
      [this](int code) { Guarded(this, [this, code] { WMPowerBroadcast(code); }); });
  // Called last, once the pages, tray, wiring and session-event handling all exist.
  FormCreate();
}

TMAINForm::~TMAINForm() {
  // Removed first, so no line logged during FormClose queues a call on a window being destroyed.
  SetLogHandOver(nullptr);
  FormClose();
  // The station's polls end before the pages they are presented on go.
  session_.reset();
}

Station& TMAINForm::station() {
  return session_->station();
}

void TMAINForm::BuildWindow() {
  setObjectName(QStringLiteral("MAINForm"));
  QFont font = QApplication::font();
  // Point size 8 for the whole window; child widgets inherit it.
  font.setPointSize(8);
  setFont(font);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  PanelCOM = new ConnectionBar(central);
  column->addWidget(PanelCOM);

  PanelPlotSetup = new QWidget(central);
  PanelPlotSetup->setObjectName(QStringLiteral("PanelPlotSetup"));
  PanelPlotSetup->setFixedHeight(kPanelPlotSetupHeight);
  auto* setupRow = new QHBoxLayout(PanelPlotSetup);
  setupRow->setContentsMargins(6, 2, 6, 4);
  GroupBoxDisplays = new ReadingsPanel(PanelPlotSetup);
  GroupBoxPlotOptions = new PlotOptionsGroup(PanelPlotSetup);
  secondaryReadings = new SecondaryReadings;
  GroupBoxPlotOptions->PlaceReadings(secondaryReadings);
  setupRow->addWidget(GroupBoxDisplays, 2);
  setupRow->addWidget(GroupBoxPlotOptions, 5);
  column->addWidget(PanelPlotSetup);

  PanelGraphic = new QWidget(central);
  PanelGraphic->setObjectName(QStringLiteral("PanelGraphic"));
  auto* graphic = new QVBoxLayout(PanelGraphic);
  graphic->setContentsMargins(2, 2, 2, 2);
  PageControl = new QTabWidget(PanelGraphic);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  graphic->addWidget(PageControl);
  column->addWidget(PanelGraphic, 1);

  RichEdit = new LogView();
  TabSheetVolts = new ChartPage(ChartKind::Temperatures, PageControl);
  TabSheetRH = new ChartPage(ChartKind::RelativeHumidity, PageControl);
  TabSheetConfig = new SetupPage(station(), RichEdit, PageControl);
  // Built on the settings file and placed inside the setup page by PlaceObservatory.
  GroupBoxObservatory = new ObservatoryGroup(FileIni);
  TabSheetConfig->PlaceObservatory(GroupBoxObservatory);
  TabSheetFTP = new PostingPage(PageControl);
  TabSheetCCDCool = new CoolingPage(station(), PageControl);
  TabSheetIrisFocus = new LensBasicPage(station(), PageControl);
  TabSheetWeatherModule = new ChartPage(ChartKind::Pressure, PageControl);
  TabSheetWind = new WindSpeedPage(PageControl);
  TabSheetWindir = new ChartPage(ChartKind::WindData, PageControl);
  TabSheetDebugWeatherExt = new WeatherDebugPage(station(), PageControl);
  TabSheetIrisFocusAdv = new LensAdvancedPage(station(), PageControl);
  // HidePage and ShowPage find tabs by widget, so the order in which they are added only sets
  // their place on screen.
  PageControl->addTab(TabSheetVolts, TabSheetVolts->caption());
  PageControl->addTab(TabSheetRH, TabSheetRH->caption());
  PageControl->addTab(TabSheetConfig, SetupPage::caption());
  PageControl->addTab(TabSheetFTP, PostingPage::caption());
  PageControl->addTab(TabSheetCCDCool, CoolingPage::caption());
  PageControl->addTab(TabSheetIrisFocus, LensBasicPage::caption());
  PageControl->addTab(TabSheetWeatherModule, TabSheetWeatherModule->caption());
  PageControl->addTab(TabSheetWind, WindSpeedPage::caption());
  PageControl->addTab(TabSheetWindir, TabSheetWindir->caption());
  PageControl->addTab(TabSheetDebugWeatherExt, WeatherDebugPage::caption());
  PageControl->addTab(TabSheetIrisFocusAdv, LensAdvancedPage::caption());

  // Widths in pixels of the four status panels; only the last is given stretch 1.
  static const int kPanelWidths[4] = {180, 225, 250, 50};
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setSizeGripEnabled(false);
  statusBar()->setFixedHeight(kStatusBarHeight + 4);
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i] = new QLabel(statusBar());
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setFixedWidth(kPanelWidths[i]);
    StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
    statusBar()->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
  }
  // The counters need more than their nominal 50 pixels once polls add up.
  StatusPanels[3]->setMinimumWidth(50);
  StatusPanels[3]->setMaximumWidth(QWIDGETSIZE_MAX);

  setCentralWidget(central);
  // The width is fixed here; ShowCOM and ShowPanel fix the height, so the operator cannot resize
  // the window.
  setFixedWidth(kClientWidth);

  const auto makeTimer = [this](const char* name, int interval) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
  };
  // The intervals are in milliseconds: 5 s between periodic polls and 15 min between periodic
  // saves. The reconnection timer takes Reconnection::kRetryPeriod's count as its interval. None
  // of the timers is started here.
  TimerGetPeriodicData = makeTimer("TimerGetPeriodicData", 5000);
  TimerSavPeriodic = makeTimer("TimerSavPeriodic", 900000);
  TimerReconnect =
      makeTimer("TimerReconnect", static_cast<int>(Reconnection::kRetryPeriod.count()));
}

void TMAINForm::BuildTray() {
  // Two actions: Show restores the windows, and Exit logs and closes the main window.
  PopupMenuTray = new QMenu(this);
  PopupMenuTray->setObjectName(QStringLiteral("PopupMenuTray"));
  QAction* Montrer1 = PopupMenuTray->addAction(QStringLiteral("Show"));
  Montrer1->setObjectName(QStringLiteral("Montrer1"));
  QAction* Sortir1 = PopupMenuTray->addAction(QStringLiteral("Exit"));
  Sortir1->setObjectName(QStringLiteral("Sortir1"));
  connect(Montrer1, &QAction::triggered, this,
          [this] { Guarded(this, [this] { RestoreFromTray(); }); });
  connect(Sortir1, &QAction::triggered, this,
          [this] { Guarded(this, [this] { Sortir1Click(); }); });

  TrayIcon = new QSystemTrayIcon(this);
  TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  TrayIcon->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
  TrayIcon->setToolTip(QStringLiteral("Température et humidité"));
  TrayIcon->setContextMenu(PopupMenuTray);
  connect(TrayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a single or double click restores the window; a context request is left to the
            // tray menu.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
              TrayIconClick();
            }
          });
  // Without a system tray the icon stays hidden, and ApplicationEventsMinimize then never hides
  // the window.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    TrayIcon->show();
  }
}

void TMAINForm::WireControls() {
  connect(PanelCOM, &ConnectionBar::deviceChosen, this, [this](const QString& device) {
    // Written to the settings only when settings() gives a file; the session gets the device in
    // every case.
    if (TSettingsFile* store = settings()) {
      // A file that refuses it leaves the choice to this run; the log tells why.
      store->WriteComDevice(device.toStdString());
    }
    session_->SetDevice(device.toStdString());
  });
  connect(GroupBoxObservatory, &ObservatoryGroup::applied, this,
          [this](const TAlpacaSettings& alpaca, const TMqttSettings& mqtt, bool alpacaChanged,
                 bool mqttChanged) {
            Guarded(this, [&] { ApplyObservatory(alpaca, mqtt, alpacaChanged, mqttChanged); });
          });
  connect(PanelCOM, &ConnectionBar::connectClicked, this,
          [this] { Guarded(this, [this] { ButtonConnectClick(); }); });
  connect(PanelCOM, &ConnectionBar::exportDataClicked, this,
          [this] { Guarded(this, [this] { ButtonExportDataClick(); }); });
  connect(PanelCOM, &ConnectionBar::bin2CsvClicked, this,
          [this] { Guarded(this, [this] { ButtonBin2CSVClick(); }); });
  connect(TabSheetConfig->actionsGroup(), &ActionsGroup::fastSpeedClicked, this,
          [this] { Guarded(this, [this] { CheckBoxFastSpeedClick(); }); });
  // The settings orders show the board's new state with a poll that waits.
  const auto pollNow = [this] { Guarded(this, [this] { PollDevice(true); }); };
  connect(TabSheetConfig->heatingGroup(), &HeatingThresholdsGroup::pollRequested, this, pollNow);
  connect(TabSheetConfig->actionsGroup(), &ActionsGroup::pollRequested, this, pollNow);
  connect(TabSheetCCDCool, &CoolingPage::pollRequested, this, pollNow);
  IdentityGroup* GroupBoxV3 = TabSheetConfig->identityGroup();
  connect(GroupBoxV3, &IdentityGroup::connectClickRequested, this,
          [this] { Guarded(this, [this] { ButtonConnectClick(); }); });
  connect(GroupBoxV3, &IdentityGroup::programEndRequested, this,
          [this] { Guarded(this, [this] { EndAfterBootloader(); }); });
  // One focus count for both lens pages: the newer page's position field follows the older's.
  connect(TabSheetIrisFocus, &LensBasicPage::focusSent, TabSheetIrisFocusAdv,
          &LensAdvancedPage::ShowAbsolFocus);
  // None of the timers is started here.
  connect(TimerGetPeriodicData, &QTimer::timeout, this,
          [this] { Guarded(this, [this] { TimerGetPeriodicDataTimer(); }); });
  connect(TimerSavPeriodic, &QTimer::timeout, this,
          [this] { Guarded(this, [this] { TimerSavPeriodicTimer(); }); });
  WireCharts();
  connect(TimerReconnect, &QTimer::timeout, this,
          [this] { Guarded(this, [this] { TimerReconnectTimer(); }); });
}

void TMAINForm::ShowCOM() {
  PanelPlotSetup->hide();
  PanelGraphic->hide();
  statusBar()->hide();
  // The height becomes that of the bar alone, so the hidden panels leave no empty space.
  setFixedHeight(PanelCOM->height());
}

void TMAINForm::ShowPanel() {
  PanelPlotSetup->show();
  PanelGraphic->show();
  statusBar()->show();
  // PanelGraphic's height is fixed first so that the sum below matches what is laid out.
  PanelGraphic->setFixedHeight(kPanelGraphicHeight);
  setFixedHeight(PanelCOM->height() + PanelPlotSetup->height() + kPanelGraphicHeight +
                 statusBar()->height());
}

void TMAINForm::DisableSetupCOM() {
  // Shows "- DISCONNECT -" and locks the port choice; EnableSetupCOM does the opposite.
  PanelCOM->ShowConnected(true);
}

void TMAINForm::EnableSetupCOM() {
  PanelCOM->ShowConnected(false);
}

void TMAINForm::AddLogLine(const QString& line) {
  RichEdit->AddLogLine(line);
}

void TMAINForm::HidePage(QWidget* page) {
  PageControl->setTabVisible(PageControl->indexOf(page), false);
}

void TMAINForm::ShowPage(QWidget* page) {
  PageControl->setTabVisible(PageControl->indexOf(page), true);
}

void TMAINForm::TrayIconClick() {
  RestoreFromTray();
}

void TMAINForm::RestoreFromTray() {
  // Every window of the program, from the last to the first (menus and tips are no windows).
  const QWidgetList windows = QApplication::topLevelWidgets();
  // The other windows are shown before this one, so showing, raising and activating the main
  // window last leaves it in front.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const Qt::WindowType type = (*it)->windowType();
    if ((type == Qt::Window || type == Qt::Dialog) && *it != this) {
      (*it)->show();
    }
  }
  show();
  // Clears only the minimised flag and adds active, so a maximised window stays maximised.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  raise();
  activateWindow();
}

void TMAINForm::ApplicationEventsMinimize() {
  // Hidden to the tray only when there is one: a window hidden without it could not return.
  if (QSystemTrayIcon::isSystemTrayAvailable() && TrayIcon->isVisible()) {
    // Queued, so the hide runs after the state-change event has been handled.
    QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
  }
}

void TMAINForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only a change into the minimised state leads to hiding; a restore does not.
  if (event->type() == QEvent::WindowStateChange && isMinimized()) {
    ApplicationEventsMinimize();
  }
}

bool TMAINForm::FormCloseQuery() {
  // Closing is never refused.
  return true;
}

void TMAINForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  // Runs only on an accepted close; the destructor calls FormClose as well.
  FormClose();
  event->accept();
}

void TMAINForm::Sortir1Click() {
  // Logged before closing, so the log tells the tray's Exit apart from other closes.
  WriteLog("Exit by trayicon");
  close();
}

}  // namespace vesk
