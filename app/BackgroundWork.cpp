// A task on a thread of its own; see BackgroundWork.h.
#include "app/BackgroundWork.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/windowing/MessageQueue.h"

namespace mox {

namespace {

// Within a frame at 60 Hz, a pass and a late wake-up included; no shorter than the interval at
// which the queue's drain looks at Qt's events at all, so that every pass is one.
constexpr auto kPassInterval = std::chrono::milliseconds(5);
// How long a stop waits for work that does not end.
constexpr auto kStopWait = std::chrono::seconds(2);

}  // namespace

// Shared with the thread, which may outlive the task's object.
struct BackgroundTask::State {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;

  // True once done, waiting at most for.
  template <typename Duration>
  bool WaitFor(Duration duration) {
    std::unique_lock lock(mutex);
    return ended.wait_for(lock, duration, [this] { return done; });
  }
};

BackgroundTask::BackgroundTask(Work work) : state_(std::make_shared<State>()) {
  thread_ = std::thread([state = state_, token = stop_.get_token(), work = std::move(work)] {
    work(token);
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->ended.notify_all();
  });
}

BackgroundTask::~BackgroundTask() {
  Stop();
}

bool BackgroundTask::Done() const {
  std::lock_guard lock(state_->mutex);
  return state_->done;
}

void BackgroundTask::Stop() {
  if (!thread_.joinable()) return;
  stop_.request_stop();
  if (state_->WaitFor(kStopWait))
    thread_.join();
  else
    thread_.detach();
}

BackgroundEnd BackgroundTask::PumpUntilDone(const std::function<bool()>& stopWhen) {
  // Work that ends within the first slice needs no pass; longer work gets one every slice, and
  // one more once it has ended, so that what the caller then does follows a fresh pass.
  if (!state_->WaitFor(kPassInterval)) {
    for (bool done = false;;) {
      if (platform::PumpMessages() == platform::PumpResult::Quit) {
        Stop();
        return BackgroundEnd::Quit;
      }
      if (stopWhen && stopWhen()) {
        Stop();
        return BackgroundEnd::Stopped;
      }
      if (done) break;
      done = state_->WaitFor(kPassInterval);
    }
  }
  thread_.join();
  return BackgroundEnd::Done;
}

}  // namespace mox
