// A build without the integrations' libraries (a core-only Linux build): the station runs
// without them.
#include "station/session_services.h"

namespace vesk {

std::unique_ptr<SessionServices> SessionServices::Make(const StationSettings&, Line, Line, Station&,
                                                       SessionQueue&, ApplyOrder,
                                                       const SessionHealth&) {
  return nullptr;
}

}  // namespace vesk
