/*
 * An INDI weather driver for the board: it opens a StationSession on the connection's port and the
 * chosen program folder, and publishes each reading as weather parameters whose ranges the base
 * class judges into a safety status. All session work runs on INDI's event loop, through one timer
 * set to the session's next due time and a pipe the session writes to when it has queued jobs.
 * OpenSession and CloseSession, called by the SessionSerial connection, set up and tear down the
 * lock, the session, the timer and the pipe callback. While connected, the heating switches and
 * numbers send orders to the board and always show the board's state afterwards.
 */
#include "indi/vesk_weather.h"

#include <fcntl.h>
#include <libindi/indidevapi.h>
#include <libindi/indilogger.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <filesystem>

#include "acquisition/dew_point.h"
#include "acquisition/model_type.h"
#include "acquisition/sensor_conversions.h"
#include "common/event_log.h"
#include "common/exceptions.h"
#include "common/number_text.h"
#include "device/threshold_values.h"
#include "indi/driver_folder.h"
#include "indi/session_serial.h"
#include "integrations/observing_sensors.h"
#include "settings/settings_file.h"
#include "station/poll_result.h"
#include "station/station_settings.h"

namespace vesk::indi {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kHeatingTab[] = "Heating";
constexpr double kDefaultPeriod = 10;  // seconds, as the monitor polls

constexpr char kHumidity[] = "WEATHER_HUMIDITY";
constexpr double kHumidityWarning = 5;  // % of the range: within 4.5 %RH of a 90 % limit
constexpr char kAboveDewPoint[] = "WEATHER_DEW_MARGIN";
constexpr char kReadingAge[] = "WEATHER_READING_AGE";
// INDI's warning zone is a share of the OK range: 0.2 % of a range reaching 1000 degrees
// warns within about 2 degrees of the margin; the upper end is out of reach (a dry day gives
// about 120).
constexpr double kAboveDewPointMax = 1000;
constexpr double kAboveDewPointWarning = 0.2;
// The safety rule's age of a reading, in poll periods; a warning after two of them.
constexpr double kReadingAgeLimit = 3;
// The OK range is 0 to three periods, so 33.3 % of it is one period: with 10 s polls the range is
// 0–30 s and the warning starts at 20 s.
constexpr double kReadingAgeWarning = 100.0 / 3;

// The element named `element` of a client's new values, if it sent it.
const double* ValueOf(const char* element, double values[], char* names[], int n) {
  // The first element with that name wins; the pointer points into the caller's array and is valid
  // only during the call.
  for (int i = 0; i < n; ++i) {
    if (std::strcmp(names[i], element) == 0) {
      return &values[i];
    }
  }
  return nullptr;
}

}  // namespace

VeskWeather::VeskWeather() {
  setVersion(1, 0);
  // The connection is SessionSerial: INDI's port property, the session's own open.
  setWeatherConnection(CONNECTION_NONE);
  // Both ends non-blocking, so the session's write never stalls and OnWake's drain loop stops once
  // the pipe is empty; -1 marks a failed pipe, which OpenSession then refuses.
  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe_[0] = wakePipe_[1] = -1;
  }
}

// The session is closed first, which also removes the event loop's callback on the read end,
// before the descriptors are closed.
VeskWeather::~VeskWeather() {
  CloseSession();
  for (const int fd : wakePipe_) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
}

