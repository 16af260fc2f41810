// Which Host and Origin headers a server on this machine answers.
#include "http/host_rules.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(HostRules, AddressesLocalhostAndListedNamesOnly) {
  // The list is read loosely: each name is trimmed and lower-cased and loses a trailing dot, while
  // empty entries, a name with a space and one with a port are dropped.
  const std::vector<std::string> names =
      HostNames(" Dome.Lan ,, vesk.example.org. , dome lan, camera.lan:8080");
  EXPECT_EQ(names, (std::vector<std::string>{"dome.lan", "vesk.example.org"}));
  // Any literal IP address passes, as do localhost and the listed names in any case, with or
  // without a port. A name that only starts with an allowed one, an out-of-range octet or port, or
  // a malformed bracket, colon or dot fails.
  const struct {
    const char* host;
    bool allowed;
  } cases[] = {
      {"", true},  // nothing to rebind
      {"127.0.0.1", true},
      {"127.0.0.1:8080", true},
      {"192.168.1.20:80", true},
      {"[::1]:8080", true},
      {"[fe80::1]", true},
      {"LocalHost.", true},
      {"localhost:8080", true},
      {"dome.lan:8080", true},
      {"VESK.example.org", true},
      {"evil.example", false},
      {"localhost.evil.example", false},
      {"127.0.0.1.evil.example", false},
      {"256.0.0.1", false},
      {"1.2.3", false},
      {"127.0.0.1:99999", false},
      {"127.0.0.1:", false},
      {"[::1", false},
      {"[::1]x", false},
      {"[dome.lan]", false},
      {"dome.lan:80:80", false},
      {"dome lan", false},
      {"dome.lan/x", false},
      {"dome..lan", false},
      {".dome.lan", false},
      {"dome.lan..", false},
  };
  for (const auto& c : cases) {
    // The host is quoted in the failure message so that the empty case is visible.
    EXPECT_EQ(HostAllowed(c.host, names), c.allowed) << '"' << c.host << '"';
  }
}

TEST(HostRules, AChangeFromAnotherSiteIsCrossOrigin) {
  // An empty Origin is never cross-origin. Otherwise the Origin must be a bare scheme and
  // authority naming the same host and port: http without a port matches :80 while https does not,
  // and "null", a trailing slash or an empty Host all count as cross.
  const struct {
    const char* origin;
    const char* host;
    bool cross;
  } cases[] = {
      {"", "127.0.0.1:8080", false},  // no browser page sent it
      {"http://127.0.0.1:8080", "127.0.0.1:8080", false},
      {"http://LOCALHOST:8080", "localhost:8080", false},
      {"http://dome.lan", "dome.lan:80", false},
      {"https://vesk.example.org", "vesk.example.org", false},  // a proxy sent the name alone
      {"http://[::1]:8080", "[::1]:8080", false},
      {"null", "127.0.0.1:8080", true},
      {"http://evil.example", "127.0.0.1:8080", true},
      {"http://127.0.0.1:3000", "127.0.0.1:8080", true},
      {"https://dome.lan", "dome.lan:80", true},
      {"http://localhost:8080", "127.0.0.1:8080", true},
      {"http://127.0.0.1:8080/", "127.0.0.1:8080", true},
      {"127.0.0.1:8080", "127.0.0.1:8080", true},
      {"http://127.0.0.1:8080", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrossOrigin(c.origin, c.host), c.cross) << c.origin << " to " << c.host;
  }
}

}  // namespace
}  // namespace vesk
