/*
 * Picks the address that log lines and login waits name: the connection's peer, or with trustProxy
 * the last X-Forwarded-For entry when it looks like an address, the peer otherwise.
 */
#include "web/forwarded_client.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "common/number_text.h"

namespace vesk {
namespace {

// IPv4 or IPv6 as written (digits, hexadecimal letters, dots and colons), nothing more.
bool LooksLikeAddress(std::string_view text) {
  // 45 characters covers the longest written IPv6 form; only the characters are checked, not
  // whether they form a valid address.
  return !text.empty() && text.size() <= 45 && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == ':';
  });
}

}  // namespace

std::string ClientAddress(const HttpRequest& request, bool trustProxy) {
  if (!trustProxy) {
    return request.client;
  }
  const std::string forwarded = request.Header("x-forwarded-for");
  const std::size_t comma = forwarded.rfind(',');
  const std::string last = TrimBlanks(forwarded.substr(comma == std::string::npos ? 0 : comma + 1));
  return LooksLikeAddress(last) ? last : request.client;
}

}  // namespace vesk
