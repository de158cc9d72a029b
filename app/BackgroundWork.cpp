// Work on a thread of its own while the queue is drained; see BackgroundWork.h.
#include "app/BackgroundWork.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/windowing/MessageQueue.h"

namespace mox {

namespace {

// As the scan run's pump: within a frame at 60 Hz, a pass and a late wake-up included.
constexpr auto kPassInterval = std::chrono::milliseconds(4);
// What is waited for before the first pass.
constexpr auto kFirstWait = std::chrono::milliseconds(12);

struct Progress {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

}  // namespace

BackgroundEnd RunInBackground(std::function<void()> work) {
  // Shared with the thread, which may outlive this call once the program is ending.
  const auto progress = std::make_shared<Progress>();
  std::thread worker([progress, work = std::move(work)] {
    work();
    std::lock_guard lock(progress->mutex);
    progress->done = true;
    progress->ended.notify_all();
  });
  auto wait = kFirstWait;
  for (;;) {
    {
      std::unique_lock lock(progress->mutex);
      if (progress->ended.wait_for(lock, wait, [&] { return progress->done; })) break;
    }
    wait = kPassInterval;
    if (platform::PumpMessages() == platform::PumpResult::Quit) {
      worker.detach();
      return BackgroundEnd::Quit;
    }
  }
  worker.join();
  return BackgroundEnd::Done;
}

}  // namespace mox
