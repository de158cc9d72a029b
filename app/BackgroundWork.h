// The one way the desktop program runs work off the interface thread (reading a report file,
// ordering a report's lines, comparing reports): a task on a thread of its own with a stop
// request. The interface thread either drains the message queue until the task has ended, so
// the windows repaint and stay live meanwhile (the caller locks the interface around it,
// InterfaceLock.h, so that no command starts a second run inside the drain), or goes on and
// asks now and then whether it is done (the comparison window's switch, on a timer).
//
// One rule on quit and on every other end: the task is asked to stop and joined. Work sees the
// request through its stop token at the points where it can stop (an ordering every few
// thousand lines, a comparison likewise). Work that cannot see it for a long time (a reader
// blocked on a pipe nobody writes) is waited for a moment and then left to end by itself,
// which it may only do because it owns everything it touches (shared pointers, copies): the
// program is ending, or the window that asked has gone.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace mox {

enum class BackgroundEnd {
  Done,     // the work has ended by itself
  Stopped,  // stopWhen asked for its end, and it has ended
  Quit      // the main window was closed meanwhile: the program is ending
};

class BackgroundTask {
 public:
  using Work = std::function<void(const std::stop_token& stop)>;

  // Starts work on a thread of its own.
  explicit BackgroundTask(Work work);
  // Stops the work (Stop).
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  bool Done() const;
  // Asks the work to stop and waits until it has ended, or for a moment at most when it does
  // not end (it is then left to end by itself).
  void Stop();

  // Drains the message queue until the work has ended; stopWhen, asked on every pass, may ask
  // for its end (then Stopped). On a quit request the work is stopped and Quit returned, the
  // quit left queued for the main loop. Work that ends within a few milliseconds is waited for
  // without a pass of the queue, so a small file opens without a flicker of the locked menu;
  // after longer work the queue has one more pass once it has ended, so that the caller's use
  // of the result (a window made, its first page drawn) follows a fresh pass.
  BackgroundEnd PumpUntilDone(const std::function<bool()>& stopWhen = {});

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::stop_source stop_;
  std::thread thread_;
};

}  // namespace mox
