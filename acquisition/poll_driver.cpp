/*
 * Runs one poll of the device at a time on a worker thread and hands the ended worker to the
 * owner's apply callback on the owner's thread. PollDevice raises threadRun_ and stores a Run,
 * which holds the worker and its thread, in ThreadGetData_. Finish applies a run only while it is
 * still the stored one. So whichever of WaitForPoll, the waiting path or the posted hand-over
 * comes first joins the thread, clears the slot and calls apply_, and the others do nothing.
 */
#include "acquisition/poll_driver.h"

#include "common/event_log.h"
#include "common/number_text.h"

namespace vesk {
namespace {

// Gives one poll's wind correction. A factor text that does not parse leaves the factor at 0 and,
// if correction was asked, turns correction off and logs. For example, "abc" with correction on
// gives {false, 0}.
WindCorrection ParseWindCorrection(bool correctWindSpeed, const std::string& factorText) {
  WindCorrection wind{correctWindSpeed, 0};
  if (!TextToFloat(factorText, wind.FactCorrectionWindSpeed)) {
    wind.FactCorrectionWindSpeed = 0;
    if (correctWindSpeed) {
      wind.CorrectWindSpeed = false;
      WriteLog("Wind speed correction factor \"" + factorText +
               "\" is not a number: this poll runs without correction");
    }
  }
  return wind;
}

}  // namespace

PollDriver::PollDriver(PostToOwner post, ApplyResult apply)
    : post_(std::move(post)), apply_(std::move(apply)) {}

PollDriver::~PollDriver() {
  // Expiring the token first makes any hand-over still queued skip Finish. The join then waits for
  // the worker, whose result is dropped.
  alive_.reset();
  if (ThreadGetData_ && ThreadGetData_->thread.joinable()) {
    ThreadGetData_->thread.join();
  }
}

void PollDriver::ResetCounters() {
  NbPools = 0;
  NbPoolsFailed = 0;
}

bool PollDriver::PollDevice(bool wait, const TDataTinParams& in, bool correctWindSpeed,
                            const std::string& factorText) {
  if (threadRun_) {
    return false;
  }
  // Counted before the worker is built, so a poll whose construction throws is counted too.
  ++NbPools;
  threadRun_ = true;
  auto run = std::make_shared<Run>();
  try {
    run->worker =
        std::make_unique<ThreadRequest>(in, ParseWindCorrection(correctWindSpeed, factorText));
  } catch (...) {
    // Lowered before rethrowing, or every later PollDevice would answer false.
    threadRun_ = false;
    throw;
  }
  ThreadGetData_ = run;
  ThreadRequest* worker = run->worker.get();
  if (wait) {
    run->thread = std::jthread([worker] { worker->Execute(); });
    // The join happens before Finish, so the result is applied on this call, before PollDevice
    // returns.
    run->thread.join();
    Finish(run);
    return true;
  }
  // The worker holds no owning reference to its run: the main thread owns and joins it.
  run->thread = std::jthread(
      [worker, weakRun = std::weak_ptr<Run>(run), weakAlive = std::weak_ptr<bool>(alive_), this] {
        worker->Execute();
        post_([weakRun, weakAlive, this] {
          const auto alive = weakAlive.lock();
          const auto ended = weakRun.lock();
          if (alive && ended) {
            Finish(ended);
          }
        });
      });
  return true;
}

void PollDriver::WaitForPoll() {
  if (ThreadGetData_) {
    Finish(ThreadGetData_);
  }
}

void PollDriver::Finish(std::shared_ptr<Run> run) {
  if (run != ThreadGetData_) {
    return;  // already applied, by WaitForPoll or the posted hand-over
  }
  if (run->thread.joinable()) {
    run->thread.join();
  }
  ThreadGetData_.reset();
  // ThreadRun comes down whatever the result's application does.
  struct Lower {
    bool& flag;
    ~Lower() { flag = false; }
  } lower{threadRun_};
  apply_(*run->worker);
}

}  // namespace vesk
