#include "common/date_time_text_writer.h"

namespace vesk {
namespace {

bool SameHour(const DateTimeParts& a, const DateTimeParts& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour;
}

void PutTwoDigits(std::string& text, std::size_t at, int value) {
  text[at] = static_cast<char>('0' + value / 10);
  text[at + 1] = static_cast<char>('0' + value % 10);
}

// Where text holds the two digits of value; npos unless exactly once.
std::size_t OnlyPlaceOf(const std::string& text, const char* digits) {
  const std::size_t at = text.find(digits);
  if (at == std::string::npos || text.find(digits, at + 1) != std::string::npos) {
    return std::string::npos;
  }
  return at;
}

}  // namespace

void DateTimeTextWriter::Prepare(const DateTimeParts& parts) {
  prepared_ = true;
  hour_ = parts;
  // The template's minute and second are numbers no day, month or hour can be, so each is
  // found once (a year such as 2038 falls back). A second moment with leading zeros must
  // come out as the template filled in: a locale that writes them otherwise falls back.
  DateTimeParts first = parts;
  first.minute = 38;
  first.second = 49;
  DateTimeParts second = parts;
  second.minute = 5;
  second.second = 7;
  template_ = DateTimePartsToText(first);
  const std::string other = DateTimePartsToText(second);
  minuteAt_ = OnlyPlaceOf(template_, "38");
  secondAt_ = OnlyPlaceOf(template_, "49");
  fillable_ = template_.size() == other.size() && minuteAt_ != std::string::npos &&
              secondAt_ != std::string::npos;
  if (fillable_) {
    std::string filled = template_;
    PutTwoDigits(filled, minuteAt_, second.minute);
    PutTwoDigits(filled, secondAt_, second.second);
    fillable_ = filled == other;
  }
}

void DateTimeTextWriter::Append(std::string& text, TDateTime value) {
  const DateTimeParts parts = DecodeDateTime(value);
  if (!prepared_ || !SameHour(parts, hour_)) {
    Prepare(parts);
  }
  if (!fillable_) {
    text += DateTimePartsToText(parts);
    return;
  }
  const std::size_t at = text.size();
  text += template_;
  PutTwoDigits(text, at + minuteAt_, parts.minute);
  PutTwoDigits(text, at + secondAt_, parts.second);
}

}  // namespace vesk
