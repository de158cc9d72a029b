// The helpers of the walk's read-ahead running a piece of the walk's own work while the walk
// keeps its pump running (as the desktop program's walk lists a huge directory).
#include "scan/walk/ListingPrefetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace mox {
namespace {

using namespace std::chrono_literals;

void WaitFor(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::sleep_for(1ms);
}

TEST(ListingPrefetcher, RunsWorkOnAHelperWhileTheCallerKeepsWaiting) {
  ListingPrefetcher prefetcher(1, 1, 0, MaskMatcher{}, FileCounting{}, 8);
  const std::thread::id caller = std::this_thread::get_id();

  // The work runs on a helper; the caller is asked, on its own thread, to go on waiting until
  // the work has ended (here the work ends once the caller has been asked three times).
  std::thread::id worker;
  std::atomic<int> asked{0};
  EXPECT_TRUE(prefetcher.RunOnHelper(
      [&] {
        worker = std::this_thread::get_id();
        while (asked < 3) std::this_thread::sleep_for(1ms);
      },
      [&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++asked;
        return true;
      }));
  EXPECT_NE(worker, caller);
  EXPECT_GE(asked, 3);

  // Waiting no longer: work a helper has begun is waited for.
  std::atomic<bool> started{false}, finished{false};
  EXPECT_FALSE(prefetcher.RunOnHelper(
      [&] {
        started = true;
        std::this_thread::sleep_for(20ms);
        finished = true;
      },
      [&] { return !started; }));
  EXPECT_TRUE(finished);

  // Work no helper has begun (the one helper is busy) is taken back and never runs.
  std::atomic<bool> busy{false}, release{false};
  std::thread other([&] {
    prefetcher.RunOnHelper(
        [&] {
          busy = true;
          WaitFor(release);
        },
        [] { return true; });
  });
  WaitFor(busy);
  bool ran = false;
  EXPECT_FALSE(prefetcher.RunOnHelper([&] { ran = true; }, [] { return false; }));
  release = true;
  other.join();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace mox
