// The pattern of the station's date-time texts, by which the web page writes its readout as the
// window does.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "common/date_time_pattern.h"

namespace vesk {
namespace {

TEST(DateTimePattern, FollowsTheLocalesDateAndTime) {
  const struct {
    const char* locale;
    const char* pattern;
  } cases[] = {
      {"C", "{MM}/{dd}/{yy} {HH}:{mi}:{ss}"},
      {"de_DE.utf8", "{dd}.{MM}.{yyyy} {HH}:{mi}:{ss}"},
  };
  for (const auto& c : cases) {
    if (std::setlocale(LC_TIME, c.locale) == nullptr) {
      continue;  // not installed on this machine
    }
    EXPECT_EQ(DateTimeTextPattern(), c.pattern) << c.locale;
  }
  std::setlocale(LC_TIME, "C");
}

}  // namespace
}  // namespace vesk
