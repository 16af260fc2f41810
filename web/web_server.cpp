/*
 * Serves the station's web page on an HttpServer. Handle screens each request with Refusal and
 * routes it by method and path. Embedded assets, the latest live state, the session and the log
 * tail are answered on the HTTP threads. Series, metrics, CSV pieces and operations run as jobs on
 * the session's thread through OnSession and Later. POSTs pass through Change, which checks the
 * form, the password, the session cookie and its CSRF token. The weak pointers taken from alive_
 * let a queued job do nothing once the server is gone.
 */
#include "web/web_server.h"

#include <algorithm>
#include <atomic>
#include <variant>

#include "common/date_time_pattern.h"
#include "common/event_log.h"
#include "common/json_text.h"
#include "history/csv_export.h"
#include "http/host_rules.h"
#include "plots/time_window.h"
#include "web/forwarded_client.h"
#include "web/log_tail.h"
#include "web/metrics_text.h"
#include "web/page_headers.h"
#include "web/web_assets.h"
#include "web/web_json.h"
#include "web/web_operation.h"
#include "web/web_params.h"

namespace vesk {
namespace {

// One turn of a download on the session's thread looks at this many records at most and
// writes this many lines at most (well under a millisecond of formatting, about 100 KB), so a
// poll never waits behind it and a client that stops reading holds no more than that.
constexpr std::size_t kRecordsPerTurn = 65536;
constexpr std::size_t kLinesPerTurn = 1024;
// Downloads at once; each holds a piece in memory while its client reads it.
constexpr std::size_t kMostDownloads = 4;
// A browser keeps its connection between the page's requests for this long.
constexpr std::chrono::seconds kKeepAlive{30};
// Pages, their event streams and downloads at once; a few browsers never need more.
constexpr std::size_t kConnections = 256;

// Every JSON answer carries "Cache-Control: no-store", so a browser does not keep a live state or
// a session's token in its cache.
HttpResponse Json(int status, const nlohmann::json& body) {
  HttpResponse response;
  response.status = status;
  response.contentType = "application/json";
  response.body = JsonText(body);
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

// The body is {"error": text}; the caller picks the status.
HttpResponse Error(int status, const std::string& text) {
  return Json(status, {{"error", text}});
}

// largestBody is 16 * 1024 = 16384 bytes, the most a request's body may hold; the login and
// operation forms come in that body.
HttpServer::Limits Limits() {
  HttpServer::Limits limits;
  limits.idle = kKeepAlive;
  limits.largestBody = 16 * 1024;
  limits.connections = kConnections;
  return limits;
}

// A request's answer, given once: a job that raised after answering is not answered again.
class OnceReply {
 public:
  explicit OnceReply(HttpReply reply) : reply_(std::move(reply)) {}
  // exchange returns the old flag, so only the first caller, on any thread, sees false and sends.
  // A job that answers 200 and then throws has its catch's 500 dropped here.
  void Give(HttpResponse response) {
    if (!given_.exchange(true)) {
      reply_(std::move(response));
    }
  }

 private:
  const HttpReply reply_;
  std::atomic<bool> given_{false};
};

// Retry-After of 1 second: this is the session's queue being full, which empties between polls.
HttpResponse Busy() {
  HttpResponse response = Error(503, "The station is busy: ask again in a moment");
  response.headers.emplace_back("Retry-After", "1");
  return response;
}

}  // namespace

// The walk of one download through the history.
struct WebServer::CsvWalk {
  // Csv has already counted this download in the shared count before building the walk; the
  // destructor gives that slot back. This happens when the last holder lets go: the download ends,
  // breaks off, or its queued job is dropped.
  explicit CsvWalk(std::shared_ptr<std::atomic<std::size_t>> count) : downloads(std::move(count)) {}
  ~CsvWalk() { --*downloads; }
  CsvWalk(const CsvWalk&) = delete;
  CsvWalk& operator=(const CsvWalk&) = delete;

