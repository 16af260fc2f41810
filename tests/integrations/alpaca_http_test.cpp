// The Alpaca server over real HTTP on 127.0.0.1, fed by a station polling the simulated board.
#include <gtest/gtest.h>

#include <algorithm>

#include "acquisition/dew_point.h"
#include "integrations/observing_sensors.h"
#include "tests/integrations/alpaca_rig.h"
#include "tests/integrations/loopback_client.h"

namespace vesk {
namespace {

using std::chrono::milliseconds;
using test::AlpacaRig;

constexpr char kObserving[] = "/api/v1/observingconditions/0/";
constexpr char kSafety[] = "/api/v1/safetymonitor/0/";

// Appends a member name, and any query string it carries, to the path of observing-conditions
// device 0.
std::string Observing(const std::string& member) {
  return kObserving + member;
}

// The tests pass model 34 for a board with the weather readings and model 3 for one without, per
// the case labels below. A second serial gives a board whose identities must differ.
sim::BoardIdentity Model(std::uint8_t type, std::string serial = "127512") {
  return {3, 5, type, 0, std::move(serial)};
}

// The value of a GET that succeeded, or a failure naming what came instead.
nlohmann::json ValueOf(const AlpacaRig::Answer& answer) {
  // These checks are EXPECT rather than ASSERT, so a failed request still returns and the caller's
  // own comparison shows what came back.
  EXPECT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(answer.json.value("ErrorNumber", -1), 0) << answer.body;
  // A body without Value yields a JSON null. The PUT checks compare that null against nullptr.
  return answer.json.contains("Value") ? answer.json["Value"] : nlohmann::json();
}

int ErrorOf(const AlpacaRig::Answer& answer) {
  EXPECT_EQ(answer.status, 200) << answer.body;
  // A body without ErrorNumber gives -1, which can never equal zero or any expected code.
  return answer.json.value("ErrorNumber", -1);
}

// Each member is read right after one poll and compared with the record that poll returned, so
// every value must come from that same record.
TEST(AlpacaHttp, ObservingConditionsAnswerThePoll) {
  AlpacaRig rig(Model(34));
  rig.ConnectDevices();
  const auto polled = rig.station().Poll();
  ASSERT_TRUE(polled);
  const TinfosRec& rec = polled->data.infosRec;
  // A nonzero wind speed keeps the unit conversion below from passing trivially at zero.
  ASSERT_GT(rec.WindSpeed, 0);

  EXPECT_EQ(ValueOf(rig.Get(Observing("temperature"))), rec.TempExt);
  EXPECT_EQ(ValueOf(rig.Get(Observing("humidity"))), rec.RHExt);
  // The test calls the same DewPoint function, so exact equality holds only if the server computes
  // it from the same temperature and humidity.
  EXPECT_EQ(ValueOf(rig.Get(Observing("dewpoint"))), DewPoint(rec.TempExt, rec.RHExt));
  // The record holds the pressure reduced to sea level (a factor of about 1.0659 at the
  // board's fixed 550 m); the standard asks for the pressure at the station.
  EXPECT_NEAR(ValueOf(rig.Get(Observing("pressure"))).get<double>(), rec.Pressure / 1.0659, 0.05);
  // The server answers in metres per second. Multiplied by 3.6, that must give back the record's
  // km/h to within rounding noise.
  EXPECT_NEAR(ValueOf(rig.Get(Observing("windspeed"))).get<double>() * 3.6, rec.WindSpeed, 1e-9);
  EXPECT_EQ(ValueOf(rig.Get(Observing("winddirection"))), rec.Windir);
  EXPECT_EQ(ValueOf(rig.Get(Observing("averageperiod"))), 0.0);
  // An empty SensorName asks for the age of the latest poll as a whole, which is 0 s just after
  // it.
  EXPECT_EQ(ValueOf(rig.Get(Observing("timesincelastupdate?SensorName="))), 0.0);
  // Advance moves only the rig's own clock, so the same poll is now exactly 2500 ms, or 2.5 s,
  // old.
  rig.Advance(milliseconds(2500));
  EXPECT_EQ(ValueOf(rig.Get(Observing("timesincelastupdate?SensorName=Temperature"))), 2.5);
  EXPECT_NE(ValueOf(rig.Get(Observing("sensordescription?SensorName=WindSpeed"))), "");
  // An average period of zero is accepted; the next test shows that 1 is refused. A PUT carries no
  // Value, so ValueOf yields null.
  EXPECT_EQ(ValueOf(rig.Put(Observing("averageperiod"), "AveragePeriod=0")), nullptr);
  EXPECT_EQ(ValueOf(rig.Put(Observing("refresh"), "")), nullptr);
  // This uses the rig's default limits of 90 % humidity and a 2.0 dew margin against the simulated
  // board's afternoon reading.
  EXPECT_EQ(ValueOf(rig.Get(std::string(kSafety) + "issafe")), true) << "a dry afternoon";

  // These common members are only required to hold some value; their contents are not checked.
  for (const char* member : {"connected", "name", "description", "driverinfo", "driverversion"}) {
    EXPECT_FALSE(ValueOf(rig.Get(Observing(member))).is_null()) << member;
  }
  EXPECT_EQ(ValueOf(rig.Get(Observing("interfaceversion"))), 1);
  EXPECT_EQ(ValueOf(rig.Get(Observing("supportedactions"))), nlohmann::json::array());
}

// Each row gives the board model, whether the devices are connected, whether a poll has run, the
// request, and the ErrorNumber the body must carry.
TEST(AlpacaHttp, WhatTheBoardCannotTellIsAnErrorInTheBody) {
  const struct {
    const char* what;
    std::uint8_t model;
    bool connect, poll;
    std::string request;
    int error;
  } cases[] = {
      {"no weather module: pressure", 3, true, true, "pressure", 0x400},
      {"no weather module: wind speed", 3, true, true, "windspeed", 0x400},
      {"no weather module: wind direction", 3, true, true, "winddirection", 0x400},
      {"no weather module: about pressure", 3, true, true, "sensordescription?SensorName=Pressure",
       0x400},
      {"no weather module: age of the wind", 3, true, true,
       "timesincelastupdate?SensorName=WindSpeed", 0x400},
      {"no board has one", 34, true, true, "cloudcover", 0x400},
      {"no board has one", 34, true, true, "skyquality", 0x400},
      {"no board has one", 34, true, true, "sensordescription?SensorName=RainRate", 0x400},
      {"no such sensor", 34, true, true, "sensordescription?SensorName=Rain", 0x401},
      {"not connected", 34, false, true, "temperature", 0x407},
      {"no poll yet", 34, true, false, "temperature", 0x40B},
      {"no poll yet", 34, true, false, "timesincelastupdate?SensorName=", 0x40B},
  };
  // A fresh rig per case keeps one case's missing connection or missing poll from leaking into the
  // next.
  for (const auto& c : cases) {
    AlpacaRig rig(Model(c.model));
    if (c.connect) {
      rig.ConnectDevices();
    }
    if (c.poll) {
      // An ASSERT here ends the whole test, not just this case.
      ASSERT_TRUE(rig.station().Poll());
    }
    // These failures still come back as HTTP 200; only the body tells them apart, with a nonzero
    // ErrorNumber, a non-empty ErrorMessage and no Value.
    const auto answer = rig.Get(Observing(c.request));
    EXPECT_EQ(ErrorOf(answer), c.error) << c.what << ": " << c.request;
    EXPECT_NE(answer.json.value("ErrorMessage", ""), "") << c.what;
    EXPECT_FALSE(answer.json.contains("Value")) << c.what;
  }

  AlpacaRig rig(Model(34));
  rig.ConnectDevices();
  ASSERT_TRUE(rig.station().Poll());
  EXPECT_EQ(ErrorOf(rig.Put(Observing("averageperiod"), "AveragePeriod=1")), 0x401)
      << "the readings are instantaneous";
  EXPECT_EQ(ErrorOf(rig.Put(Observing("action"), "Action=Open&Parameters=")), 0x40C);
  EXPECT_EQ(ErrorOf(rig.Put(Observing("commandblind"), "Command=X&Raw=true")), 0x400);
  // Only the observing-conditions device is disconnected here; the safety monitor's connection is
  // left alone.
  rig.Put(Observing("connected"), "Connected=false");
  EXPECT_EQ(ValueOf(rig.Get(Observing("connected"))), false);
  EXPECT_EQ(ValueOf(rig.Get(std::string(kSafety) + "issafe")), true)
      << "each device has its own connection";
  // "False" with a capital is taken, since issafe reads false right after. A disconnected safety
  // monitor answers false instead of an error.
  rig.Put(std::string(kSafety) + "connected", "Connected=False");
  EXPECT_EQ(ValueOf(rig.Get(std::string(kSafety) + "issafe")), false)
      << "a client that is not connected is told unsafe";
}

TEST(AlpacaHttp, TransactionIdsAndParameterNames) {
  AlpacaRig rig;
  rig.ConnectDevices();
  ASSERT_TRUE(rig.station().Poll());

  // The first request uses the documented capitalisation, the second all lower case, and the third
  // sends no ids at all.
  const auto first = rig.Get(Observing("temperature?ClientID=9&ClientTransactionID=41"));
  const auto second = rig.Get(Observing("temperature?clientid=9&clienttransactionid=42"));
  const auto third = rig.Get(Observing("temperature"));
  EXPECT_EQ(first.json["ClientTransactionID"], 41);
  EXPECT_EQ(second.json["ClientTransactionID"], 42) << "names of any case on GET";
  EXPECT_EQ(third.json["ClientTransactionID"], 0) << "none sent";
  // Server ids rise with each request, and the PUT below continues the same sequence.
  EXPECT_LT(first.json["ServerTransactionID"].get<std::uint32_t>(),
            second.json["ServerTransactionID"].get<std::uint32_t>());
  EXPECT_LT(second.json["ServerTransactionID"].get<std::uint32_t>(),
            third.json["ServerTransactionID"].get<std::uint32_t>());
  // The SensorName value is matched regardless of case too: "temperature" finds the Temperature
  // sensor.
  EXPECT_EQ(ValueOf(rig.Get(Observing("sensordescription?SENSORNAME=temperature"))),
            SensorDescription(ObservingSensor::Temperature));

  // 4294967295 is the largest 32-bit unsigned value and is echoed unchanged. The malformed-request
  // test shows that one more is refused.
  const auto put = rig.Put(Observing("connected"), "Connected=true&ClientTransactionID=4294967295");
  EXPECT_EQ(put.json["ClientTransactionID"], 4294967295u);
  EXPECT_GT(put.json["ServerTransactionID"].get<std::uint32_t>(),
            third.json["ServerTransactionID"].get<std::uint32_t>());
  EXPECT_FALSE(put.json.contains("Value")) << "a method has no value";
  // Unlike GET query names, PUT form names must match exactly, so "connected" in lower case fails
  // with 400 rather than an error in the body.
  EXPECT_EQ(rig.Put(Observing("connected"), "connected=true").status, 400) << "PUT names are exact";
}

TEST(AlpacaHttp, MalformedRequestsAreRefusedWith400) {
  AlpacaRig rig;
  rig.ConnectDevices();
  ASSERT_TRUE(rig.station().Poll());
  const struct {
    const char* what;
    bool put;
    std::string path;
    std::string form;
  } cases[] = {
      {"a missing device", false, "/api/v1/observingconditions/1/temperature", ""},
      {"a device number that is no number", false, "/api/v1/safetymonitor/x/issafe", ""},
      {"an unknown device type", false, "/api/v1/telescope/0/connected", ""},
      {"an unknown member", false, Observing("cloudiness"), ""},
      {"a member in capitals", false, Observing("Temperature"), ""},
      {"an unknown API version", false, "/api/v2/observingconditions/0/temperature", ""},
      {"a path too long", false, Observing("temperature/extra"), ""},
      {"an unknown management request", false, "/management/v1/devices", ""},
      {"a transaction id that is no number", false, Observing("temperature?ClientTransactionID=x"),
       ""},
      {"a transaction id past 32 bits", false,
       Observing("temperature?ClientTransactionID=4294967296"), ""},
      {"a negative client id", false, Observing("temperature?ClientID=-1"), ""},
      {"SensorName missing", false, Observing("sensordescription"), ""},
      {"a GET of a method", false, Observing("refresh"), ""},
      {"a PUT of a property", true, Observing("temperature"), "Temperature=3"},
      {"a PUT of the management API", true, "/management/apiversions", ""},
      {"Connected missing", true, Observing("connected"), ""},
      {"Connected neither true nor false", true, Observing("connected"), "Connected=1"},
      {"AveragePeriod no number", true, Observing("averageperiod"), "AveragePeriod=soon"},
      {"a broken escape", true, Observing("connected"), "Connected=%t"},
      {"a bad transaction id on PUT", true, Observing("refresh"), "ClientTransactionID=1e3"},
  };
  // Every malformed request gets HTTP 400 with a non-empty body, unlike the 200-with-ErrorNumber
  // answers for requests that are well formed.
  for (const auto& c : cases) {
    const auto answer = c.put ? rig.Put(c.path, c.form) : rig.Get(c.path);
    EXPECT_EQ(answer.status, 400) << c.what << ": " << answer.body;
    EXPECT_FALSE(answer.body.empty()) << c.what;
  }
  // A path outside both APIs is a 404, not a 400.
  EXPECT_EQ(rig.Get("/setup").status, 404);
  // A JSON body with a JSON content type is refused even though it names a valid value.
  const auto wrongType =
      rig.Put(Observing("connected"), "{\"Connected\":true}", "application/json");
  EXPECT_EQ(wrongType.status, 400) << "a PUT is form-encoded";
  // The devices are still connected from ConnectDevices, so the refused PUT left them as they
  // were.
  EXPECT_EQ(ValueOf(rig.Get(Observing("connected"))), true) << "nothing changed the state";
}

// Bytes that are no HTTP at all, and requests past the limits, end their own connection only.
TEST(AlpacaHttp, GarbageLeavesTheServerAnswering) {
  // No ConnectDevices here: the devices start disconnected, which the final check relies on.
  AlpacaRig rig;
  const std::string garbage[] = {
      std::string("\0\xff\xfe garbage\r\n\r\n", 16),
      "GET /api/v1/observingconditions/0/name HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n",
      "PUT " + Observing("connected") +
          " HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
          "100000\r\n\r\nConnected=true",
      "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n",
      "GET /" + std::string(8000, 'a') + " HTTP/1.1\r\n\r\n",
      "PUT /" + std::string(8000, '/') + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
      "GET " + Observing("name?ClientTransactionID=%ff%fe%00") + " HTTP/1.1\r\n\r\n",
  };
  // SendRawBytes returns only after the server closes the connection, so each sequence is handled
  // before the next is sent.
  for (const std::string& bytes : garbage) {
    ASSERT_TRUE(test::SendRawBytes(rig.integrations().AlpacaPort(), bytes));
  }
  EXPECT_EQ(ValueOf(rig.Get(Observing("name"))), "Vesk weather");
  // The oversized PUT carried Connected=true, yet the device stays disconnected, so that request
  // was never acted on.
  EXPECT_EQ(ValueOf(rig.Get(Observing("connected"))), false);
}

// One station at a time: each takes the event log to its own folder.
TEST(AlpacaHttp, IsSafeEndsWhenTheBoardGoesSilent) {
  const std::string issafe = std::string(kSafety) + "issafe";
  {
    AlpacaRig rig;
    // A 10000 ms poll period makes the staleness limit 30000 ms, three periods.
    rig.integrations().SetPollPeriod(milliseconds(10000));
    rig.ConnectDevices();
    // Even with the devices connected, issafe is false until a first reading exists.
    EXPECT_EQ(ValueOf(rig.Get(issafe)), false) << "no poll yet";
    ASSERT_TRUE(rig.station().Poll());
    EXPECT_EQ(ValueOf(rig.Get(issafe)), true);

    // After Silence the board stops answering, Poll returns nothing, and the last good reading
    // only grows older.
    rig.station().Silence();
    EXPECT_FALSE(rig.station().Poll());
    rig.Advance(milliseconds(30000));
    // At exactly 30000 ms the reading sits on the limit and still counts as safe.
    EXPECT_EQ(ValueOf(rig.Get(issafe)), true) << "the last reading is three periods old";
    rig.Advance(milliseconds(1));
    EXPECT_EQ(ValueOf(rig.Get(issafe)), false);
    // The age is 30000 + 1 ms, reported in seconds as 30.001.
    EXPECT_EQ(ValueOf(rig.Get(Observing("timesincelastupdate?SensorName="))), 30.001);
  }
  // In fast mode three periods are three seconds.
  AlpacaRig fast;
  // With a 1000 ms period the limit is 3000 ms, so 3001 ms is just past it.
  fast.integrations().SetPollPeriod(milliseconds(1000));
  fast.ConnectDevices();
  ASSERT_TRUE(fast.station().Poll());
  fast.Advance(milliseconds(3001));
  EXPECT_EQ(ValueOf(fast.Get(issafe)), false);
}

TEST(AlpacaHttp, IsSafeEndsWhenTheHumidityPassesTheLimit) {
  // The dew margin put out of the way: the humidity alone decides.
  AlpacaRig rig({}, AlpacaRig::On(60, -100));
  rig.ConnectDevices();
  const std::string issafe = std::string(kSafety) + "issafe";
  const auto afternoon = rig.station().Poll();
  ASSERT_TRUE(afternoon);
  // The afternoon reading must be under 60 for the first issafe to test the humidity path.
  ASSERT_LT(afternoon->data.infosRec.RHExt, 60);
  EXPECT_EQ(ValueOf(rig.Get(issafe)), true);

  rig.station().SetBoardTime(test::kNight);
  const auto night = rig.station().Poll();
  ASSERT_TRUE(night);
  // At night the humidity is 60 or more, so issafe must turn false on that alone.
  ASSERT_GE(night->data.infosRec.RHExt, 60);
  EXPECT_EQ(ValueOf(rig.Get(issafe)), false);
}

TEST(AlpacaHttp, ManagementApi) {
  std::string uniqueIds[2];
  {
    AlpacaRig rig;
    // The API versions are answered before any connection or poll, and a transaction id is
    // accepted on management requests too.
    EXPECT_EQ(ValueOf(rig.Get("/management/apiversions?ClientTransactionID=3")),
              nlohmann::json::array({1}));
    const auto description = ValueOf(rig.Get("/management/v1/description"));
    for (const char* field : {"ServerName", "Manufacturer", "ManufacturerVersion", "Location"}) {
      EXPECT_TRUE(description.contains(field)) << field;
    }
    // Before the first poll the board's serial number is not known, nor are the identities
    // made from it: no device is listed rather than one whose UniqueID would change.
    EXPECT_EQ(ValueOf(rig.Get("/management/v1/configureddevices")), nlohmann::json::array());
    ASSERT_TRUE(rig.station().Poll());
    // After the poll both devices are listed, observing conditions first and the safety monitor
    // second, each as device number 0.
    const auto devices = ValueOf(rig.Get("/management/v1/configureddevices"));
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]["DeviceType"], "ObservingConditions");
    EXPECT_EQ(devices[1]["DeviceType"], "SafetyMonitor");
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(devices[i]["DeviceNumber"], 0);
      EXPECT_FALSE(devices[i]["DeviceName"].get<std::string>().empty());
      uniqueIds[i] = devices[i]["UniqueID"];
    }
    EXPECT_NE(uniqueIds[0], uniqueIds[1]);
  }
  // Another run with the same board: the same identities. Another board: others.
  {
    // This rig is never connected; listing the devices needs only a poll.
    AlpacaRig again;
    ASSERT_TRUE(again.station().Poll());
    const auto devices = ValueOf(again.Get("/management/v1/configureddevices"));
    EXPECT_EQ(devices[0]["UniqueID"], uniqueIds[0]);
    EXPECT_EQ(devices[1]["UniqueID"], uniqueIds[1]);
  }
  // Only the serial differs from the default board, and that is enough to change the UniqueID.
  AlpacaRig other(Model(34, "654321"));
  ASSERT_TRUE(other.station().Poll());
  EXPECT_NE(ValueOf(other.Get("/management/v1/configureddevices"))[0]["UniqueID"], uniqueIds[0]);
}

