/*
 * Couples a simulated board to a station for integration tests and turns each successful poll into
 * a BoardReading. The board reads its clock from a shared atomic time. The station reaches the
 * board through the board's pipe on Windows, or through a port alias elsewhere. The station's
 * runner calls each function at once on the caller's thread. Poll clears the last reading before
 * polling, so a poll the presenter skipped returns an empty optional.
 */
#include "tests/integrations/polled_station.h"

namespace vesk::test {
namespace {

constexpr int kPort = 6;

sim::BoardSetup SetupOf(const sim::BoardIdentity& identity) {
  sim::BoardSetup setup;
  setup.identity = identity;
  return setup;
}

}  // namespace

// The board's clock lambda captures boardTime_, so boardTime_ must be declared before board_ for
// the capture to see an initialised pointer.
PolledStation::PolledStation(sim::BoardIdentity identity, TDateTime boardTime)
    : boardTime_(std::make_shared<std::atomic<TDateTime>>(boardTime)),
      board_(SetupOf(identity), [time = boardTime_] { return time->load(); }),
      station_(folder_.path(), [](std::function<void()> call) { call(); }) {
#ifdef _WIN32
  // The board's pipe, opened by its name as a COM port is.
  station_.SetDevice(board_.devicePath());
#else
  board_.linkAsPort(folder_.path(), kPort);
#endif
  station_.Identify(kPort);
  station_.SetPollPresenter([this](const PollResult& result) {
    // A failed poll stores nothing, so last_ stays empty and Poll returns nullopt.
    if (!result.failure.empty()) {
      return;
    }
    const IdentityState& id = station_.Identity();
    last_ = BoardReading{result.data,      id.TypeCam,        id.Version,
                         id.DisplayRH_int, id.DisplayTempHot, id.SerialNumber};
    if (handOver_) {
      handOver_(*last_);
    }
  });
}

PolledStation::~PolledStation() {
  station_.Disconnect();
}

std::optional<BoardReading> PolledStation::Poll() {
  // Without this reset, a failed poll would return the previous reading.
  last_.reset();
  station_.PollDevice(true);
  return last_;
}

void PolledStation::Silence() {
  board_.withBoard([](sim::Board& board) { board.setFaults({.silent = true}); });
}

}  // namespace vesk::test
