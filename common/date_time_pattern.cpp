/*
 * Builds the locale's date-time pattern by writing one known moment with DateTimeToText and
 * replacing each run of digits equal to one of that moment's fields with the field's name. The
 * afternoon mark, taken from strftime's %p for hour 13, becomes {tt}.
 */
#include "common/date_time_pattern.h"

#include <cctype>
#include <ctime>
#include <utility>

#include "common/datetime.h"

namespace vesk {
namespace {

// A moment whose fields all differ: 22/11/2033 13:44:55.
constexpr DateTimeParts kSample{2033, 11, 22, 13, 44, 55, 0};

}  // namespace

std::string DateTimeTextPattern() {
  const std::string text = DateTimeToText(EncodeDateTime(kSample));
  std::tm afternoon{};
  afternoon.tm_hour = kSample.hour;
  char mark[32];
  // strftime returns the length it wrote, 0 when the locale has no mark, so pm is then empty and
  // is never matched.
  const std::string pm(mark, std::strftime(mark, sizeof mark, "%p", &afternoon));
  static const std::pair<const char*, const char*> kFields[] = {
      {"2033", "{yyyy}"}, {"33", "{yy}"}, {"11", "{MM}"}, {"22", "{dd}"},
      {"13", "{HH}"},     {"01", "{hh}"}, {"44", "{mi}"}, {"55", "{ss}"}};
  std::string pattern;
  for (std::size_t at = 0; at < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[at]))) {
      std::size_t end = at;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        ++end;
      }
      const std::string number = text.substr(at, end - at);
      std::string field = number;  // a number of no field stays as written
      for (const auto& [value, name] : kFields) {
        // Whole digit runs are compared, so 2033 becomes {yyyy} and never {yy} followed by 33.
        if (number == value) {
          field = name;
          break;
        }
      }
      pattern += field;
      at = end;
    } else if (!pm.empty() && text.compare(at, pm.size(), pm) == 0) {
      pattern += "{tt}";
      at += pm.size();
    } else {
      pattern += text[at++];
    }
  }
  return pattern;
}

}  // namespace vesk
