/*
 * Adapts the HTTP server's requests to the Alpaca API. The host, the method and the form encoding
 * are checked in that order, and each refusal is a plain-text Alpaca error with its own status.
 * The decoded parameters go to AlpacaApi::Handle, and its reply is copied into the HTTP response.
 * Limits gives the HTTP server its body size, keep-alive and connection caps at construction.
 */
#include "integrations/alpaca_server.h"

#include <string_view>

#include "http/host_rules.h"
#include "http/url_form.h"

namespace vesk {
namespace {

constexpr std::size_t kLargestBody = 64 * 1024;
// A kept connection quiet for longer is closed.
constexpr std::chrono::seconds kKeepAlive{2};
// An observatory's clients at once (imaging, scheduler, safety), with room to spare.
constexpr std::size_t kConnections = 128;

bool IsForm(const HttpRequest& request) {
  const std::string type = request.Header("content-type");
  // A request with no content type is taken as a form.
  return type.empty() || std::string_view(type).starts_with("application/x-www-form-urlencoded");
}

HttpResponse ResponseOf(const AlpacaReply& reply) {
  HttpResponse response;
  response.status = reply.status;
  response.contentType = reply.contentType;
  response.body = reply.body;
  return response;
}

HttpServer::Limits Limits() {
  HttpServer::Limits limits;
  limits.largestBody = kLargestBody;
  limits.idle = kKeepAlive;
  limits.connections = kConnections;
  return limits;
}

}  // namespace

AlpacaServer::AlpacaServer(AlpacaApi& api, std::vector<std::string> hosts)
    : api_(api),
      hosts_(std::move(hosts)),
      http_([this](HttpRequest request, HttpReply reply) { reply(Answer(request)); }, Limits()) {}

std::optional<std::string> AlpacaServer::Start(const std::string& bind, int port) {
  return http_.Start(bind, port);
}

HttpResponse AlpacaServer::Answer(const HttpRequest& request) {
  // A page of another site reaching 127.0.0.1 under its own name (DNS rebinding) must not turn
  // the station unsafe for every client.
  if (!HostAllowed(request.Header("host"), hosts_)) {
    HttpResponse refused = ResponseOf(AlpacaApi::BadRequest(
        "This server answers to its IP addresses, localhost and the names in the settings' "
        "\"Alpaca\" \"Hosts\" only"));
    // A refused host gets 421 Misdirected Request, with the body built by BadRequest and only its
    // status replaced.
    refused.status = 421;
    return refused;
  }
  const bool put = request.method == "PUT";
  if (!put && request.method != "GET") {
    HttpResponse refused = ResponseOf(AlpacaApi::BadRequest("Alpaca takes GET and PUT only"));
    refused.status = 405;
    return refused;
  }
  std::optional<FormParams> params;
  // A GET reads its parameters from the query, a PUT from its body. A PUT with another content
  // type and one with a broken escape get the same message.
  if (!put) {
    params = DecodeForm(request.query);
    if (!params) {
      return ResponseOf(AlpacaApi::BadRequest("The query holds a broken escape"));
    }
  } else {
    params = IsForm(request) ? DecodeForm(request.body) : std::nullopt;
    if (!params) {
      return ResponseOf(AlpacaApi::BadRequest(
          "A PUT carries its parameters as application/x-www-form-urlencoded"));
    }
  }
  // The path is passed whole, because Handle splits it itself.
  return ResponseOf(api_.Handle({put, request.path, std::move(*params)}));
}

}  // namespace vesk
