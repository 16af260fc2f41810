/*
 * Adds the page's fixed security headers to a response. For an API answer, it also adds
 * Cache-Control: no-store, unless a Cache-Control field is already present.
 */
#include "web/page_headers.h"

#include <algorithm>

namespace vesk {

void AddPageHeaders(HttpResponse& response, bool api) {
  auto& headers = response.headers;
  headers.emplace_back("Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'");
  headers.emplace_back("X-Content-Type-Options", "nosniff");
  headers.emplace_back("Referrer-Policy", "same-origin");
  const bool cached = std::none_of(headers.begin(), headers.end(), [](const auto& field) {
    return field.first == "Cache-Control";
  });
  if (api && cached) {
    headers.emplace_back("Cache-Control", "no-store");
  }
}

}  // namespace vesk