bool VeskWeather::initProperties() {
  INDI::Weather::initProperties();

  UpdatePeriodNP[0].setValue(kDefaultPeriod);

  addParameter("WEATHER_TEMPERATURE", "Temperature (C)", -30, 40, 15);
  // Until the first connection the humidity limit is limits_'s own starting value; OpenSession
  // replaces it from the settings.
  addParameter(kHumidity, "Humidity %", 0, limits_.UnsafeHumidity, kHumidityWarning);
  addParameter("WEATHER_DEWPOINT", "Dew point (C)", -40, 30, 15);
  // The observatory's safety rule as critical parameters, so the base class judges the
  // status: the humidity below the limit, the temperature the margin above the dew point (a
  // warning within 2 degrees of it), and a board that answers (a reading at most three
  // periods old, a warning after two). Their ranges follow the settings at each connection.
  addParameter(kAboveDewPoint, "Above the dew point (C)", limits_.DewMargin, kAboveDewPointMax,
               kAboveDewPointWarning);
  // Built from the default period; a period change or a connection rescales it through SetOkRange.
  addParameter(kReadingAge, "Reading age (s)", 0, kReadingAgeLimit * kDefaultPeriod,
               kReadingAgeWarning);
  setCriticalParameter(kReadingAge);
  setCriticalParameter(kHumidity);
  setCriticalParameter(kAboveDewPoint);

  // Only a default: ISGetProperties loads the saved folder over it.
  IUFillText(&FolderT[0], "PATH", "Folder", DefaultDriverFolder().string().c_str());
  IUFillTextVector(&FolderTP, FolderT, 1, getDeviceName(), "VESK_FOLDER", "Program folder",
                   OPTIONS_TAB, IP_RW, 60, IPS_IDLE);

  IUFillSwitch(&HeaterS[0], "ON", "On", ISS_OFF);
  IUFillSwitch(&HeaterS[1], "OFF", "Off", ISS_ON);
  IUFillSwitchVector(&HeaterSP, HeaterS, 2, getDeviceName(), "VESK_HEATER", "Heater", kHeatingTab,
                     IP_RW, ISR_1OFMANY, 60, IPS_IDLE);
  IUFillSwitch(&AutoHeatS[0], "ON", "On", ISS_OFF);
  IUFillSwitch(&AutoHeatS[1], "OFF", "Off", ISS_ON);
  IUFillSwitchVector(&AutoHeatSP, AutoHeatS, 2, getDeviceName(), "VESK_AUTO_HEATING",
                     "Automatic heating", kHeatingTab, IP_RW, ISR_1OFMANY, 60, IPS_IDLE);
  IUFillNumber(&HeatingN[0], "TEMP_THRESHOLD", "Temperature threshold (C)", "%.1f",
               kTemperatureThresholdRange.minimum, kTemperatureThresholdRange.maximum, 0.1, 0);
  IUFillNumber(&HeatingN[1], "RH_THRESHOLD", "Humidity threshold (%)", "%.1f",
               kHumidityThresholdRange.minimum, kHumidityThresholdRange.maximum, 0.1, 0);
  IUFillNumber(&HeatingN[2], "POWER", "Heater power (%)", "%.0f", kPowerLevelRange.minimum,
               kPowerLevelRange.maximum, 1, kPowerLevelRange.maximum);
  IUFillNumberVector(&HeatingNP, HeatingN, 3, getDeviceName(), "VESK_HEATING", "Heating setup",
                     kHeatingTab, IP_RW, 60, IPS_IDLE);

  // The connection's open and close run this driver's session code, so connecting and
  // disconnecting go through OpenSession and CloseSession.
  serial_ = new SessionSerial(
      this, [this](const std::string& path) { return OpenSession(path); },
      [this] { CloseSession(); });
  registerConnection(serial_);
  addAuxControls();
  return true;
}

// The folder is defined and loaded even without a connection, so it is known before OpenSession
// reads it.
void VeskWeather::ISGetProperties(const char* dev) {
  INDI::Weather::ISGetProperties(dev);
  defineProperty(&FolderTP);
  loadConfig(true, FolderTP.name);
}

bool VeskWeather::updateProperties() {
  INDI::Weather::updateProperties();
  if (isConnected()) {
    defineProperty(&HeaterSP);
    defineProperty(&AutoHeatSP);
    defineProperty(&HeatingNP);
    // Filled from the board's state, so a client never sees the zero values set in initProperties.
    PublishHeating(true);
  } else {
    deleteProperty(HeaterSP.name);
    deleteProperty(AutoHeatSP.name);
    deleteProperty(HeatingNP.name);
  }
  return true;
}