TEST(AlpacaHttp, DiscoveryAnswersOnLoopback) {
  AlpacaRig rig;
  // A nonzero port means the discovery responder is listening.
  ASSERT_NE(rig.integrations().DiscoveryPort(), 0);
  const auto answer = test::AskOverUdp(rig.integrations().DiscoveryPort(), "alpacadiscovery1");
  ASSERT_TRUE(answer) << "no answer";
  const auto json = nlohmann::json::parse(*answer);
  // Exact equality means the answer carries AlpacaPort and no other key.
  EXPECT_EQ(json, nlohmann::json({{"AlpacaPort", rig.integrations().AlpacaPort()}}));
}

// A page of another site reaching the loopback server under the site's own name (DNS
// rebinding) is refused before it can change anything; addresses, localhost and the names in
// "Hosts" are answered.
TEST(AlpacaHttp, OnlyAddressesLocalhostAndListedNamesAreAnswered) {
  TAlpacaSettings alpaca = AlpacaRig::On();
  // The list is separated by commas with spaces, is in mixed case, and one name has a trailing
  // dot.
  alpaca.Hosts = "Dome.lan, camera.lan.";
  AlpacaRig rig({}, alpaca);
  rig.ConnectDevices();
  const int port = rig.integrations().AlpacaPort();
  const std::string connected = "/api/v1/safetymonitor/0/connected";
  const struct {
    const char* host;
    int status;
  } cases[] = {
      {"127.0.0.1:11111", 200},
      {"localhost", 200},
      {"[::1]:11111", 200},
      {"DOME.LAN:11111", 200},
      {"camera.lan", 200},
      {"evil.example", 421},
      {"dome.lan.evil.example", 421},
      {"127.0.0.1.evil.example", 421},
  };
  // The port in Host is ignored, as are case and the list's trailing dot. Names that only begin
  // with a listed name or with an address are refused with 421.
  for (const auto& c : cases) {
    EXPECT_EQ(test::HttpRequest(port, "GET", connected, {}, {}, c.host).status, c.status) << c.host;
  }
  // A state-changing PUT under a foreign Host gets the same 421 and leaves the device connected.
  const auto refused = test::HttpRequest(port, "PUT", connected, "Connected=false",
                                         "application/x-www-form-urlencoded", "evil.example");
  EXPECT_EQ(refused.status, 421);
  EXPECT_EQ(ValueOf(rig.Get(connected)), true) << "still connected";
}

