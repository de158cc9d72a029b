// Timers on Qt's timer events: one Qt timer per (window, id), delivered by whatever loop
// runs, calling the timer procedure or sending WM_TIMER.
#include "platform/windowing/Timers.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimerEvent>

#include <map>
#include <memory>

#include "platform/windowing/Window.h"

namespace mox::platform {

namespace {

// One running timer. QBasicTimer stops its timer when it is destroyed, so erasing an entry from
// the map is all it takes to end the timer.
struct TimerEntry {
  HWND window;
  std::uintptr_t id;
  TIMERPROC proc;
  QBasicTimer timer;
};

class TimerHost : public QObject {
 public:
  std::map<std::pair<std::uintptr_t, std::uintptr_t>, std::unique_ptr<TimerEntry>> entries;
  std::uintptr_t nextThreadTimerId = 1;

  void timerEvent(QTimerEvent* event) override {
    for (auto& [key, entry] : entries) {
      if (entry->timer.timerId() != event->timerId()) continue;
      const HWND window = entry->window;
      const std::uintptr_t id = entry->id;
      const TIMERPROC proc = entry->proc;
      if (window != nullptr && !IsWindow(window)) {
        // The key is copied because the reference points into the node that erase frees; the
        // return must follow, as the loop's iterator is gone too.
        const auto dead = key;
        entries.erase(dead);
        return;
      }
      // The handler may kill or restart timers: nothing of the entry is used after this.
      if (proc != nullptr)
        proc(window, WM_TIMER, id, GetTickCount());
      else
        SendMessage(window, WM_TIMER, id, 0);
      return;
    }
  }
};

TimerHost* Host() {
  static TimerHost* host = nullptr;
  // Made on first use, once the application object exists; until then SetTimer returns 0.
  if (host == nullptr && QCoreApplication::instance() != nullptr) host = new TimerHost;
  return host;
}

}  // namespace

std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT elapseMs, TIMERPROC proc) {
  TimerHost* host = Host();
  if (host == nullptr) return 0;
  if (window != nullptr && !IsWindow(window)) return 0;
  // The caller's id is dropped here: windowless timers are numbered 1, 2, 3 and so on, so none
  // replaces another.
  if (window == nullptr) id = host->nextThreadTimerId++;
  auto key = std::make_pair(HandleValue(window), id);
  // Creates an empty slot for a new key, or finds the running timer, which start() below stops and
  // restarts with the new period.
  auto& entry = host->entries[key];
  if (!entry) entry = std::make_unique<TimerEntry>();
  entry->window = window;
  entry->id = id;
  entry->proc = proc;
  entry->timer.start(static_cast<int>(elapseMs), Qt::PreciseTimer, host);
  return id;
}

bool KillTimer(HWND window, std::uintptr_t id) {
  TimerHost* host = Host();
  if (host == nullptr) return false;
  return host->entries.erase(std::make_pair(HandleValue(window), id)) > 0;
}

void KillWindowTimers(HWND window) {
  TimerHost* host = Host();
  if (host == nullptr) return;
  std::erase_if(host->entries,
                [window](const auto& item) { return item.second->window == window; });
}

std::uint32_t GetTickCount() {
  // The clock starts on the first call; the 32-bit result wraps to 0 after about 49.7 days.
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<std::uint32_t>(clock.elapsed());
}

}  // namespace mox::platform
