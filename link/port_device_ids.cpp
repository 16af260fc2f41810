/*
 * Parses the texts Windows' device manager gives for a port: the VID and PID from a hardware or
 * instance id, the serial number from an instance id, and the COM name from a friendly name. Every
 * comparison is ASCII case-insensitive through Lower and SameText. Each function returns none or
 * an empty string for text it does not recognise rather than failing.
 */
#include "link/port_device_ids.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vesk {
namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '&' || c == '+' || c == '#';
}

// The four hex digits after "VID_" or "PID_", where that word starts a part of the id and the
// digits end it: "PID_60011" or "XVID_0403" are no ids.
std::optional<std::string> IdAfter(std::string_view deviceId, std::string_view word) {
  // The bound leaves room for four characters after the word. The first place where the word
  // starts a part decides: if its digits fail, the result is none without searching further. In
  // "USB\VID_0403&PID_6001", "VID_" follows '\', and its digits "0403" end at '&', so the result
  // is "0403".
  for (std::size_t at = 0; at + word.size() + 4 <= deviceId.size(); ++at) {
    if (at > 0 && !IsSeparator(deviceId[at - 1])) {
      continue;
    }
    if (!SameText(deviceId.substr(at, word.size()), word)) {
      continue;
    }
    const std::string_view digits = deviceId.substr(at + word.size(), 4);
    const std::size_t end = at + word.size() + 4;
    if (!std::all_of(digits.begin(), digits.end(), IsHex) ||
        (end < deviceId.size() && !IsSeparator(deviceId[end]))) {
      return std::nullopt;
    }
    std::string id(digits);
    // Lower-cased to match the Linux listing, so "04A9" becomes "04a9".
    std::transform(id.begin(), id.end(), id.begin(), Lower);
    return id;
  }
  return std::nullopt;
}

// Empty parts are kept, and at least one part is always returned: "USB\" splits into "USB" and "".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

}  // namespace

std::optional<UsbDeviceIds> UsbIdsOfDeviceId(std::string_view deviceId) {
  auto vendor = IdAfter(deviceId, "VID_");
  auto product = IdAfter(deviceId, "PID_");
  if (!vendor || !product) {
    return std::nullopt;
  }
  return UsbDeviceIds{std::move(*vendor), std::move(*product)};
}

std::string UsbSerialOfInstanceId(std::string_view instanceId) {
  const auto parts = Split(instanceId, '\\');
  // The id must have exactly three parts: "USB", a part carrying both ids, and a non-empty serial
  // without '&'. "USB\VID_0403&PID_6001\A50285BI" gives "A50285BI".
  if (parts.size() != 3 || !SameText(parts[0], "USB") || !UsbIdsOfDeviceId(parts[1]) ||
      parts[2].empty() || parts[2].find('&') != std::string_view::npos) {
    return {};
  }
  return std::string(parts[2]);
}

std::string PortOfFriendlyName(std::string_view friendlyName) {
  if (friendlyName.empty() || friendlyName.back() != ')') {
    return {};
  }
  const std::size_t open = friendlyName.rfind('(');
  if (open == std::string_view::npos) {
    return {};
  }
  // Takes the text between the last '(' and the final ')': in "USB Serial Port (COM5)", open is 16
  // and the size is 22, so 4 characters, "COM5", are taken.
  const std::string_view port = friendlyName.substr(open + 1, friendlyName.size() - open - 2);
  // "COM" alone and "COMA" are rejected. "com5" is accepted and returned as written.
  const bool isCom = port.size() > 3 && SameText(port.substr(0, 3), "COM") &&
                     std::all_of(port.begin() + 3, port.end(), [](char c) {
                       return std::isdigit(static_cast<unsigned char>(c));
                     });
  return isCom ? std::string(port) : std::string();
}

bool SamePortName(std::string_view a, std::string_view b) {
  return SameText(a, b);
}

}  // namespace vesk
