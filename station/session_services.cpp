/*
 * Links a station session to its observatory integrations and, when the web settings enable it, a
 * web page. RunningServices owns the metrics, the integrations and the optional web server. The
 * server reaches the station through StationForWeb, which queues the page's jobs on the session's
 * queue and sends its orders through the session's apply function. After each poll, and when the
 * link closes, LiveState builds a fresh snapshot that is published only once the server has a
 * nonzero port. Status text joins the integrations' text with the web status; a mutex guards that
 * status because listeners call in from the servers' threads.
 */
#include "station/session_services.h"

#include <mutex>
#include <optional>

#include "acquisition/model_type.h"
#include "acquisition/readings_text.h"
#include "acquisition/sensor_conversions.h"
#include "common/number_text.h"
#include "integrations/observatory_integrations.h"
#include "link/device_identity.h"
#include "plots/series_values.h"
#include "station/session_metrics.h"
#include "web/web_server.h"

namespace vesk {
namespace {

// The station as the web page reads it, on the session's thread.
class StationForWeb final : public WebStation {
 public:
  StationForWeb(Station& station, SessionQueue& queue, SessionServices::ApplyOrder apply,
                const SessionMetrics& metrics)
      : station_(station), queue_(queue), apply_(std::move(apply)), metrics_(metrics) {}

  // Post hands back TryPost's answer so the page can learn that a job was refused; Continue uses
  // Post, which gives no answer to check.
  bool Post(std::function<void()> job) override { return queue_.TryPost(std::move(job)); }
  void Continue(std::function<void()> job) override { queue_.Post(std::move(job)); }
  const TTinfosRec& History() const override { return station_.Datas(); }
  TSeriesFlags Flags() const override {
    const IdentityState& id = station_.Identity();
    // The flags are, in order: humidity display, hot temperature display and a weather module for
    // this model type; the last flag is always true.
    return {id.DisplayRH_int, id.DisplayTempHot, HasWeatherModule(id.TypeCam), true};
  }
  std::string Operate(const WebOperation& operation) override {
    // The order runs inside the session's apply function. The reply is built after that function
    // returns, from the operation alone, and does not report any answer from the board.
    apply_([&operation](Station& station) {
      using Kind = WebOperation::Kind;
      switch (operation.kind) {
        case Kind::Heater:
          // The page's boolean becomes the 1 or 0 that EnableHeater takes.
          station.EnableHeater(operation.on ? 1 : 0);
          break;
        case Kind::AutoHeat:
          station.SetAutoHeating(operation.on);
          break;
        case Kind::Thresholds:
          // The fourth member is value-initialized. When either threshold is missing,
          // ChangeHeating reads the board's values first.
          station.ChangeHeating({operation.celsius, operation.percent, operation.power, {}});
          break;
        case Kind::ManualCooling:
          station.SetManualCooler(operation.on);
          break;
        case Kind::AutoCooling:
          station.SetAutoCooler(operation.on);
          break;
        case Kind::Aperture:
          station.SetListAperture(operation.index);
          break;
        case Kind::Iris:
          // The index is narrowed to a byte, so 300 would send 44.
          station.CloseIris(true, static_cast<std::uint8_t>(operation.index));
          break;
        case Kind::Focus:
          // The focus step is planned from the lens's current AbsolFocus, which SendFocusOrder
          // then moves.
          station.SendFocusOrder(operation.PlanFocus(station.Lens().AbsolFocus));
          break;
      }
    });
    return "Done: " + operation.Text();
  }
  StationMetrics Metrics() const override { return metrics_.Gather(); }

