#pragma once

#include <string>

namespace vesk {

// How DateTimeToText writes a moment in the current locale, for a page that writes the
// moments itself (the web page's cursor readout): the locale's text of one moment with each
// number replaced by its field, "{dd}", "{MM}", "{yy}", "{yyyy}", "{HH}" (24 hours), "{hh}"
// (12 hours), "{mi}", "{ss}"; the locale's afternoon mark as "{tt}"; the rest as written. The
// C locale gives "{MM}/{dd}/{yy} {HH}:{mi}:{ss}".
std::string DateTimeTextPattern();

}  // namespace vesk
