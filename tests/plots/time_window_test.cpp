/*
 * Tests for the chart time window and its helpers. TTimeWindow takes a button press and turns it
 * into a range around a given moment plus a label format for each chart. It writes these to the
 * settings file and reads them back. Further checks cover ZoomedOut and QtDateTimeFormat, which
 * rewrites stored formats into Qt's date notation.
 */
#include "plots/time_window.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include "plots/time_format.h"
#include "tests/support/temp_folder.h"

namespace vesk {
namespace {

using test::ReadFile;
using test::TempFolder;

constexpr TDateTime kNoon = 46040.5;

// Finds a button by name and throws std::invalid_argument, so a misspelt name fails the test.
const TWindowButton& Button(const std::string& name) {
  for (const TWindowButton& b : kWindowButtons) {
    if (name == b.name) {
      return b;
    }
  }
  throw std::invalid_argument(name);
}

TEST(TimeWindow, ButtonsSetTheWindowAndEveryFormat) {
  TTimeWindow window;
  window.Press(Button("BitBtn24h"));
  // The 24h button spans one day back and 0.2 day ahead of the given moment.
  EXPECT_EQ(window.Range(kNoon), (TTimeRange{kNoon - 1.0, kNoon + 0.2}));
  for (const std::string& format : window.formats) {
    EXPECT_EQ(format, "dd/mm hh:mm");
  }
  window.Press(kWindButtons[1]);  // the wind "3h" changes the shared window, not the formats
  // 0.125 day is three hours back, and 1/120 day is twelve minutes ahead.
  EXPECT_EQ(window.Range(kNoon), (TTimeRange{kNoon - 0.125, kNoon + 1.0 / 120}));
  EXPECT_EQ(window.formats[0], "dd/mm hh:mm");
  // The rebuilds flag is false for 6h and true for 6mois.
  EXPECT_FALSE(Button("BitBtn6h").rebuilds);
  EXPECT_TRUE(Button("BitBtn6mois").rebuilds);
}

TEST(TimeWindow, WrittenIntoTheFiveSectionsAndReadBackAtStart) {
  TempFolder folder;
  TSettingsFile settings(folder.path());
  TTimeWindow window;
  window.Press(Button("BitBtn24h"));
  settings.WriteTimeWindow(window.Setting());
  const std::string file = ReadFile(folder / "VeskLevel.ini");
  for (const char* section :
       {"[Temp_scale]", "[RH_scale]", "[Press_scale]", "[Press_WinDir]", "[Press_WinSpeed]"}) {
    // Each section stores the span as day offsets, Xmin 1 back and Xmax 0.2 ahead, with CRLF line
    // ends and the keys in this order.
    EXPECT_NE(file.find(std::string(section) + "\r\nXmin=1\r\nXmax=0.2\r\ntext=dd/mm hh:mm\r\n"),
              std::string::npos)
        << section;
  }

  TTimeWindow restarted;
  restarted.Use(settings.Read().ReadTimeWindow());
  // The offsets come back unchanged, not as absolute dates.
  EXPECT_EQ(restarted.MinX, 1.0);
  EXPECT_EQ(restarted.MaxX, 0.2);
  EXPECT_EQ(restarted.formats[static_cast<std::size_t>(TTimeChart::Temp)], "dd/mm hh:mm");
  // The pressure and wind charts read their format from sections the window never writes.
  EXPECT_EQ(restarted.formats[static_cast<std::size_t>(TTimeChart::Press)], "dd/mm hh");
}

TEST(TimeWindow, ZoomOutDoublesTheSpanAroundItsCentre) {
  // Centre 12 with span 4 becomes span 8; centre −25 with span 50 becomes −75 to 25.
  EXPECT_EQ(ZoomedOut({10, 14}), (TTimeRange{8, 16}));
  EXPECT_EQ(ZoomedOut({-50, 0}), (TTimeRange{-75, 25}));
}

TEST(TimeFormat, SystemFormatsInTheChartsNotation) {
  struct Case {
    const char* stored;
    const char* chart;
  };
  // The same mm means month after dd and minutes after hh, matching Qt's MM and mm; NN also means
  // minutes, AM/PM becomes AP, and text outside any field ends up in single quotes.
  for (const Case& c : {
           Case{"hh:mm:ss", "hh:mm:ss"},
           Case{"hh:mm", "hh:mm"},
           Case{"dd/mm hh:mm", "dd/MM hh:mm"},  // month, then minutes
           Case{"dd/mm hh", "dd/MM hh"},
           Case{"dd/mm", "dd/MM"},
           Case{"DD/MM/YYYY HH:NN", "dd/MM/yyyy hh:mm"},
           Case{"mm/dd", "MM/dd"},
           Case{"d mmm", "d MMM"},
           Case{"hh:mm \"h\"", "hh:mm' h'"},  // quoted text stays text
           Case{"hh:mm AM/PM", "hh:mm AP"},
           Case{"hh:mm utc", "hh:mm' utc'"},  // letters of no field are text
           Case{"hh'h'mm", "hh'h'mm"},
           Case{"", ""},
       }) {
    EXPECT_EQ(QtDateTimeFormat(c.stored), c.chart) << c.stored;
  }
}

}  // namespace
}  // namespace vesk