bool VeskWeather::saveConfigItems(FILE* fp) {
  INDI::Weather::saveConfigItems(fp);
  IUSaveConfigText(fp, &FolderTP);
  return true;
}

bool VeskWeather::ISNewText(const char* dev, const char* name, char* texts[], char* names[],
                            int n) {
  if (dev != nullptr && std::strcmp(dev, getDeviceName()) == 0 &&
      std::strcmp(name, FolderTP.name) == 0) {
    // Taken at the next connection: the running session keeps its folder and its lock.
    IUUpdateText(&FolderTP, texts, names, n);
    FolderTP.s = IPS_OK;
    IDSetText(&FolderTP,
              isConnected() ? "The folder is used from the next connection on" : nullptr);
    // Saved at once, so the folder survives a restart without the client saving the configuration.
    saveConfig(true, FolderTP.name);
    return true;
  }
  return INDI::Weather::ISNewText(dev, name, texts, names, n);
}

bool VeskWeather::ISNewSwitch(const char* dev, const char* name, ISState* states, char* names[],
                              int n) {
  // Without a session the heating switches fall through to the base class.
  if (dev != nullptr && std::strcmp(dev, getDeviceName()) == 0 && session_) {
    ISwitchVectorProperty* property = nullptr;
    if (std::strcmp(name, HeaterSP.name) == 0) {
      property = &HeaterSP;
    } else if (std::strcmp(name, AutoHeatSP.name) == 0) {
      property = &AutoHeatSP;
    }
    if (property != nullptr) {
      IUUpdateSwitch(property, states, names, n);
      // Element 0 is the ON switch.
      const bool on = property->sp[0].s == ISS_ON;
      const bool done =
          property == &HeaterSP
              ? RunOrder("Heater", [on](Station& station) { station.EnableHeater(on ? 1 : 0); })
              : RunOrder("Automatic heating",
                         [on](Station& station) { station.SetAutoHeating(on); });
      property->s = done ? IPS_OK : IPS_ALERT;
      // The switches are set back from the board's heating state, so a failed order shows what the
      // board still does.
      PublishHeating(false);
      return true;
    }
  }
  return INDI::Weather::ISNewSwitch(dev, name, states, names, n);
}

bool VeskWeather::ISNewNumber(const char* dev, const char* name, double values[], char* names[],
                              int n) {
  if (dev != nullptr && std::strcmp(dev, getDeviceName()) == 0) {
    if (std::strcmp(name, HeatingNP.name) == 0 && session_) {
      return SetHeatingNumbers(values, names, n);
    }
    if (std::strcmp(name, UpdatePeriodNP.getName()) == 0) {
      const bool taken = INDI::Weather::ISNewNumber(dev, name, values, names, n);
      // Keeps the age limit at three periods: a 5 s period gives 0–15 s.
      SetOkRange(kReadingAge, 0, kReadingAgeLimit * UpdatePeriodNP[0].getValue(),
                 kReadingAgeWarning);
      if (session_) {
        session_->SetPollPeriod(Period());
        // The poll period changes the next due time, so the pending timer is replaced.
        ArmTimer();
      }
      return taken;
    }
  }
  return INDI::Weather::ISNewNumber(dev, name, values, names, n);
}

