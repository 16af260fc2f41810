// The wind speed page in the main window, built for real against a simulated weather model:
// its window buttons move the two wind charts alone, and the next poll with the lock on
// gives their window to every chart.
#include <QtTest>

#include "app/main_window.h"
#include "common/datetime.h"
#include "plots/gui/custom_plot.h"
#include "tests/plots/chart_checks.h"
#include "tests/support/window_fixture.h"
#include "tests/support/window_test_main.h"

using namespace vesk;
using test::Chart;
using test::Find;
using test::kTimeCharts;
using test::ShowsWindow;
using Fixture = test::WindowFixture;

class WindSpeedPageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row pairs a window button's object name with the x range it should give; the minimum
  // follows the row name as a fraction of a day (1.0/24 for "1h", 0.125 for "3h", 0.5 for "12h").
  void windButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("minX");
    QTest::addColumn<double>("maxX");
    QTest::newRow("1h") << "Button_1h_Vent" << 1.0 / 24 << 1.0 / 240;
    QTest::newRow("3h") << "Button5" << 0.125 << 1.0 / 120;
    QTest::newRow("12h") << "Button12hwind" << 0.5 << 1.0 / 48;
  }

  void windButtons() {
    QFETCH(QString, button);
    QFETCH(double, minX);
    QFETCH(double, maxX);
    Fixture station(34);
    TMAINForm& w = station.open();
    // Polls are stopped so that only the explicit PollDevice below can move the charts or write
    // settings.
    test::StopPolls(w);
    // Snapshots taken before the click prove that the button leaves the other charts and the
    // settings file untouched.
    const QCPRange others = Chart(w, "ChartTemp").xAxis->range();
    const std::string keys = test::ReadFile(station.folder / "VeskLevel.ini");

    // Bracketing the click with Now() lets ShowsWindow accept a window anchored anywhere between
    // the two times.
    TDateTime from = Now();
    QTest::mouseClick(&Find<QWidget>(w, qPrintable(button)), Qt::LeftButton);
    TDateTime to = Now();
    for (const char* wind : {"ChartWindspeed", "ChartWindDir"}) {
      QVERIFY2(ShowsWindow(Chart(w, wind), from, to, minX, maxX), wind);
    }
    for (const char* other : {"ChartTemp", "ChartRH", "ChartPress"}) {
      QCOMPARE(Chart(w, other).xAxis->range(), others);
    }
    QCOMPARE(test::ReadFile(station.folder / "VeskLevel.ini"), keys);

    from = Now();
    // This poll spreads the wind window to every chart in kTimeCharts and writes it to each
    // chart's settings section.
    w.PollDevice(true);
    to = Now();
    const TIniValues ini = test::Settings(station);
    for (const auto& [chart, section] : kTimeCharts) {
      QVERIFY2(ShowsWindow(Chart(w, chart), from, to, minX, maxX), chart);
      // The default of -1 makes a missing key fail the comparison.
      QCOMPARE(ini.ReadFloat(section, "Xmin", -1), minX);
      QCOMPARE(ini.ReadFloat(section, "Xmax", -1), maxX);
    }
  }
};

VESK_WINDOW_TEST(WindSpeedPageTest);
#include "wind_speed_page_test.moc"
