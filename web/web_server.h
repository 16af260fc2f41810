#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http/http_server.h"
#include "plots/whole_window.h"
#include "settings/integration_settings.h"
#include "web/live_hub.h"
#include "web/password_checks.h"
#include "web/web_login.h"
#include "web/web_station.h"

namespace vesk {

// The station's web page: the page itself and its script (embedded at build time), the live
// state with Server-Sent Events (one event per poll), the charts' series reduced to the
// page's pixel columns, the history as CSV (streamed), the newest lines of the event log and
// the metrics a fleet's Prometheus scrapes.
// The history is read only on the session's thread, by jobs the server posts there. The
// board's operations need a login (a password set with `vesk-cli web password`), a session
// cookie and its CSRF token; without a password the page is read-only.
class WebServer {
 public:
  // folder: the program folder, where the password's hash is kept; settings: the names it
  // answers to ("Hosts"), whether its cookie is for HTTPS only ("Secure"), whether a proxy in
  // front names the client ("TrustProxy").
  WebServer(WebStation& station, const std::filesystem::path& folder,
            const TWebSettings& settings = {});
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  std::optional<std::string> Start(const std::string& bind, int port);
  void Stop();
  int Port() const { return http_.Port(); }

  // Each poll's state, from the session's thread: one event to every live page.
  void Publish(const WebLiveState& state);
  std::size_t Listeners() const { return hub_.Listeners(); }
  // CSV downloads under way.
  std::size_t Downloads() const { return *downloads_; }

 private:
  void Handle(HttpRequest request, HttpReply reply);
  // Why a request is not answered at all: another name than ours, another site's change.
  std::optional<HttpResponse> Refusal(const HttpRequest& request) const;
  void Series(const std::string& query, HttpReply reply);
  void Csv(const std::string& query, HttpReply reply);
  // Prometheus' scrape, made on the session's thread.
  void Metrics(HttpReply reply);
  // POST: the login, the logout and the operations.
  void Change(const HttpRequest& request, HttpReply reply);
  void Operation(const HttpRequest& request, const FormParams& params, HttpReply reply);
  // A login, checked off the HTTP threads once the client's wait is over.
  void Login(const std::string& client, std::string password, HttpReply reply);
  // Runs a request's job on the session's thread while this server lives, with the way to
  // answer it; a job that raises before it answered is answered 500 and logged, and the
  // session goes on. False when the session's queue is full (the request is answered 503).
  bool OnSession(HttpReply reply, std::function<void(const HttpReply& respond)> job);
  // Runs the next turn of a request already taken, likewise.
  void Later(std::function<void()> job);
  // One turn of a download, on the session's thread.
  struct CsvWalk;
  void CsvTurn(const std::shared_ptr<CsvWalk>& walk, GivePiece give);
  // The walk's next piece of text: empty when this turn found nothing.
  std::string CsvPiece(CsvWalk& walk) const;

  WebStation& station_;
  const std::vector<std::string> hosts_;
  const bool secure_;      // the cookie only over HTTPS (a TLS proxy in front)
  const bool trustProxy_;  // the client's address from X-Forwarded-For
  LiveHub hub_;
  WebLogins logins_;
  // After logins_, before http_: the checks end before the logins they use, after the server.
  PasswordChecks checks_;
  // Session's thread only: what the reduction of each time window keeps between requests.
  std::map<std::size_t, TWholeWindowMemory> memories_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Shared with each download's walk, which may end after the server (a queued turn).
  const std::shared_ptr<std::atomic<std::size_t>> downloads_ =
      std::make_shared<std::atomic<std::size_t>>(0);
  HttpServer http_;
};

}  // namespace vesk