 private:
  Station& station_;
  SessionQueue& queue_;
  const SessionServices::ApplyOrder apply_;
  const SessionMetrics& metrics_;
};

// What the window shows after a poll, for the live page.
WebLiveState LiveState(const Station& station, SessionState link, const TDataOUT* out) {
  const IdentityState& id = station.Identity();
  const HeatingState& heating = station.Heating();
  WebLiveState s;
  // The connection's own first poll comes before the station counts as connected: a reading
  // is the link's proof.
  s.connected = station.Connected() || link == SessionState::Reconnecting || out != nullptr;
  s.reconnecting = link == SessionState::Reconnecting;
  s.polled = out != nullptr;
  // The version is nonzero only after a version read, so the model and firmware texts stay at
  // their defaults until then.
  if (id.Version > 0) {
    s.model = ModelTypeOf(id.TypeCam, id.Version).label;
    s.firmware = " Ver. FIRM : " + FloatToText(id.Version);
  }
  s.serialNumber = id.SerialNumber;
  s.polls = station.NbPools();
  s.failedPolls = station.NbPoolsFailed();
  s.hasTempHot = id.DisplayTempHot;
  s.hasRHInt = id.DisplayRH_int;
  s.hasPressureAndWind = ShowsPressureAndWind(id.TypeCam);
  s.hasCooling =
      id.Version > 0 && ModelTypeOf(id.TypeCam, id.Version).cooling != CoolingKind::Hidden;
  s.hasLens = id.DriveEFlens_intf;
  s.heaterOn = heating.gHeaterON;
  s.autoHeat = heating.gAutoTempRH_Heat;
  s.powerLevel = heating.gPowerHeaterLevel;
  // Before a read-back, the held threshold counts are zeros, so they are not shown.
  if (station.ThresholdsReadBack()) {
    s.thresholdTemp = CountToCelsius(heating.gSeuil_Temp_asWord);
    s.thresholdRH = CountToHumidity(heating.gSeuil_RH_asWord, station.Humidity());
  }
  if (out == nullptr) {
    // With no reading, the placeholder text replaces the initial text once any poll, good or
    // failed, has been counted.
    s.readings =
        station.NbPools() + station.NbPoolsFailed() > 0 ? PlaceholderReadings() : InitialReadings();
    return s;
  }
  s.readings = FormatReadings(out->infosRec);
  if (s.hasCooling) {
    // The texts alone: the window keeps the automatic mode's own state.
    TstateCoolCCD state = out->StateCCDCool;
    TstateCoolCCD previous = state;
    const CoolingTexts cooling = PresentCooling(out->StatusCooler, Now(), state, previous);
    s.coolingMode = cooling.StaticTextModeCooling;
    s.coolingState = cooling.StaticTextCoolingState;
    s.fanOn = FanEnabled(*out);
  }
  if (s.hasLens) {
    s.lens = out->PresenceAF ? out->LensName : "No lens";
  }
  const TTinfosRec& history = station.Datas();
  // The newest record and its values come from the last history entry, so an empty history leaves
  // both unset.
  if (!history.empty()) {
    s.record = history.back();
    RecordValues(history, history.size() - 1, s.recordValues);
  }
  return s;
}

// Members are initialized in declaration order. This matters twice: log_ copies log before
// integrations_ moves it, and forWeb_ takes a reference to metrics_, which is built first.
class RunningServices final : public SessionServices {
 public:
  RunningServices(const StationSettings& settings, Line log, Line status, Station& station,
                  SessionQueue& queue, ApplyOrder apply, const SessionHealth& health)
      : enabled_(settings.alpaca.Enabled || settings.mqtt.Enabled || settings.web.Enabled),
        web_(settings.web),
        log_(log),
        status_(std::move(status)),
        station_(station),
        metrics_(station, health, {settings.alpaca.UnsafeHumidity, settings.alpaca.DewMargin}),
        forWeb_(station, queue, std::move(apply), metrics_),
        integrations_(settings.alpaca, settings.mqtt, Options(std::move(log))) {
    // The listener ignores the text it is given and recomputes the combined status.
    integrations_.SetStatusListener([this](const std::string&) { TellStatus(); });
    if (web_.Enabled) {
      // The server is only constructed here; StartWeb binds it during Start.
      webServer_.emplace(forWeb_, station.ChemExec(), settings.web);
    }
  }

