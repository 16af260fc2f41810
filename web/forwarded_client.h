#pragma once

#include <string>

#include "http/http_message.h"

namespace vesk {

// The client's address as the page names it (log lines, the login's waits): the peer of the
// connection, or, with trustProxy (a reverse proxy in front: "Web" "TrustProxy"), the address
// the proxy appended last to X-Forwarded-For. Anything there that is no address is not
// believed (it would reach the log).
std::string ClientAddress(const HttpRequest& request, bool trustProxy);

}  // namespace vesk
