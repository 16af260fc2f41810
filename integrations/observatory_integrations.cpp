/*
 * Wires one station's Alpaca server, its UDP discovery responder and the MQTT publisher to a
 * shared latest-reading store and a status reporter. Start launches only what the settings enable,
 * Alpaca before MQTT, and records each outcome in the status and the log. Stop halts them in the
 * reverse order. Each poll is stored for the Alpaca API to answer from, and is also handed to MQTT
 * for publishing.
 */
#include "integrations/observatory_integrations.h"

#include <utility>

#include "http/host_rules.h"

namespace vesk {

// Members are initialized in their declaration order in the header, and several are built from
// earlier ones: api_ from latest_, server_ from api_, mqtt_ from status_. Reordering those fields
// would hand them objects that are not yet constructed.
ObservatoryIntegrations::ObservatoryIntegrations(const TAlpacaSettings& alpaca,
                                                 const TMqttSettings& mqtt,
                                                 IntegrationsOptions options)
    : alpacaSettings_(alpaca),
      mqttEnabled_(mqtt.Enabled),
      discoveryPort_(options.discoveryPort),
      status_(std::move(options.log)),
      latest_(std::move(options.now)),
      api_(latest_, {alpaca.UnsafeHumidity, alpaca.DewMargin}),
      server_(api_, HostNames(alpaca.Hosts)),
      mqtt_(mqtt, status_, options.mqttLongestPause) {}

// Stop runs here so that the servers and the publisher halt while the members they use still
// exist.
ObservatoryIntegrations::~ObservatoryIntegrations() {
  Stop();
}

void ObservatoryIntegrations::SetStatusListener(IntegrationStatus::Listener listener) {
  status_.SetListener(std::move(listener));
}

void ObservatoryIntegrations::Start() {
  if (alpacaSettings_.Enabled) {
    StartAlpaca();
  }
  if (mqttEnabled_) {
    mqtt_.Start();
  }
}

// Discovery is tried only after the server has bound, because it advertises server_.Port(), the
// port actually bound. A discovery failure leaves the server listening.
void ObservatoryIntegrations::StartAlpaca() {
  const std::string& bind = alpacaSettings_.Bind;
  if (const auto failure = server_.Start(bind, alpacaSettings_.Port)) {
    status_.Log("Alpaca server not started: " + *failure);
    status_.SetAlpaca("not running, " + *failure);
    return;
  }
  const std::string where = bind + ":" + std::to_string(server_.Port());
  if (const auto failure = discovery_.Start(bind, discoveryPort_, server_.Port())) {
    status_.Log("Alpaca server listening on " + where + "; no discovery: " + *failure);
    status_.SetAlpaca("listening on " + where + ", no discovery");
    return;
  }
  status_.Log("Alpaca server listening on " + where + ", discovery on UDP port " +
              std::to_string(discovery_.Port()));
  status_.SetAlpaca("listening on " + where);
}

void ObservatoryIntegrations::Stop() {
  mqtt_.Stop();
  // Port() is 0 when the server is not listening, so the status becomes "off" only if Alpaca had
  // started. A server that never started keeps its failure text.
  const bool alpacaRan = server_.Port() != 0;
  discovery_.Stop();
  server_.Stop();
  if (alpacaRan) {
    status_.SetAlpaca("off");
  }
}

void ObservatoryIntegrations::SetPollPeriod(std::chrono::milliseconds period) {
  latest_.SetPollPeriod(period);
}

void ObservatoryIntegrations::PollArrived(const BoardReading& reading) {
  latest_.Store(reading);
  mqtt_.Publish(reading);
}

void ObservatoryIntegrations::LinkClosed() {
  mqtt_.LinkClosed();
}

}  // namespace vesk