bool VeskWeather::SetHeatingNumbers(double values[], char* names[], int n) {
  const double* celsius = ValueOf(HeatingN[0].name, values, names, n);
  const double* percent = ValueOf(HeatingN[1].name, values, names, n);
  const double* power = ValueOf(HeatingN[2].name, values, names, n);
  const struct {
    const double* value;
    const char* what;
    SettingRange range;
    bool whole;
  } checks[] = {{celsius, "Temperature threshold", kTemperatureThresholdRange, false},
                {percent, "Humidity threshold", kHumidityThresholdRange, false},
                {power, "Heater power", kPowerLevelRange, true}};
  // Every value is checked before anything is sent, so one bad value leaves the whole setup
  // untouched.
  for (const auto& c : checks) {
    if (c.value != nullptr && !InSettingRange(*c.value, c.range, c.whole)) {
      // Nothing is written: the board keeps its setup, the client sees it again.
      HeatingNP.s = IPS_ALERT;
      PublishHeating(true);
      LOG_ERROR(SettingRefusal(c.what, FloatToText(*c.value), c.range, c.whole).c_str());
      // True even when refused: the property was handled here, and the alert state shows the
      // refusal.
      return true;
    }
  }
  // Only the elements the client sent are put into the change.
  HeatingChange change;
  if (celsius) {
    change.celsius = *celsius;
  }
  if (percent) {
    change.percent = *percent;
  }
  if (power) {
    change.power = static_cast<long long>(*power);
  }
  const bool done =
      RunOrder("Heating setup", [&change](Station& station) { station.ChangeHeating(change); });
  HeatingNP.s = done ? IPS_OK : IPS_ALERT;
  PublishHeating(true);
  return true;
}

void VeskWeather::SetOkRange(const char* parameter, double minOk, double maxOk, double warning) {
  // The weather interface's own way, as a client sets a range.
  double values[] = {minOk, maxOk, warning};
  // Writable arrays, because the weather interface takes names as char*.
  char minName[] = "MIN_OK";
  char maxName[] = "MAX_OK";
  char warnName[] = "PERC_WARN";
  char* names[] = {minName, maxName, warnName};
  INDI::Weather::ISNewNumber(getDeviceName(), parameter, values, names, 3);
}

// Callers check session_ before calling. A failed order is logged and reported as false, never
// thrown to INDI.
bool VeskWeather::RunOrder(const char* what, const std::function<void(Station&)>& order) {
  try {
    session_->Apply(order);
    return true;
  } catch (const std::exception& e) {
    LOGF_ERROR("%s: %s", what, e.what());
    return false;
  }
}

// Closing first lets a second connect start clean; each failure path below drops the lock so the
// folder can be taken again.
bool VeskWeather::OpenSession(const std::string& path) {
  CloseSession();
  const std::filesystem::path folder = FolderT[0].text;
  try {
    std::filesystem::create_directories(folder);
    lock_ = std::make_unique<FolderLock>(folder);
    if (!lock_->held()) {
      LOG_ERROR(lock_->refusal().c_str());
      lock_.reset();
      return false;
    }
    InitLog(folder);
    StationSettings settings = ReadStationSettings(TSettingsFile(folder).Read());
    // The port chosen on the connection replaces any device named in the settings file.
    settings.device = path;
    limits_ = {settings.alpaca.UnsafeHumidity, settings.alpaca.DewMargin};
    SetOkRange(kHumidity, 0, limits_.UnsafeHumidity, kHumidityWarning);
    SetOkRange(kAboveDewPoint, limits_.DewMargin, kAboveDewPointMax, kAboveDewPointWarning);
    // Read again at each connection, so a period changed while disconnected is taken.
    SetOkRange(kReadingAge, 0, kReadingAgeLimit * UpdatePeriodNP[0].getValue(), kReadingAgeWarning);
    if (wakePipe_[0] < 0) {
      throw Exception("Cannot make the session's wake-up");
    }
    // Every poll and attempt waits on INDI's thread, timed by the session's schedule, as
    // serve's do on its own; the web page's jobs wake INDI's event loop through the pipe.
    const int wakeFd = wakePipe_[1];
    session_ = std::make_unique<StationSession>(
        folder, settings,
        [wakeFd] {
          const char wake = 1;
          // A full pipe already wakes the loop.
          [[maybe_unused]] const auto written = ::write(wakeFd, &wake, 1);
        },
        static_cast<StationObserver&>(*this),
        StationSession::Options{.attemptsOffThread = false, .scheduled = true});
    session_->SetPollPeriod(Period());
    // Set before Open, so the reading age counts from the open until the first reading arrives.
    opened_ = Clock::now();
    if (!session_->Open()) {
      session_.reset();
      lock_.reset();
      return false;
    }
    // Registered only after a successful open, so a failed connection leaves no callback behind.
    wakeCallback_ = IEAddCallback(wakePipe_[0], &VeskWeather::OnWake, this);
  } catch (const std::exception& e) {
    LOGF_ERROR("%s", e.what());
    // Releases whatever was set up before the failure: session, lock and callback.
    CloseSession();
    return false;
  }
  // weatherModule_ is not cleared by CloseSession, so these three parameters are added once per
  // driver, however often it reconnects.
  if (HasWeatherModule(session_->station().Identity().TypeCam) && !weatherModule_) {
    // Defined with the others once the connection is made.
    addParameter("WEATHER_PRESSURE", "Pressure (hPa)", 800, 1100, 15);
    addParameter("WEATHER_WIND_SPEED", "Wind speed (km/h)", 0, 40, 15);
    addParameter("WEATHER_WIND_DIRECTION", "Wind direction", 0, 360, 0);
    weatherModule_ = true;
  }
  ArmTimer();
  LOGF_INFO("Connected to the board on %s; program folder %s", path.c_str(),
            folder.string().c_str());
  return true;
}

