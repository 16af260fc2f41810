#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Who may talk to a server on this machine. A site the owner visits can make the browser send
// requests to 127.0.0.1 under the site's own name (DNS rebinding): answering only names the
// owner uses, and refusing a change sent by another site's page, keeps such sites out.

// A Host header's parts: the host in lower case without a final dot ("[::1]" keeps its
// brackets), and the port when one is written.
struct HostAndPort {
  std::string host;
  std::optional<unsigned> port;
};
// None when the text is no host with an optional port.
std::optional<HostAndPort> ParseHost(std::string_view text);

// The names of a "Hosts" setting: separated by commas, blanks around them dropped, in lower
// case without a final dot; what no Host header could name (a blank inside, a port) is left
// out.
std::vector<std::string> HostNames(std::string_view setting);

// Whether a request with this Host header is answered: an IP address as written, "localhost",
// or one of names (from HostNames). A request without Host names nothing to rebind and is
// answered too.
bool HostAllowed(std::string_view hostHeader, const std::vector<std::string>& names);

// Whether an Origin header names another site than the Host the request was sent to: "null",
// a different host, or a different port when the Host writes one (a proxy that sends the name
// alone is believed). No Origin at all is no other site's page: browsers send one with every
// POST.
bool CrossOrigin(std::string_view originHeader, std::string_view hostHeader);

}  // namespace vesk
