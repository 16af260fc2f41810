#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "web/login_delays.h"

namespace vesk {

// The logins of the web page: a session per successful login (a cookie's token, with its
// CSRF token), and the waits that slow failed logins per client address (`LoginDelays`). The
// password is read from its file at each login, so `vesk-cli web password` counts at once.
// Any thread.
class WebLogins {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::hours kSessionLife{12};
  // A session not used for this long ends (a browser left logged in).
  static constexpr std::chrono::hours kSessionIdle{2};

  explicit WebLogins(std::filesystem::path folder);

  bool PasswordSet() const;

  struct Result {
    int status = 200;  // 401 wrong password, 403 no password set
    std::string error;
    std::string token;
    std::string csrf;
  };
  // How long a login from client, made now, waits before Login checks it.
  Clock::duration Wait(const std::string& client, Clock::time_point now) const;
  // Checks the password (slow on purpose: never on the HTTP threads).
  Result Login(const std::string& client, const std::string& password, Clock::time_point now);
  // The CSRF token of a session still open; none for another token. A session ends unused
  // for kSessionIdle, and every session ends when the password changes.
  std::optional<std::string> CsrfOf(const std::string& token, Clock::time_point now);
  void Logout(const std::string& token);

 private:
  struct Session {
    std::string csrf;
    Clock::time_point ends;
    Clock::time_point used;
    std::string hash;  // the password's hash it was opened with
  };
  const std::filesystem::path folder_;
  std::mutex mutex_;  // protects everything below
  std::map<std::string, Session> sessions_;
  LoginDelays delays_;
};

// The session token among a Cookie header's values ("vesk_session=…"); empty when absent.
std::string SessionCookie(const std::string& cookieHeader);
// The Set-Cookie value of a session: HttpOnly, SameSite=Strict, and Secure when the page is
// reached over HTTPS (a TLS proxy in front); an empty token ends it.
std::string SessionCookieHeader(const std::string& token, bool secure = false);

}  // namespace vesk
