/*
 * Parses Host and Origin header text and decides from it which requests a local server answers.
 * ParseHost is the one parser behind the rest: it trims blanks, splits a bracketed IPv6 address or
 * a name from an optional port, drops a final dot and lowers the case. HostNames runs it over each
 * comma-separated entry of a setting and keeps port-less names; HostAllowed runs it over the Host
 * header and accepts "localhost", any IPv4 or bracketed IPv6 address, or a kept name. CrossOrigin
 * compares the host and port parsed from an Origin with those of the Host.
 */
#include "http/host_rules.h"

#include <algorithm>
#include <cctype>

namespace vesk {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower;
}

// Only spaces and tabs are trimmed: "  a b\t" gives "a b", and all-blank text gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first == std::string_view::npos
             ? std::string_view()
             : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty text fails, so an empty host, port or IPv4 part is refused.
bool AllOf(std::string_view text, bool (*fits)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), fits);
}

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

// A name's letters, digits, hyphens, underscores and dots.
bool NameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
}

bool Ipv6Character(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
}

// Four decimal numbers to 255 (browsers write every IPv4 host this way).
bool Ipv4(std::string_view host) {
  int parts = 0;
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    if (part.size() > 3 || !AllOf(part, Digit) || std::stoi(std::string(part)) > 255) {
      return false;
    }
    ++parts;
    if (dot == std::string_view::npos) {
      return parts == 4;
    }
    host.remove_prefix(dot + 1);
  }
}

// "[…]": no name holds brackets or colons, so what they enclose can only be an address.
bool Ipv6(std::string_view host) {
  return host.size() > 2 && host.front() == '[' && host.back() == ']' &&
         host.find(':') != std::string_view::npos &&
         AllOf(host.substr(1, host.size() - 2), Ipv6Character);
}

std::optional<unsigned> Port(std::string_view text) {
  // Five digits at most keep stoul from overflowing; "65536" passes that test and is refused by
  // the range check.
  if (text.size() > 5 || !AllOf(text, Digit)) {
    return std::nullopt;
  }
  const unsigned port = static_cast<unsigned>(std::stoul(std::string(text)));
  return port <= 65535 ? std::optional<unsigned>(port) : std::nullopt;
}

}  // namespace

std::optional<HostAndPort> ParseHost(std::string_view text) {
  text = Trimmed(text);
  HostAndPort parsed;
  std::string_view host = text;
  std::size_t colon = std::string_view::npos;
  // "[::1]:8080" gives the host "[::1]" and a colon at 5; "[::1]x" is refused because only a colon
  // may follow the bracket.
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    host = text.substr(0, close + 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') {
        return std::nullopt;
      }
      colon = close + 1;
    }
    if (!Ipv6(host)) {
      return std::nullopt;
    }
  } else {
    // The first colon splits host from port, so "a:b:c" leaves "b:c" for Port, which refuses it;
    // an empty name such as ":80" fails AllOf.
    colon = text.find(':');
    host = text.substr(0, colon);
    if (!AllOf(host, NameCharacter)) {
      return std::nullopt;
    }
  }
  if (colon != std::string_view::npos) {
    parsed.port = Port(text.substr(colon + 1));
    if (!parsed.port) {
      return std::nullopt;
    }
  }
  // The size test keeps a lone "." whole, so the next check refuses it; a bracketed host ends in
  // "]" and is not touched.
  if (host.size() > 1 && host.back() == '.') {
    host.remove_suffix(1);  // the root's dot: "localhost." is localhost
  }
  // Both branches above refused an empty host, so front and back are safe here.
  if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string_view::npos) {
    return std::nullopt;  // a name has no empty label
  }
  parsed.host = Lower(host);
  return parsed;
}

// "a.local, b:80,,c" gives "a.local" and "c": " b:80" names a port and the empty entry parses as
// nothing.
std::vector<std::string> HostNames(std::string_view setting) {
  std::vector<std::string> names;
  while (!setting.empty()) {
    const std::size_t comma = setting.find(',');
    // What no Host could name (a blank inside, a port) is left out.
    const auto parsed = ParseHost(setting.substr(0, comma));
    if (parsed && !parsed->port) {
      names.push_back(parsed->host);
    }
    setting.remove_prefix(comma == std::string_view::npos ? setting.size() : comma + 1);
  }
  return names;
}

bool HostAllowed(std::string_view hostHeader, const std::vector<std::string>& names) {
  // A blank Host counts as no Host at all.
  if (Trimmed(hostHeader).empty()) {
    return true;
  }
  const auto parsed = ParseHost(hostHeader);
  if (!parsed) {
    return false;
  }
  const std::string& host = parsed->host;
  // The host is already in lower case, as HostNames' entries are, so the list lookup is an exact
  // comparison.
  return host == "localhost" || Ipv4(host) || Ipv6(host) ||
         std::find(names.begin(), names.end(), host) != names.end();
}

bool CrossOrigin(std::string_view originHeader, std::string_view hostHeader) {
  const std::string_view origin = Trimmed(originHeader);
  if (origin.empty()) {
    return false;
  }
  // scheme "://" host [":" port], nothing after.
  const std::size_t separator = origin.find("://");
  if (separator == std::string_view::npos) {
    return true;  // "null" and anything else that names no site
  }
  const std::string scheme = Lower(origin.substr(0, separator));
  // Anything after host and port, such as a path, makes ParseHost fail, which counts as another
  // site.
  const auto from = ParseHost(origin.substr(separator + 3));
  const auto to = ParseHost(hostHeader);
  if (!from || !to || from->host != to->host) {
    return true;
  }
  if (!to->port) {
    return false;  // a proxy sent the name alone
  }
  const std::optional<unsigned> defaultPort =
      scheme == "http" ? std::optional<unsigned>(80)
                       : (scheme == "https" ? std::optional<unsigned>(443) : std::nullopt);
  // With a scheme other than http or https and no port in the Origin, there is no default to
  // match, so a Host with a port is always another site.
  return from->port.has_value() ? from->port != to->port : defaultPort != to->port;
}

}  // namespace vesk
