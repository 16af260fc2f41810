// The date texts of a long export, written from an hour's text filled in, are byte for byte
// DateTimeToText's in every locale, the hours it cannot fill in included.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "common/date_time_text_writer.h"
#include "common/datetime.h"

namespace vesk {
namespace {

TEST(DateTimeTextWriter, WritesWhatDateTimeToTextWrites) {
  const TDateTime start = EncodeDateTime({2026, 12, 31, 22, 59, 58, 0});
  const double moments[] = {
      EncodeDateTime({2038, 1, 19, 3, 38, 49, 0}),    // the template's own numbers in the year
      EncodeDateTime({2026, 3, 5, 12, 5, 7, 0}),      // noon, leading zeros
      EncodeDateTime({2026, 3, 5, 0, 0, 0, 0}),       // midnight
      EncodeDateTime({2026, 3, 5, 23, 59, 59, 0}),    // the last second of a day
      EncodeDateTime({2026, 3, 5, 13, 44, 55, 499}),  // milliseconds are no second
      EncodeDateTime({2026, 3, 5, 13, 44, 55, 999}),  // rounded as DateTimeToText does
      EncodeDateTime({1899, 12, 30, 8, 0, 1, 0}),     // day 0
      -693593.0,                                      // 0001-01-01, no text on Windows
  };
  for (const char* locale : {"C", "de_DE.utf8", "en_US.utf8"}) {
    if (std::setlocale(LC_TIME, locale) == nullptr) {
      continue;  // not installed on this machine
    }
    SCOPED_TRACE(locale);
    DateTimeTextWriter writer;
    std::string written;
    std::string expected;
    // A day and a half every 7 s, across a year's end: each hour's text made once.
    for (int step = 0; step < 18000; ++step) {
      const TDateTime moment = start + step * 7.0 / 86400.0;
      writer.Append(written, moment);
      expected += DateTimeToText(moment);
    }
    for (const double moment : moments) {
      writer.Append(written, moment);
      expected += DateTimeToText(moment);
      writer.Append(written, moment);  // the same hour again, once prepared
      expected += DateTimeToText(moment);
    }
    EXPECT_EQ(written, expected);
  }
  std::setlocale(LC_TIME, "C");
}

}  // namespace
}  // namespace vesk