void VeskWeather::CloseSession() {
  // The timer and callback are removed before the session, so neither fires into a session being
  // closed.
  if (timer_ >= 0) {
    IERmTimer(timer_);
    timer_ = -1;
  }
  if (wakeCallback_ >= 0) {
    IERmCallback(wakeCallback_);
    wakeCallback_ = -1;
  }
  if (session_) {
    try {
      std::string failure;
      // Close's failure and its exceptions are only logged, since the destructor also calls this.
      if (!session_->Close(&failure)) {
        LOG_ERROR(failure.c_str());
      }
    } catch (const std::exception& e) {
      LOGF_ERROR("%s", e.what());
    }
  }
  session_.reset();
  lock_.reset();
  // A new session's reading age then starts from its own opening.
  latest_.reset();
}

std::chrono::milliseconds VeskWeather::Period() const {
  // Rounded up to whole milliseconds: 2.5005 s becomes 2501 ms.
  return std::chrono::ceil<std::chrono::milliseconds>(
      std::chrono::duration<double>(UpdatePeriodNP[0].getValue()));
}

IPState VeskWeather::updateWeather() {
  if (!session_) {
    return IPS_ALERT;
  }
  // The session's schedule polls; each update publishes the newest reading and its age,
  // which the base class judges by the critical parameters' ranges.
  PublishReading();
  // Always OK, so the next update comes after one period: a lost board shows in the
  // reading's age, which the observatory acts on.
  return IPS_OK;
}

void VeskWeather::OnTimer(void* self) {
  auto* driver = static_cast<VeskWeather*>(self);
  // The timer has fired, so ArmTimer must not remove its spent id.
  driver->timer_ = -1;
  driver->DriveSession();
}

void VeskWeather::OnWake(int fd, void* self) {
  char drain[64];
  // Reads until the non-blocking pipe is empty, so many wake-ups fold into one DriveSession call.
  while (::read(fd, drain, sizeof drain) > 0) {
  }
  static_cast<VeskWeather*>(self)->DriveSession();
}

void VeskWeather::DriveSession() {
  if (!session_) {
    return;
  }
  try {
    // The poll count before and after RunDue tells whether a poll ran during this call.
    const auto polls = session_->station().NbPools();
    session_->RunDue();
    // session_ is checked again after each step in case that step closed it.
    if (session_ && session_->station().NbPools() != polls) {
      // Published at once, through the weather interface's own update.
      checkWeatherUpdate();
    }
    if (session_) {
      session_->RunQueued();
    }
  } catch (const std::exception& e) {
    LOGF_ERROR("%s", e.what());
  }
  // Re-armed even after an exception, so the schedule keeps going.
  ArmTimer();
}

