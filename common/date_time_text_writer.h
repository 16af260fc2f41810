#pragma once

#include <string>

#include "common/datetime.h"

namespace vesk {

// Writes DateTimeToText's text of many moments, byte for byte the same, without a call into
// the C library for each: the text of a moment's hour is made once, with the places of its
// minute and second found, and each moment of that hour fills them in. A locale that does
// not write the minute and the second as two ASCII digits each goes through DateTimeToText
// every time.
class DateTimeTextWriter {
 public:
  // Appends DateTimeToText(value).
  void Append(std::string& text, TDateTime value);

 private:
  // The hour's text and where its minute and second go, or that the locale's text cannot be
  // filled in so.
  void Prepare(const DateTimeParts& parts);

  bool prepared_ = false;
  bool fillable_ = false;
  DateTimeParts hour_;  // the hour prepared: its year, month, day and hour
  std::string template_;
  std::size_t minuteAt_ = 0;
  std::size_t secondAt_ = 0;
};

}  // namespace vesk
