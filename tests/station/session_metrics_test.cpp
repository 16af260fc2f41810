// What /metrics learns of a session from its station and polls: whether the board is up, who
// it is, and the newest reading for as long as it is current.
#include "station/session_metrics.h"

#include <gtest/gtest.h>

#include "tests/station/station_on_board.h"

namespace vesk {
namespace {

using namespace std::chrono_literals;

struct MetricsOnBoard : test::StationOnBoard {
  MetricsOnBoard() {
    station.SetPollPresenter([this](const PollResult& result) {
      metrics.PollEnded(result.Succeeded() ? &result.data : nullptr);
    });
  }
  void connect() {
    station.Identify(kPort);
    station.ConnectionDone();
  }
  bool poll(bool succeeds) {
    failReplies(!succeeds);
    station.PollDevice(true);
    failReplies(false);
    return metrics.Gather().up;
  }

  SteadyTime now{};
  SessionHealth health;
  SessionMetrics metrics{station, health, {}, [this] { return now; }};
};

TEST(SessionMetrics, UpIsALinkWhoseLastPollSucceeded) {
  MetricsOnBoard line;
  EXPECT_FALSE(line.metrics.Gather().up);
  EXPECT_FALSE(line.metrics.Gather().board) << "not identified yet";
  line.connect();
  EXPECT_TRUE(line.poll(true));
  const StationMetrics m = line.metrics.Gather();
  ASSERT_TRUE(m.board);
  EXPECT_EQ(m.board->model, " [Astel 5]");
  EXPECT_EQ(m.board->TypeCam, 23);
  EXPECT_EQ(m.board->serialNumber, "127512");
  EXPECT_EQ(m.board->Version, 3.5);
  ASSERT_TRUE(m.lastPollTime);
  EXPECT_NEAR(
      *m.lastPollTime,
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(),
      60);
  EXPECT_FALSE(line.poll(false));
  EXPECT_TRUE(line.poll(true));
  line.station.Disconnect();
  EXPECT_FALSE(line.metrics.Gather().up) << "the link closed";
}

// A reading is left out once the newest successful poll is older than three poll periods,
// and the verdict is unsafe from then on; a failed poll since does not hide it sooner.
TEST(SessionMetrics, TheNewestReadingIsToldForThreePollPeriods) {
  const struct {
    std::chrono::milliseconds period;
    std::chrono::milliseconds age;
    bool current;
  } cases[] = {
      {10s, 0s, true}, {10s, 30s, true}, {10s, 30001ms, false}, {1s, 3s, true}, {1s, 3001ms, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age.count());
    MetricsOnBoard line;
    line.metrics.SetPollPeriod(c.period);
    line.connect();
    line.poll(true);
    line.poll(false);
    line.now += c.age;
    const StationMetrics m = line.metrics.Gather();
    ASSERT_EQ(m.reading.has_value(), c.current);
    if (!c.current) {
      EXPECT_FALSE(m.safe);
      continue;
    }
    EXPECT_EQ(m.reading->TypeCam, 23);
    EXPECT_TRUE(m.reading->hasFan) << "Astel 5 has the sensor cooler";
    EXPECT_EQ(m.reading->data.infosRec.TempExt, line.station.Datas().back().TempExt);
  }
}

}  // namespace
}  // namespace vesk