void VeskWeather::ArmTimer() {
  // Only one timer is ever pending; the old one is removed first.
  if (timer_ >= 0) {
    IERmTimer(timer_);
    timer_ = -1;
  }
  if (!session_) {
    return;
  }
  const auto next = session_->NextDue();
  // max() means nothing is due, so no timer is set until something re-arms it.
  if (next == StationSession::Clock::time_point::max()) {
    return;
  }
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(next - StationSession::Clock::now()).count();
  // A past due time gives 0, running it on the next loop turn; a very distant one is capped at
  // INT_MAX ms. A time 1500.2 ms away gives 1501.
  timer_ = IEAddTimer(static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)),
                      &VeskWeather::OnTimer, this);
}

void VeskWeather::PollApplied(const PollResult& result) {
  // A failed poll keeps the older reading, so its age keeps growing towards the safety limit.
  if (!result.Succeeded()) {
    return;
  }
  const IdentityState& id = session_->station().Identity();
  latest_ = StampedReading{
      {result.data, id.TypeCam, id.Version, id.DisplayRH_int, id.DisplayTempHot, id.SerialNumber},
      Clock::now()};
  // A poll may change the heater's state on the board, so the switches follow it.
  PublishHeating(false);
}

void VeskWeather::LinkLost() {
  LOG_WARN("The board does not answer: the link is being looked for");
}

void VeskWeather::ConnectFailed(const std::string& text) {
  LOG_ERROR(text.c_str());
}

void VeskWeather::PublishReading() {
  // Without a reading yet, the session's whole life counts as its age.
  const Clock::time_point at = latest_ ? latest_->at : opened_;
  // The age is published before the early return, so a board that never answers still goes unsafe.
  setParameterValue(kReadingAge, std::chrono::duration<double>(Clock::now() - at).count());
  if (!latest_) {
    return;
  }
  const TinfosRec& rec = latest_->reading.data.infosRec;
  const double dewPoint = DewPoint(rec.TempExt, rec.RHExt);
  setParameterValue("WEATHER_TEMPERATURE", rec.TempExt);
  setParameterValue(kHumidity, rec.RHExt);
  setParameterValue("WEATHER_DEWPOINT", dewPoint);
  // The margin the safety rule judges: 10 °C at a 6 °C dew point gives 4 °C.
  setParameterValue(kAboveDewPoint, rec.TempExt - dewPoint);
  // Both the driver's parameters and this reading's board type must have the module.
  if (weatherModule_ && HasWeatherModule(latest_->reading.TypeCam)) {
    // Pressure is published only when the conversion gives a value; otherwise the previous value
    // stays.
    if (const auto hpa = SensorValue(ObservingSensor::Pressure, rec)) {
      setParameterValue("WEATHER_PRESSURE", *hpa);
    }
    setParameterValue("WEATHER_WIND_SPEED", rec.WindSpeed);
    setParameterValue("WEATHER_WIND_DIRECTION", rec.Windir);
  }
}

void VeskWeather::PublishHeating(bool thresholdsToo) {
  // The heating properties are defined only while connected.
  if (!session_ || !isConnected()) {
    return;
  }
  const HeatingState& heating = session_->station().Heating();
  // Both elements are set each time, so exactly one of On and Off shows.
  HeaterS[0].s = heating.gHeaterON ? ISS_ON : ISS_OFF;
  HeaterS[1].s = heating.gHeaterON ? ISS_OFF : ISS_ON;
  AutoHeatS[0].s = heating.gAutoTempRH_Heat ? ISS_ON : ISS_OFF;
  AutoHeatS[1].s = heating.gAutoTempRH_Heat ? ISS_OFF : ISS_ON;
  IDSetSwitch(&HeaterSP, nullptr);
  IDSetSwitch(&AutoHeatSP, nullptr);
  if (thresholdsToo) {
    // The board keeps the thresholds as counts; they are converted to degrees and percent for the
    // client.
    HeatingN[0].value = CountToCelsius(heating.gSeuil_Temp_asWord);
    HeatingN[1].value = CountToHumidity(heating.gSeuil_RH_asWord, session_->station().Humidity());
    HeatingN[2].value = heating.gPowerHeaterLevel;
    IDSetNumber(&HeatingNP, nullptr);
  }
}

}  // namespace vesk::indi
