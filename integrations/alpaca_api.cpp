/*
 * Routes Alpaca requests, already split into GET or PUT, path and parameters, to the management
 * answers or to one of two devices built over the latest reading, and wraps each answer in the
 * JSON envelope. Handle splits the path, checks the client's ids, picks Management or a device
 * through DeviceAt, then turns the answer's kind into a plain 400 or an enveloped 200. Each
 * envelope takes the next server transaction number from the shared counter. UniqueId derives
 * device identities from the board's serial number once a reading exists.
 */
#include "integrations/alpaca_api.h"

#include <cctype>
#include <vector>

#include "common/json_text.h"
#include "integrations/unique_id.h"

namespace vesk {
namespace {

// Each segment is the text after a slash up to the next one. For example,
// "/api/v1/safetymonitor/0/issafe" gives five segments, "/a//b" gives "a", "", "b", and "/a/" ends
// with an empty segment. A path that does not start with '/' gives none, so Handle answers it with
// a 404.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  while (!path.empty() && path.front() == '/') {
    path.remove_prefix(1);
    // With no further slash, find returns npos, and the min makes the segment take the rest of the
    // path.
    const std::size_t end = std::min(path.find('/'), path.size());
    segments.push_back(path.substr(0, end));
    path.remove_prefix(end);
  }
  return segments;
}

AlpacaReply NotFound() {
  return {404, "text/plain; charset=utf-8", "Not found"};
}

}  // namespace

AlpacaApi::AlpacaApi(const LatestReading& latest, const SafetyLimits& limits)
    : latest_(latest), observing_(latest), safety_(latest, limits) {}

AlpacaReply AlpacaApi::BadRequest(const std::string& text) {
  return {400, "text/plain; charset=utf-8", text};
}

AlpacaReply AlpacaApi::Handle(const AlpacaRequest& request) {
  const std::vector<std::string_view> path = Segments(request.path);
  const bool api = !path.empty() && path[0] == "api";
  // Only paths under "api" and "management" are served; any other path, including an empty one,
  // gets a plain 404 rather than an Alpaca error.
  if (path.empty() || (!api && path[0] != "management")) {
    return NotFound();
  }
  std::uint32_t clientTransactionId = 0;
  // Both ids are checked before routing, so a malformed one is a 400 even on an unknown member. A
  // missing id is simply skipped, and a missing transaction id is echoed as 0. ClientID is only
  // validated; just the transaction id reaches the envelope.
  for (const char* name : {"ClientID", "ClientTransactionID"}) {
    if (const std::string* text = FindParam(request.params, name, !request.put)) {
      const auto value = ParseUInt32(*text);
      if (!value) {
        return BadRequest(std::string(name) + " must be a whole number from 0 to 4294967295");
      }
      if (name == std::string_view("ClientTransactionID")) {
        clientTransactionId = *value;
      }
    }
  }

  MemberAnswer answer = MemberAnswer::NoSuchMember();
  if (!api) {
    answer = Management(request);
  } else if (path.size() == 5 && path[1] == "v1") {
    AlpacaDevice* device = DeviceAt(path[2], path[3]);
    if (!device) {
      return BadRequest("No device " + std::string(path[2]) + " number " + std::string(path[3]));
    }
    answer = device->Answer({request.put, path[4], request.params});
  }
  // Only NoSuchMember and BadRequest leave the envelope. Every other kind, including a device's
  // error with its errorNumber, answers 200 with the envelope.
  switch (answer.kind) {
    case MemberAnswer::Kind::NoSuchMember:
      return BadRequest("Unknown request " + request.path);
    case MemberAnswer::Kind::BadRequest:
      return BadRequest(answer.message);
    default:
      return Envelope(answer, clientTransactionId);
  }
}

// Value is written only for a Value answer, and ordered_json keeps the keys in the order written.
// The counter is incremented before use, so the first reply carries ServerTransactionID 1.
AlpacaReply AlpacaApi::Envelope(const MemberAnswer& answer, std::uint32_t clientTransactionId) {
  nlohmann::ordered_json json;
  if (answer.kind == MemberAnswer::Kind::Value) {
    json["Value"] = answer.value;
  }
  json["ClientTransactionID"] = clientTransactionId;
  json["ServerTransactionID"] = ++serverTransactionId_;
  json["ErrorNumber"] = answer.errorNumber;
  json["ErrorMessage"] = answer.message;
  return {200, "application/json", JsonText(json)};
}

MemberAnswer AlpacaApi::Management(const AlpacaRequest& request) {
  const std::vector<std::string_view> path = Segments(request.path);
  // The three management paths are /management/apiversions, /management/v1/description and
  // /management/v1/configureddevices.
  const bool apiVersions = path.size() == 2 && path[1] == "apiversions";
  const bool v1 = path.size() == 3 && path[1] == "v1";
  const bool description = v1 && path[2] == "description";
  const bool devices = v1 && path[2] == "configureddevices";
  if (!apiVersions && !description && !devices) {
    return MemberAnswer::NoSuchMember();
  }
  // The method is checked after the path, so a PUT to an unknown management path still reads as
  // NoSuchMember.
  if (request.put) {
    return MemberAnswer::BadRequest("The management API is read with GET");
  }
  if (apiVersions) {
    return MemberAnswer::Of(nlohmann::json::array({1}));
  }
  if (description) {
    return MemberAnswer::Of({{"ServerName", "Vesk Monitor"},
                             {"Manufacturer", "Vesk"},
                             {"ManufacturerVersion", VESK_VERSION},
                             {"Location", ""}});
  }
  nlohmann::json list = nlohmann::json::array();
  // A device's UniqueID comes from the board's serial number, known from the first poll on:
  // until then no device is listed, so a client never keeps an identity that would change.
  if (!latest_.Get()) {
    return MemberAnswer::Of(std::move(list));
  }
  // Both devices are listed as number 0, the only number DeviceAt accepts.
  for (const AlpacaDevice* device :
       {static_cast<AlpacaDevice*>(&observing_), static_cast<AlpacaDevice*>(&safety_)}) {
    list.push_back({{"DeviceName", device->DeviceName()},
                    {"DeviceType", device->DeviceType()},
                    {"DeviceNumber", 0},
                    {"UniqueID", UniqueId(*device)}});
  }
  return MemberAnswer::Of(std::move(list));
}

AlpacaDevice* AlpacaApi::DeviceAt(std::string_view type, std::string_view number) {
  // The text must be exactly "0": "00" or "1" gives null, which Handle answers with "No device".
  if (number != "0") {
    return nullptr;
  }
  if (type == "observingconditions") {
    return &observing_;
  }
  if (type == "safetymonitor") {
    return &safety_;
  }
  return nullptr;
}

std::string AlpacaApi::UniqueId(const AlpacaDevice& device) const {
  const auto latest = latest_.Get();
  // A board that does not tell its serial number (firmware below 3) keeps this one.
  const std::string serial = latest ? latest->reading.SerialNumber : std::string();
  // For example, serial "AB12" builds "vesk/AB12/" followed by the device type, so the two devices
  // of one board differ only by their type.
  return StableUuid("vesk/" + (serial.empty() ? std::string("unidentified") : serial) + "/" +
                    device.DeviceType());
}

}  // namespace vesk