  bool Enabled() const override { return enabled_; }
  void Start() override {
    integrations_.Start();
    if (webServer_) {
      StartWeb();
    }
  }
  void Stop() override {
    integrations_.Stop();
    // A nonzero port is taken to mean the server started.
    if (webServer_ && webServer_->Port() != 0) {
      webServer_->Stop();
      SetWebStatus("off");
    }
  }
  void SetPollPeriod(std::chrono::milliseconds period) override {
    metrics_.SetPollPeriod(period);
    integrations_.SetPollPeriod(period);
  }
  void PollEnded(const TDataOUT* out) override {
    metrics_.PollEnded(out);
    // Only successful polls reach the integrations; the web page is published for failed ones too.
    if (out != nullptr) {
      const IdentityState& id = station_.Identity();
      integrations_.PollArrived(
          {*out, id.TypeCam, id.Version, id.DisplayRH_int, id.DisplayTempHot, id.SerialNumber});
    }
    PublishWeb(out);
  }
  std::string StatusText() const override {
    if (!webServer_) {
      return integrations_.StatusText();
    }
    std::lock_guard lock(mutex_);
    return integrations_.StatusText() + " | Web: " + webStatus_;
  }
  void StateChanged(SessionState state) override {
    state_ = state;
    // The Connecting, Connected and Closing states are only recorded, for later snapshots.
    if (state == SessionState::Disconnected || state == SessionState::Reconnecting) {
      integrations_.LinkClosed();
      PublishWeb(nullptr);
    }
  }

 private:
  static IntegrationsOptions Options(Line log) {
    IntegrationsOptions options;
    options.log = std::move(log);
    return options;
  }

  void StartWeb() {
    // An empty optional means the server started; otherwise it holds the failure text.
    if (const auto failure = webServer_->Start(web_.Bind, web_.Port)) {
      log_("Web page not started: " + *failure);
      SetWebStatus("not running, " + *failure);
      return;
    }
    const std::string where = web_.Bind + ":" + std::to_string(webServer_->Port());
    log_("Web page served on " + where);
    SetWebStatus("served on " + where);
    // Publishing here gives the page a state before the first poll ends.
    PublishWeb(nullptr);
  }

  void PublishWeb(const TDataOUT* out) {
    if (!webServer_ || webServer_->Port() == 0) {
      return;
    }
    WebLiveState state = LiveState(station_, state_, out);
    // StatusText takes mutex_ itself, which is why PublishWeb holds no lock.
    state.integrations = StatusText();
    webServer_->Publish(state);
  }

  void SetWebStatus(const std::string& text) {
    {
      std::lock_guard lock(mutex_);
      webStatus_ = text;
    }
    // TellStatus runs after the lock is released, because it calls StatusText, which locks the
    // same non-recursive mutex again.
    TellStatus();
  }

  void TellStatus() {
    if (status_) {
      status_(StatusText());
    }
  }

  const bool enabled_;
  const TWebSettings web_;
  const Line log_;
  const Line status_;
  Station& station_;
  SessionState state_ = SessionState::Disconnected;
  SessionMetrics metrics_;
  StationForWeb forWeb_;
  mutable std::mutex mutex_;  // protects webStatus_
  std::string webStatus_ = "off";
  ObservatoryIntegrations integrations_;
  std::optional<WebServer> webServer_;
};

}  // namespace

std::unique_ptr<SessionServices> SessionServices::Make(const StationSettings& settings, Line log,
                                                       Line status, Station& station,
                                                       SessionQueue& queue, ApplyOrder apply,
                                                       const SessionHealth& health) {
  return std::make_unique<RunningServices>(settings, std::move(log), std::move(status), station,
                                           queue, std::move(apply), health);
}

}  // namespace vesk