  // The count of downloads under way, which this one is part of until it ends.
  const std::shared_ptr<std::atomic<std::size_t>> downloads;
  CsvParams range;
  // The index in the history of the next record to examine; records before it have been written or
  // skipped.
  std::size_t next = 0;
  bool headerSent = false;
  CsvLineWriter lines;
};

// http_ is declared last, so it is built after every member its handler uses and destroyed before
// them.
WebServer::WebServer(WebStation& station, const std::filesystem::path& folder,
                     const TWebSettings& settings)
    : station_(station),
      hosts_(HostNames(settings.Hosts)),
      secure_(settings.Secure),
      trustProxy_(settings.TrustProxy),
      logins_(folder),
      http_([this](HttpRequest request,
                   HttpReply reply) { Handle(std::move(request), std::move(reply)); },
            Limits()) {}

// Stopping here ends the HTTP threads and the live streams while the members they reach still
// exist.
WebServer::~WebServer() {
  Stop();
}

std::optional<std::string> WebServer::Start(const std::string& bind, int port) {
  return http_.Start(bind, port);
}

void WebServer::Stop() {
  hub_.Clear();
  http_.Stop();
}

// The text is made once and shared: SetLatest keeps it for /api/live at once, and the shared_ptr
// keeps it alive until the posted Send runs on the server's thread.
void WebServer::Publish(const WebLiveState& state) {
  // The poll makes the text; the server's thread hands it to each page.
  auto json = std::make_shared<const std::string>(JsonText(LiveJson(state)));
  hub_.SetLatest(*json);
  http_.Post([this, json] { hub_.Send(*json); });
}

bool WebServer::OnSession(HttpReply reply, std::function<void(const HttpReply& respond)> job) {
  // Shared because three paths may answer: the job's respond, its catch, and the busy answer
  // below.
  auto once = std::make_shared<OnceReply>(std::move(reply));
  const bool taken =
      station_.Post([alive = std::weak_ptr<bool>(alive_), once, job = std::move(job)] {
        // The job holds only a weak pointer to alive_, so a job dequeued after the server is
        // destroyed touches nothing and sends no answer.
        if (alive.expired()) {
          return;
        }
        try {
          job([once](HttpResponse response) { once->Give(std::move(response)); });
        } catch (const std::exception& e) {
          WriteLog(std::string("Web page: a request failed: ") + e.what());
          once->Give(Error(500, std::string("The station failed to answer: ") + e.what()));
        }
      });
  // A refused job was dropped by Post, so the 503 is sent here, on the caller's thread.
  if (!taken) {
    once->Give(Busy());
  }
  return taken;
}

void WebServer::Later(std::function<void()> job) {
  // Continue always queues, so a turn of a request already taken is never answered busy. It still
  // checks alive_ for the same reason as OnSession.
  station_.Continue([alive = std::weak_ptr<bool>(alive_), job = std::move(job)] {
    if (!alive.expired()) {
      job();
    }
  });
}

// The host check comes first (421), then the POST origin check (403). A GET from another site is
// not refused here.
std::optional<HttpResponse> WebServer::Refusal(const HttpRequest& request) const {
  const std::string host = request.Header("host");
  if (!HostAllowed(host, hosts_)) {
    return Error(421,
                 "This page answers to its IP addresses, localhost and the names in the "
                 "settings' \"Web\" \"Hosts\" only");
  }
  if (request.method == "POST" && CrossOrigin(request.Header("origin"), host)) {
    WriteLog("Web page: a change sent by another site refused, from " + request.client);
    return Error(403, "A change must come from the station's own page");
  }
  return std::nullopt;
}

void WebServer::Handle(HttpRequest request, HttpReply reply) {
  // The address is resolved first, so refusals, logs and login waits all see the forwarded address
  // when trustProxy_ is set.
  request.client = ClientAddress(request, trustProxy_);
  // Every answer, refusals included, passes through this wrapper and gets the page headers.
  // Whether they are the API set depends on the "/api/" prefix.
  reply = [reply = std::move(reply),
           api = request.path.starts_with("/api/")](HttpResponse response) {
    AddPageHeaders(response, api);
    reply(std::move(response));
  };
  if (auto refusal = Refusal(request)) {
    reply(std::move(*refusal));
    return;
  }
  if (request.method == "POST") {
    Change(request, std::move(reply));
    return;
  }
  // HEAD is answered as GET; the server sends the header alone.
  if (request.method != "GET" && request.method != "HEAD") {
    reply(Error(405, "This address takes GET only"));
    return;
  }
  const std::string& path = request.path;
  // "/index.html" and "/" serve the same asset.
  if (const WebAsset* asset = FindWebAsset(path == "/index.html" ? "/" : path)) {
    HttpResponse response;
    response.contentType = std::string(asset->contentType) + "; charset=utf-8";
    response.body = std::string(asset->body);
    reply(std::move(response));
    return;
  }
  if (path == "/api/live") {
    const std::string latest = hub_.Latest();
    // Json is used only for its type and headers; the body is replaced by the shared text. Before
    // the first Publish, Latest is empty and the answer is "{}".
    HttpResponse response = Json(200, nullptr);
    response.body = latest.empty() ? "{}" : latest;
    reply(std::move(response));
    return;
  }
  if (path == "/api/events") {
    // Room is checked before the stream is opened; the hub takes the stream only when the server
    // calls attach.
    if (!hub_.Room()) {
      HttpResponse busy = Error(503, "Too many live pages are open: ask again in a moment");
      busy.headers.emplace_back("Retry-After", "10");
      reply(std::move(busy));
      return;
    }
    HttpResponse response;
    response.contentType = "text/event-stream";
    response.headers.emplace_back("Cache-Control", "no-store");
    response.attach = [this](PushPiece push) { hub_.Attach(std::move(push)); };
    reply(std::move(response));
    return;
  }
  if (path == "/api/session") {
    // CsrfOf gives the token only for a session it knows at this moment. Otherwise loggedIn is
    // false and csrf is sent as "".
    const auto csrf =
        logins_.CsrfOf(SessionCookie(request.Header("cookie")), WebLogins::Clock::now());
    reply(Json(200, {{"passwordSet", logins_.PasswordSet()},
                     {"loggedIn", csrf.has_value()},
                     {"csrf", csrf.value_or("")}}));
    return;
  }
  if (path == "/api/series") {
    Series(request.query, std::move(reply));
    return;
  }
  if (path == "/api/history.csv") {
    Csv(request.query, std::move(reply));
    return;
  }
  if (path == "/metrics") {
    Metrics(std::move(reply));
    return;
  }
  if (path == "/api/log") {
    const auto count = ParseLogParams(request.query);
    if (const auto* error = std::get_if<WebParamError>(&count)) {
      reply(Error(400, error->text));
      return;
    }
    reply(Json(200, {{"lines", LogTail(LogFilePath(), std::get<std::size_t>(count))}}));
    return;
  }
  reply(Error(404, "No such page: " + path));
}

void WebServer::Series(const std::string& query, HttpReply reply) {
  // The query is parsed on the HTTP thread, so a bad one is answered 400 without using a place in
  // the session's queue.
  const auto parsed = ParseSeriesParams(query);
  if (const auto* error = std::get_if<WebParamError>(&parsed)) {
    reply(Error(400, error->text));
    return;
  }
  const SeriesParams params = std::get<SeriesParams>(parsed);
  OnSession(std::move(reply), [this, params](const HttpReply& respond) {
    const TWindowButton& button = kWindowButtons[params.window];
    const TTimeRange range = TimeWindowRange(Now(), button.MinX, button.MaxX);
    TPlotWindow window;
    window.timeMin = range.min;
    window.timeMax = range.max;
    window.columns = params.columns;
    TSeriesFlags flags = station_.Flags();
    flags.wholeWindow = true;
    TPlotSeries plot;
    // memories_ is keyed by the window's index and touched only in this job, on the session's
    // thread. A window's reduction keeps its memory between requests.
    BuildWholeWindowSeries(station_.History(), window, flags, memories_[params.window], plot);
    HttpResponse response = Json(200, {{"window", button.caption},
                                       {"from", ChartSeconds(window.timeMin)},
                                       {"to", ChartSeconds(window.timeMax)},
                                       {"dataPoints", plot.statusText.value_or("")},
                                       {"dateTime", DateTimeTextPattern()}});
    response.body.pop_back();  // the object's "}": the series follow
    // For example, a body of {"a":1} becomes {"a":1,"series":[...]}, with the series text spliced
    // in unparsed.
    response.body += ",\"series\":" + SeriesJsonText(plot, flags) + "}";
    respond(std::move(response));
  });
}

void WebServer::Csv(const std::string& query, HttpReply reply) {
  const auto parsed = ParseCsvParams(query);
  if (const auto* error = std::get_if<WebParamError>(&parsed)) {
    reply(Error(400, error->text));
    return;
  }
  // The atomic increment claims the slot before the test, so two requests seeing 4 cannot both
  // pass. 4 becomes 5, which is over kMostDownloads and is undone.
  if (++*downloads_ > kMostDownloads) {
    --*downloads_;
    HttpResponse busy = Error(503, "Too many downloads at once: ask again in a moment");
    busy.headers.emplace_back("Retry-After", "5");
    reply(std::move(busy));
    return;
  }
  auto walk = std::make_shared<CsvWalk>(downloads_);
  walk->range = std::get<CsvParams>(parsed);
  HttpResponse response;
  // The header line holds "°" as the byte 0xB0, as every export of the history does.
  response.contentType = "text/csv; charset=windows-1252";
  response.headers.emplace_back("Content-Disposition",
                                "attachment; filename=\"" + walk->range.fileName + "\"");
  // Each piece is made on the session's thread from the records of that moment, and sent
  // before the next is made: the download never holds the file in memory.
  response.pieces = [this, walk](GivePiece give) {
    Later([this, walk, give = std::move(give)] { CsvTurn(walk, give); });
  };
  // Taken as a request first, so that a full queue answers 503 before any byte is sent.
  auto ready = std::make_shared<HttpResponse>(std::move(response));
  // If the session's queue is full, the job is dropped with ready. The walk it holds goes too, so
  // the download's slot is freed.
  OnSession(std::move(reply), [ready](const HttpReply& respond) { respond(std::move(*ready)); });
}

void WebServer::Metrics(HttpReply reply) {
  OnSession(std::move(reply), [this](const HttpReply& respond) {
    StationMetrics metrics = station_.Metrics();
    // The station does not know the HTTP connections, so their count is filled in here.
    metrics.webConnections = http_.OpenConnections();
    HttpResponse response;
    response.contentType = kMetricsContentType;
    response.body = MetricsText(metrics);
    response.headers.emplace_back("Cache-Control", "no-store");
    respond(std::move(response));
  });
}

void WebServer::CsvTurn(const std::shared_ptr<CsvWalk>& walk, GivePiece give) {
  std::string text;
  bool more = false;
  try {
    text = CsvPiece(*walk);
    // The size is read after each piece, so records added during the download extend it.
    more = walk->next < station_.History().size();
  } catch (const std::exception& e) {
    // The header is gone: the download is broken off, and the session goes on.
    WriteLog(std::string("Web page: a download failed: ") + e.what());
    give(std::nullopt);
    return;
  }
  // Empty text with no records left is given as is, and an empty piece ends the download.
  if (text.empty() && more) {
    // Nothing in range yet: the thread is let go between turns (an empty piece would end the
    // download).
    Later([this, walk, give = std::move(give)] { CsvTurn(walk, give); });
    return;
  }
  give(std::move(text));
}

// The header goes only into the first piece. A turn examines at most kRecordsPerTurn records and
// stops after kLinesPerTurn lines. With 200000 records all in range, a turn writes 1024 lines and
// next moves by 1024. With none in range, next moves by 65536 and the text is empty.
std::string WebServer::CsvPiece(CsvWalk& walk) const {
  std::string text;
  if (!walk.headerSent) {
    text = std::string(kCsvHeader) + "\r\n";
    walk.headerSent = true;
  }
  const TTinfosRec& history = station_.History();
  const std::size_t end = std::min(history.size(), walk.next + kRecordsPerTurn);
  for (std::size_t lines = 0; walk.next < end && lines < kLinesPerTurn; ++walk.next) {
    const TinfosRec& rec = history[walk.next];
    // The range is half-open: a record dated exactly at before is left out.
    if (rec.Date >= walk.range.from && rec.Date < walk.range.before) {
      walk.lines.Append(text, rec);
      ++lines;
    }
  }
  return text;
}

void WebServer::Login(const std::string& client, std::string password, HttpReply reply) {
  const auto now = WebLogins::Clock::now();
  // The check is queued to run after this client's wait is over, on the checks' own thread.
  // Repeated tries from one address are slowed without holding an HTTP or session thread.
  checks_.Post(now + logins_.Wait(client, now), [this, client, password = std::move(password),
                                                 reply = std::move(reply)] {
    try {
      const WebLogins::Result result = logins_.Login(client, password, WebLogins::Clock::now());
      // Any status but 200 is a refused login; the status and text come from the logins.
      if (result.status != 200) {
        WriteLog("Web page: failed login from " + client);
        reply(Error(result.status, result.error));
        return;
      }
      WriteLog("Web page: login from " + client);
      HttpResponse response = Json(200, {{"csrf", result.csrf}});
      response.headers.emplace_back("Set-Cookie", SessionCookieHeader(result.token, secure_));
      reply(std::move(response));
    } catch (const std::exception& e) {
      WriteLog(std::string("Web page: a login failed: ") + e.what());
      reply(Error(500, std::string("The station failed to answer: ") + e.what()));
    }
  });
}

// Checks go in order: the content type, the form's decoding, then login (no session needed),
// unknown paths (404), the password, the session, then the CSRF token.
void WebServer::Change(const HttpRequest& request, HttpReply reply) {
  const std::string type = request.Header("content-type");
  if (!std::string_view(type).starts_with("application/x-www-form-urlencoded")) {
    reply(Error(415, "A change carries its fields as application/x-www-form-urlencoded"));
    return;
  }
  const auto params = DecodeForm(request.body);
  if (!params) {
    reply(Error(400, "The form holds a broken escape"));
    return;
  }
  const auto now = WebLogins::Clock::now();
  if (request.path == "/api/login") {
    const std::string* password = FindParam(*params, "password", false);
    // A missing field is passed as an empty password, and the logins answer it like any wrong one.
    Login(request.client, password ? *password : std::string(), std::move(reply));
    return;
  }
  if (request.path != "/api/logout" && request.path != "/api/operation") {
    reply(Error(404, "No such page: " + request.path));
    return;
  }
  if (!logins_.PasswordSet()) {
    reply(Error(403, "No password is set: the page is read-only"));
    return;
  }
  const std::string token = SessionCookie(request.Header("cookie"));
  const auto csrf = logins_.CsrfOf(token, now);
  if (!csrf) {
    HttpResponse response = Json(401, {{"error", "Log in first"}, {"login", true}});
    reply(std::move(response));
    return;
  }
  // The token must come in the header, not the form, and match the one of this cookie's session.
  if (request.Header("x-csrf-token") != *csrf) {
    WriteLog("Web page: change without its token refused, from " + request.client);
    reply(Error(403, "The page's token is missing or wrong: reload the page"));
    return;
  }
  if (request.path == "/api/logout") {
    logins_.Logout(token);
    HttpResponse response = Json(200, {{"result", "Logged out"}});
    // A cookie with an empty token replaces the browser's session cookie.
    response.headers.emplace_back("Set-Cookie", SessionCookieHeader("", secure_));
    reply(std::move(response));
    return;
  }
  Operation(request, *params, std::move(reply));
}

void WebServer::Operation(const HttpRequest& request, const FormParams& params, HttpReply reply) {
  // The operation is parsed before queueing, so a bad form is answered 400 on the HTTP thread.
  const auto parsed = ParseOperation(params);
  if (const auto* error = std::get_if<WebParamError>(&parsed)) {
    reply(Error(400, error->text));
    return;
  }
  const bool taken =
      OnSession(std::move(reply), [this, operation = std::get<WebOperation>(parsed),
                                   client = request.client](const HttpReply& respond) {
        WriteLog("Web page: " + operation.Text() + ", from " + client);
        try {
          respond(Json(200, {{"result", station_.Operate(operation)}}));
        } catch (const WebOperationRefused& e) {
          WriteLog("Web page: " + operation.Text() + " refused: " + e.what());
          respond(Error(400, e.what()));
        } catch (const std::exception& e) {
          WriteLog("Web page: " + operation.Text() + " failed: " + e.what());
          respond(Error(502, e.what()));
        }
      });
  // OnSession has already answered 503; only the log line is written here.
  if (!taken) {
    WriteLog("Web page: " + std::get<WebOperation>(parsed).Text() +
             " refused, the station is busy, from " + request.client);
  }
}

}  // namespace vesk
