#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vesk {

// The five charts with a time axis, in the order the time window writes them.
enum class TTimeChart { Temp, RH, Press, WindDir, WindSpeed };
inline constexpr std::size_t kTimeChartCount = 5;
using TTimeFormats = std::array<std::string, kTimeChartCount>;  // indexed by TTimeChart

// The two charts whose value axis the operator can force.
enum class TValueAxis { Temp, RH };

struct TYScaleSetting {
  bool fixed = true;
  double min = 0;
  double max = 0;
  bool operator==(const TYScaleSetting&) const = default;
};

// The shared time window (days before and after now) and each chart's time label format, as
// the settings file keeps them.
struct TTimeWindowSetting {
  double minX = 0;
  double maxX = 0;
  TTimeFormats formats;
  bool operator==(const TTimeWindowSetting&) const = default;
};

}  // namespace vesk
