/*
 * Computes the shared time window from now and the days before and after it, doubles a range
 * around its centre for zoom-out, and loads a window from the settings or a button.
 */
#include "plots/time_window.h"

namespace vesk {

TTimeRange TimeWindowRange(TDateTime now, double MinX, double MaxX) {
  return {now - MinX, now + MaxX};
}

TTimeRange ZoomedOut(TTimeRange range) {
  const double half = (range.max - range.min) / 2;
  return {range.min - half, range.max + half};
}

void TTimeWindow::Use(const TTimeWindowSetting& setting) {
  MinX = setting.minX;
  MaxX = setting.maxX;
  formats = setting.formats;
}

void TTimeWindow::Press(const TWindowButton& button) {
  MinX = button.MinX;
  MaxX = button.MaxX;
  SetAllFormats(button.format);
}

}  // namespace vesk
