/*
 * Loads a station's web server with real HTTP clients until stopped. The constructor optionally
 * logs in, keeping the CSRF token and session cookie, then starts one jthread per client running
 * Client, plus one running Operator when a cookie was obtained. Each Client cycles among a series
 * request, a CSV of an empty range and a CSV of one day, recording each status through Count under
 * mutex_. Operator posts a heater switch every 2 s, waiting on stopped_ under stopMutex_. Stop
 * sets stop_, wakes Operator and destroys the jthreads, which joins them.
 */
#include "tests/web/web_flood.h"

#include <httplib.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "common/datetime.h"

namespace vesk::test {
namespace {

// Cycled through by series requests, one step per third turn.
constexpr std::array<const char*, 8> kWindows = {"1h", "6h", "12h", "24h", "3J", "1s", "1M", "6M"};

std::unique_ptr<httplib::Client> ClientOf(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  // The long read timeout keeps a slow CSV walk from being counted as status 0.
  client->set_read_timeout(30, 0);
  client->set_connection_timeout(5, 0);
  return client;
}

// The day 15 days ago, as the page's date fields write it.
std::string MiddleOfTheMonth() {
  // Dates are in days, so subtracting 15 goes back fifteen days.
  const DateTimeParts p = DecodeDateTime(Now() - 15);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
  return text;
}

}  // namespace

int WebFlood::ServedPort(const std::vector<std::string>& logTexts) {
  const std::string served = "Web page served on 127.0.0.1:";
  for (const std::string& text : logTexts) {
    if (text.starts_with(served)) {
      return std::atoi(text.c_str() + served.size());
    }
  }
  return 0;
}

WebFlood::WebFlood(int port, int clients, const std::string& password)
    : port_(port), csvDay_(MiddleOfTheMonth()) {
  if (!password.empty()) {
    auto client = ClientOf(port);
    const auto login =
        client->Post("/api/login", "password=" + password, "application/x-www-form-urlencoded");
    // loggedIn_ starts true and becomes false only when a login was tried and refused.
    loggedIn_ = login && login->status == 200;
    if (loggedIn_) {
      csrf_ = nlohmann::json::parse(login->body).value("csrf", "");
      const std::string cookie = login->get_header_value("Set-Cookie");
      // Keeps only name=value, e.g. "sid=ab12; HttpOnly" gives "sid=ab12", as a browser sends it
      // back.
      cookie_ = cookie.substr(0, cookie.find(';'));
    }
  }
  for (int i = 0; i < clients; ++i) {
    // Starting each client's turn at its own number spreads the clients over the three kinds of
    // request.
    clients_.emplace_back([this, i] { Client(i); });
  }
  if (!cookie_.empty()) {
    clients_.emplace_back([this] { Operator(); });
  }
}

WebFlood::~WebFlood() {
  Stop();
}

void WebFlood::Stop() {
  {
    std::lock_guard lock(stopMutex_);
    stop_ = true;
  }
  stopped_.notify_all();
  // Destroying the jthreads joins them; each Client checks stop_ between requests, so it returns
  // once its current request ends.
  clients_.clear();  // joined
}

std::map<std::string, std::map<int, int>> WebFlood::Answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

void WebFlood::Count(const std::string& kind, int status) {
  std::lock_guard lock(mutex_);
  ++answers_[kind][status];
}

void WebFlood::Client(int number) {
  auto client = ClientOf(port_);
  const auto status = [](const httplib::Result& r) { return r ? r->status : 0; };
  for (int turn = number;; ++turn) {
    {
      std::lock_guard lock(stopMutex_);
      if (stop_) {
        return;
      }
    }
    // The turn picks the request: turn 3 asks for the series of kWindows[1], turn 4 the empty CSV,
    // turn 5 the one-day CSV.
    switch (turn % 3) {
      case 0:
        Count("series", status(client->Get("/api/series?columns=1200&window=" +
                                           std::string(kWindows[(turn / 3) % kWindows.size()]))));
        break;
      case 1:
        Count("empty csv", status(client->Get("/api/history.csv?from=2001-01-01&to=2001-01-02")));
        break;
      default:
        Count("csv", status(client->Get("/api/history.csv?from=" + csvDay_ + "&to=" + csvDay_)));
        break;
    }
  }
}

void WebFlood::Operator() {
  auto client = ClientOf(port_);
  const httplib::Headers change = {{"Cookie", cookie_}, {"X-CSRF-Token", csrf_}};
  std::unique_lock lock(stopMutex_);
  // wait_for returns true once stop_ is set, ending the loop; otherwise each 2 s timeout makes one
  // switch, alternating on and off.
  for (bool on = true; !stopped_.wait_for(lock, std::chrono::seconds(2), [this] { return stop_; });
       on = !on) {
    // Unlocked during the POST so Stop is not held up behind it.
    lock.unlock();
    const auto answer =
        client->Post("/api/operation", change, on ? "op=heater&on=1" : "op=heater&on=0",
                     "application/x-www-form-urlencoded");
    Count("operation", answer ? answer->status : 0);
    lock.lock();
  }
}

}  // namespace vesk::test
