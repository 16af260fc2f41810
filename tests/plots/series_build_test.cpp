/*
 * Tests for BuildSeries, which fills a TPlotSeries from a record history, a plot window and model
 * flags. Each test makes a synthetic history with Records and runs it through Built, which first
 * leaves stale points and status text in the plot. It then checks one rule: which series are
 * filled, time order, the 3000-point cap, the scan cut-off, the pressure mean, dew point, the
 * heater baseline or the status text.
 */
#include "plots/series_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "acquisition/dew_point.h"

namespace vesk {
namespace {

// TDateTime counts days, so one second is 1/86400 of a day.
constexpr double kSecond = 1.0 / 86400;
constexpr TDateTime kNow = 46040.5;  // 2026-01-18 12:00

// n records ending at kNow, step seconds apart, each field distinct per record.
TTinfosRec Records(std::size_t n, double step = 10) {
  TTinfosRec history(n);
  for (std::size_t i = 0; i < n; ++i) {
    TinfosRec& r = history[i];
    const double k = static_cast<double>(i);
    // Record n-1 lands exactly on kNow; with n = 10 and step 10, record 0 is 90 seconds earlier.
    r.Date = kNow - static_cast<double>(n - 1 - i) * step * kSecond;
    // Small steps keep each record's values distinct, so a test can tell which record a point came
    // from.
    r.TempExt = 5 + 0.01 * k;
    r.RHExt = 60 + 0.001 * k;
    r.TempInt = 12 + 0.01 * k;
    r.RHInt = 30 + 0.001 * k;
    r.TempHot = 8 + 0.01 * k;
    r.Pressure = 1013;
    // fmod keeps direction in 0 to 359 and speed in 0 to 39, even for the 40000-record histories.
    r.Windir = std::fmod(k, 360);
    r.WindSpeed = std::fmod(k, 40);
    // The heater is on for records 0, 3, 6 and so on, which the heater test relies on.
    r.ActiveHeater = i % 3 == 0 ? 1 : 0;
  }
  return history;
}

TPlotWindow DayWindow() {
  // Spans from one day before kNow to 0.2 day (4.8 hours) after it, with the value axis starting
  // at 0.
  return {kNow - 1.0, kNow + 0.2, 0, 800};
}

// Turns on the three flags that ModelFlagsChooseTheSeries ties to the inside humidity, hot
// temperature and weather series.
constexpr TSeriesFlags kEveryModel{true, true, true, false};

TPlotSeries Built(const TTinfosRec& history, const TPlotWindow& window, const TSeriesFlags& flags) {
  // The stale points and text make a test fail unless BuildSeries clears or overwrites them.
  TPlotSeries plot;
  plot[TSeriesId::SeriesTemp].x = {1, 2};  // what the last rebuild left
  plot.statusText = "old";
  BuildSeries(history, window, flags, plot);
  return plot;
}

TEST(SeriesBuild, EachShownSeriesHoldsTheRecordsInTimeOrder) {
  const TTinfosRec history = Records(10);
  const TPlotSeries plot = Built(history, DayWindow(), kEveryModel);
  for (const TSeriesId id : kAllSeries) {
    ASSERT_EQ(plot[id].x.size(), 10u) << static_cast<int>(id);
    ASSERT_EQ(plot[id].y.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
      // Records are already in time order, so point i must be record i.
      EXPECT_EQ(plot[id].x[i], history[i].Date);
    }
  }
  EXPECT_EQ(plot[TSeriesId::SeriesTemp].y[3], history[3].TempExt);
  EXPECT_EQ(plot[TSeriesId::SeriesTP2].y[3], history[3].TempInt);
  EXPECT_EQ(plot[TSeriesId::SeriesRH].y[3], history[3].RHExt);
  EXPECT_EQ(plot[TSeriesId::SeriesRHint].y[3], history[3].RHInt);
  EXPECT_EQ(plot[TSeriesId::SeriesTempHot].y[3], history[3].TempHot);
  EXPECT_EQ(plot[TSeriesId::SeriesWindspeed].y[3], history[3].WindSpeed);
  EXPECT_EQ(plot[TSeriesId::SeriesWindDir].y[3], history[3].Windir);
  // The PR series carries the dew point from the outside temperature and humidity.
  EXPECT_EQ(plot[TSeriesId::SeriesPR].y[3], DewPoint(history[3].TempExt, history[3].RHExt));
  EXPECT_EQ(plot.statusText, " Data pts=10");
}

TEST(SeriesBuild, ModelFlagsChooseTheSeries) {
  struct Case {
    TSeriesFlags flags;
    bool rhInt, tempHot, weather;
  };
  const TTinfosRec history = Records(10);  // every record holds every value
  for (const Case& c : {Case{{false, false, false, false}, false, false, false},
                        Case{{true, false, false, false}, true, false, false},
                        Case{{false, true, false, false}, false, true, false},
                        Case{{false, false, true, false}, false, false, true}}) {
    const TPlotSeries plot = Built(history, DayWindow(), c.flags);
    EXPECT_EQ(plot[TSeriesId::SeriesRHint].x.empty(), !c.rhInt);
    EXPECT_EQ(plot[TSeriesId::SeriesTempHot].x.empty(), !c.tempHot);
    for (const TSeriesId id :
         {TSeriesId::SeriesPressure, TSeriesId::SeriesWindspeed, TSeriesId::SeriesWindDir}) {
      EXPECT_EQ(plot[id].x.empty(), !c.weather);
    }
    // These five series are filled whatever the flags.
    for (const TSeriesId id : {TSeriesId::SeriesTemp, TSeriesId::SeriesTP2, TSeriesId::SeriesRH,
                               TSeriesId::SeriesPR, TSeriesId::SeriesOn_Off_Heater}) {
      EXPECT_EQ(plot[id].x.size(), 10u);
    }
  }
}

TEST(SeriesBuild, OnlyTheNewest3000RecordsAreDrawn) {
  // 5000 records 0.72 s apart span 3600 s, all inside the window, so only the cap limits them.
  const TTinfosRec history = Records(5000, 0.72);  // the last hour
  const TPlotSeries plot = Built(history, DayWindow(), kEveryModel);
  const TSeriesPoints& temp = plot[TSeriesId::SeriesTemp];
  ASSERT_EQ(temp.x.size(), 3000u);
  // The newest 3000 are records 2000 to 4999, still in time order.
  EXPECT_EQ(temp.x.front(), history[2000].Date);
  EXPECT_EQ(temp.x.back(), history.back().Date);
  // The text counts all 5000 records, not the 3000 drawn.
  EXPECT_EQ(plot.statusText, " Data pts=5000");
}

// Counting back from the newest, record 40 is the first one older than timeMin − 1; it is still
// drawn and the scan ends there, so records 0 to 39, record 20 among them, are left out.
TEST(SeriesBuild, TheScanStopsAtTheFirstRecordOlderThanADayBeforeTheWindow) {
  TTinfosRec history = Records(100);
  const TPlotWindow window = DayWindow();
  history[40].Date = window.timeMin - 1.5;  // older than the cut-off, newer ones around it
  history[20].Date = window.timeMin - 2.0;
  // A NaN date fails every comparison, so it neither ends the scan nor is drawn.
  history[60].Date = std::numeric_limits<double>::quiet_NaN();  // never stops the scan
  const TPlotSeries plot = Built(history, window, kEveryModel);
  const TSeriesPoints& rh = plot[TSeriesId::SeriesRH];
  // Records 40 to 99 are 60 records; dropping the NaN one leaves 59.
  ASSERT_EQ(rh.x.size(), 59u) << "records 40 to 99 without the undated one";
  EXPECT_EQ(rh.x.front(), history[40].Date);
  EXPECT_EQ(rh.y.front(), history[40].RHExt);
  EXPECT_EQ(rh.x[1], history[41].Date);
}

TEST(SeriesBuild, PointsFollowTimeWhenTheClockWentBack) {
  TTinfosRec history = Records(6);
  // Dates run −50, −40, −30, −20, −10 and 0 s from kNow; record 3 moves to −41 s, so the sorted
  // order is 0, 3, 1, 2, 4, 5 and record 3 becomes point 1.
  history[3].Date = history[1].Date - kSecond;  // the clock set back by twenty seconds
  const TPlotSeries plot = Built(history, DayWindow(), kEveryModel);
  const TSeriesPoints& temp = plot[TSeriesId::SeriesTemp];
  ASSERT_TRUE(std::is_sorted(temp.x.begin(), temp.x.end()));
  EXPECT_EQ(temp.x[1], history[3].Date);
  EXPECT_EQ(temp.y[1], history[3].TempExt);
  // The dew point travels with its record through the sort.
  EXPECT_EQ(plot[TSeriesId::SeriesPR].y[1], DewPoint(history[3].TempExt, history[3].RHExt));
}

// Each pressure point is the mean of its record and the ten before it, and positions before record
// 0 take record 0's value.
TEST(SeriesBuild, PressureIsTheMeanOfElevenRecords) {
  TTinfosRec history = Records(30);
  const TPlotSeries steady = Built(history, DayWindow(), kEveryModel);
  for (const double p : steady[TSeriesId::SeriesPressure].y) {
    EXPECT_EQ(p, 1013.0);
  }
  history[0].Pressure = 1013.3;  // not exact in binary, yet a steady value stays itself
  for (std::size_t i = 1; i < history.size(); ++i) {
    history[i].Pressure = i < 5 ? 1013.3 : 1000.0 + static_cast<double>(i);
  }
  const TSeriesPoints pressure =
      Built(history, DayWindow(), kEveryModel)[TSeriesId::SeriesPressure];
  EXPECT_EQ(pressure.y[0], 1013.3);
  EXPECT_EQ(pressure.y[4], 1013.3) << "record 0 stands for the positions before it";
  // Positions −5 to 4 give ten values of 1013.3, plus record 5 at 1005.
  EXPECT_NEAR(pressure.y[5], (10 * 1013.3 + 1005) / 11, 1e-9);
  EXPECT_NEAR(pressure.y[20], 1015.0, 1e-9) << "records 10 to 20";
}

TEST(SeriesBuild, DewPointFollowsTheHumiditySeries) {
  // These values agree with (RH/100)^0.125 × (112 + 0.9 T) + 0.1 T − 112: at T = 20 and RH = 100
  // that gives 130 + 2 − 112 = 20, and negative humidity gives 0.
  EXPECT_EQ(DewPoint(20, 100), 20);
  EXPECT_EQ(DewPoint(20, -5), 0);
  EXPECT_DOUBLE_EQ(DewPoint(20, 0), 0.1 * 20 - 112);
  EXPECT_NEAR(DewPoint(20, 50), 9.2105, 1e-4);  // 0.5^0.125 × 130 + 2 − 112

  TTinfosRec history = Records(50);
  history[7].RHExt = -5;  // a broken sensor: dew point 0, the point is still there
  const TPlotSeries plot = Built(history, DayWindow(), kEveryModel);
  // A point with bad humidity is kept, so both series share the same x values.
  EXPECT_EQ(plot[TSeriesId::SeriesPR].x, plot[TSeriesId::SeriesRH].x);
  EXPECT_EQ(plot[TSeriesId::SeriesPR].y[7], 0);
}

TEST(SeriesBuild, HeaterTraceStandsOnTheValueAxisMinimum) {
  const TTinfosRec history = Records(6);
  // Records 0 and 3 have the heater on and are drawn 10 above valueMin, the others sit on
  // valueMin, so the trace moves with a negative baseline too.
  for (const double baseline : {0.0, -20.0}) {
    TPlotWindow window = DayWindow();
    window.valueMin = baseline;
    const TSeriesPoints heater =
        Built(history, window, kEveryModel)[TSeriesId::SeriesOn_Off_Heater];
    EXPECT_EQ(heater.y, (std::vector<double>{baseline + 10, baseline, baseline, baseline + 10,
                                             baseline, baseline}));
  }
}

TEST(SeriesBuild, StatusTextCountsTheWholeHistory) {
  // An empty history clears every series, including the stale points Built left, and leaves
  // statusText without a value.
  const TPlotSeries empty = Built({}, DayWindow(), kEveryModel);
  EXPECT_FALSE(empty.statusText.has_value()) << "the panel keeps its text";
  for (const TSeriesId id : kAllSeries) {
    EXPECT_TRUE(empty[id].x.empty());
  }
  // Up to 40000 records the text is the plain count; one more record adds the limit note.
  EXPECT_EQ(Built(Records(40000, 1), DayWindow(), kEveryModel).statusText, " Data pts=40000");
  EXPECT_EQ(Built(Records(40001, 1), DayWindow(), kEveryModel).statusText,
            " Data pts=40001 display limited to 40000 points");
}

}  // namespace
}  // namespace vesk
