// Host and Origin headers on any text: the first line is a Host header, the rest an Origin
// header and, read as a "Hosts" setting, the names allowed. Whatever the bytes, the parts read
// are clean (a host in lower case without blanks, a port to 65535), a Host is answered at least
// as often with names as without, a listed host is answered, and a page of the Host's own site
// is never taken for another site.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/host_rules.h"

namespace {

void Expect(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool Clean(const std::string& text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0 || c == ' ' || c == '\t' || c == ',' ||
           c == '\r' || c == '\n';
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line = input.find('\n');
  const std::string host(input.substr(0, line));
  const std::string rest(line == std::string_view::npos ? std::string_view()
                                                        : input.substr(line + 1));

  const auto names = vesk::HostNames(rest);
  for (const std::string& name : names) {
    Expect(Clean(name));
  }
  const bool withNames = vesk::HostAllowed(host, names);
  Expect(withNames || !vesk::HostAllowed(host, {}));
  vesk::CrossOrigin(rest, host);

  if (const auto parsed = vesk::ParseHost(host)) {
    Expect(Clean(parsed->host));
    Expect(parsed->host.find(':') == std::string::npos || parsed->host.front() == '[');
    Expect(!parsed->port || *parsed->port <= 65535);
    // Written again, it reads the same.
    const std::string again =
        parsed->host + (parsed->port ? ":" + std::to_string(*parsed->port) : "");
    const auto reread = vesk::ParseHost(again);
    Expect(reread && reread->host == parsed->host && reread->port == parsed->port);
    Expect(vesk::HostAllowed(host, {parsed->host}));
    Expect(!vesk::CrossOrigin("http://" + host, host));
  }
  return 0;
}
