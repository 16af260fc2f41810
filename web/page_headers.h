#pragma once

#include "http/http_message.h"

namespace vesk {

// The header fields every answer of the web page carries: the page runs only its own script
// and is shown in no other site's frame, the browser takes each answer for the type it is
// sent as, and no address of the station leaves in a Referer. An API answer (api) is never
// kept in a cache: it holds the station's state of the moment, or the session's token.
void AddPageHeaders(HttpResponse& response, bool api);

}  // namespace vesk
