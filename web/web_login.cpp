/*
 * Keeps login sessions in a token-keyed map guarded by mutex_, and reads the stored password hash
 * from its file at each login and each session check. Login verifies the password and opens a
 * session, CsrfOf validates and refreshes one, and Logout removes one. Each session remembers the
 * hash it was opened with, so a changed or removed password ends every session at the next check.
 */
#include "web/web_login.h"

#include "web/password_hash.h"

namespace vesk {
namespace {

constexpr char kCookieName[] = "vesk_session";

}  // namespace

WebLogins::WebLogins(std::filesystem::path folder) : folder_(std::move(folder)) {}

WebLogins::Clock::duration WebLogins::Wait(const std::string& client, Clock::time_point now) const {
  return delays_.Wait(client, now);
}

bool WebLogins::PasswordSet() const {
  return ReadPasswordHash(folder_).has_value();
}

WebLogins::Result WebLogins::Login(const std::string& client, const std::string& password,
                                   Clock::time_point now) {
  const auto stored = ReadPasswordHash(folder_);
  if (!stored) {
    return {403, "No password is set: the page is read-only", {}, {}};
  }
  // Slow on purpose (the hash's cost), outside the lock.
  if (!VerifyPassword(*stored, password)) {
    delays_.Failed(client, now);
    return {401, "Wrong password", {}, {}};
  }
  delays_.Succeeded(client);
  Result result;
  result.token = RandomToken();
  result.csrf = RandomToken();
  std::lock_guard lock(mutex_);
  // Expired sessions are swept here, at each successful login, so abandoned tokens do not pile up
  // in the map.
  std::erase_if(sessions_, [now](const auto& entry) { return entry.second.ends <= now; });
  sessions_[result.token] = {result.csrf, now + kSessionLife, now, *stored};
  return result;
}

std::optional<std::string> WebLogins::CsrfOf(const std::string& token, Clock::time_point now) {
  if (token.empty()) {
    return std::nullopt;
  }
  // Read before the lock is taken, which keeps file access out of the critical section.
  const auto stored = ReadPasswordHash(folder_);
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(token);
  if (found == sessions_.end()) {
    return std::nullopt;
  }
  Session& session = found->second;
  if (!stored || *stored != session.hash) {
    sessions_.clear();  // a new password (or none): every session ends
    return std::nullopt;
  }
  // A session ends 12 hours after login, or after 2 hours without a check here. Each successful
  // check restarts the idle time.
  if (session.ends <= now || now - session.used >= kSessionIdle) {
    sessions_.erase(found);
    return std::nullopt;
  }
  session.used = now;
  return session.csrf;
}

void WebLogins::Logout(const std::string& token) {
  std::lock_guard lock(mutex_);
  sessions_.erase(token);
}

std::string SessionCookie(const std::string& cookieHeader) {
  const std::string key = std::string(kCookieName) + "=";
  std::size_t at = 0;
  while (at < cookieHeader.size()) {
    while (at < cookieHeader.size() && (cookieHeader[at] == ' ' || cookieHeader[at] == ';')) {
      ++at;
    }
    const std::size_t end = std::min(cookieHeader.find(';', at), cookieHeader.size());
    // For example, with "a=1; vesk_session=abc" the first pass fails on "a=1", and the second
    // skips "; " and returns "abc". The first matching cookie wins.
    if (cookieHeader.compare(at, key.size(), key) == 0) {
      return cookieHeader.substr(at + key.size(), end - at - key.size());
    }
    at = end;
  }
  return {};
}

std::string SessionCookieHeader(const std::string& token, bool secure) {
  // An empty token adds Max-Age=0, so the browser drops the cookie at once.
  return std::string(kCookieName) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict" +
         (secure ? "; Secure" : "") + (token.empty() ? "; Max-Age=0" : "");
}

}  // namespace vesk
