/*
 * Reads back what the main window's charts and settings show, for plot tests to compare. Charts
 * are found by object name under a root object. Axis bounds are converted between chart keys and
 * date-times. ShowsWindow accepts any "now" between two clock readings taken around an action.
 * StopPolls halts the periodic data timer, so only a test's own polls change the charts.
 */
#include "tests/plots/chart_checks.h"

#include "plots/gui/custom_plot.h"

#include <QTimer>

#include "plots/gui/chart_time.h"
#include "tests/support/window_fixture.h"

namespace vesk::test {

QCustomPlot& Chart(const QObject& root, const char* name) {
  return Find<QCustomPlot>(root, name);
}

TTimeRange TimeRange(const QCustomPlot& chart) {
  return {FromChartKey(chart.xAxis->range().lower), FromChartKey(chart.xAxis->range().upper)};
}

bool ShowsWindow(const QCustomPlot& chart, TDateTime before, TDateTime after, double minX,
                 double maxX) {
  // Compared as chart keys, where a millisecond is well above the rounding.
  constexpr double kSlack = 0.001;
  // With minX 1/24 and maxX 1/240, the lower bound must fall within before−1/24 … after−1/24 and
  // the upper within before+1/240 … after+1/240, each widened by kSlack.
  const QCPRange range = chart.xAxis->range();
  const auto within = [](double key, TDateTime from, TDateTime to) {
    return key >= ChartKey(from) - kSlack && key <= ChartKey(to) + kSlack;
  };
  return within(range.lower, before - minX, after - minX) &&
         within(range.upper, before + maxX, after + maxX);
}

int Points(const QCustomPlot& chart, const char* series) {
  for (int i = 0; i < chart.graphCount(); ++i) {
    if (chart.graph(i)->name() == QLatin1String(series)) {
      return chart.graph(i)->dataCount();
    }
  }
  // An unknown series name throws rather than counting zero, so a misspelt name fails the test.
  throw std::runtime_error(std::string("no series ") + series);
}

void StopPolls(TMAINForm& w) {
  Find<QTimer>(w, "TimerGetPeriodicData").stop();
}

TIniValues Settings(const WindowFixture& fixture) {
  // The file is read afresh on each call, so the result includes every write made so far.
  return TIniFile(fixture.folder / "VeskLevel.ini").Read();
}

}  // namespace vesk::test