TEST(AlpacaHttp, APortInUseIsReported) {
  AlpacaRig first;
  TAlpacaSettings same = AlpacaRig::On();
  // The second instance asks for the port the first already holds.
  same.Port = first.integrations().AlpacaPort();
  std::vector<std::string> log;
  IntegrationsOptions options;
  options.log = [&log](const std::string& line) { log.push_back(line); };
  options.discoveryPort = 0;
  ObservatoryIntegrations second(same, {}, options);
  second.Start();
  EXPECT_FALSE(second.AlpacaRunning());
  // The same reason text appears in both the status line and the single log line.
  const std::string reason = "port " + std::to_string(same.Port) + " on 127.0.0.1 is in use";
  EXPECT_EQ(second.StatusText(), "Alpaca: not running, " + reason + " | MQTT: off");
  EXPECT_EQ(log, std::vector<std::string>{"Alpaca server not started: " + reason});
  EXPECT_EQ(ValueOf(first.Get(Observing("name"))), "Vesk weather") << "the first one still runs";

  TAlpacaSettings named = AlpacaRig::On();
  // A host name instead of an address is not resolved, so the server does not start.
  named.Bind = "localhost";
  ObservatoryIntegrations third(named, {}, options);
  third.Start();
  EXPECT_FALSE(third.AlpacaRunning()) << "listening never waits on a name server";
}

}  // namespace
}  // namespace vesk
