// The thread message queue: a FIFO of posted messages woken through one Qt event, the quit
// request kept in order among them, the pump, and the loops that a quit ends.
#include "platform/windowing/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

#include <chrono>
#include <deque>
#include <vector>

#include "platform/windowing/Window.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// How often a busy caller really looks at Qt's events; a waiting quit is seen every time.
constexpr auto kPumpInterval = std::chrono::milliseconds(5);

struct QueueState {
  std::deque<PostedMessage> messages;
  std::size_t quitCount = 0;
  bool wakePending = false;
  int pumpDepth = 0;
  std::chrono::steady_clock::time_point lastPump{};
  std::vector<QPointer<QEventLoop>> loops;  // main loop first, modal loops above it
};

QueueState& State() {
  static QueueState state;
  return state;
}

class QueueWaker : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != kWakeEvent) return QObject::event(event);
    State().wakePending = false;
    DispatchPostedMessages();
    return true;
  }
};

QueueWaker* Waker() {
  static QueueWaker* waker = nullptr;
  if (waker == nullptr && QCoreApplication::instance() != nullptr) waker = new QueueWaker;
  return waker;
}

void Wake() {
  QueueState& s = State();
  if (s.wakePending) return;
  QueueWaker* waker = Waker();
  if (waker == nullptr) return;
  s.wakePending = true;
  QCoreApplication::postEvent(waker, new QEvent(kWakeEvent));
}

void Enqueue(const PostedMessage& m) {
  State().messages.push_back(m);
  if (m.window == nullptr && m.message == WM_QUIT) ++State().quitCount;
  Wake();
}

// The innermost running loop: a quit ends it; the main loop's end is the program's.
bool EndInnermostLoop(int code) {
  auto& loops = State().loops;
  while (!loops.empty() && loops.back().isNull()) loops.pop_back();
  if (loops.empty()) return false;
  loops.back()->exit(code);
  return true;
}

}  // namespace

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr || !IsWindow(window)) return false;
  Enqueue({window, message, wParam, lParam});
  return true;
}

void PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  Enqueue({nullptr, message, wParam, lParam});
}

void PostQuitMessage(int exitCode) {
  PostThreadMessage(WM_QUIT, static_cast<WPARAM>(static_cast<unsigned>(exitCode)), 0);
}

void DispatchPostedMessages() {
  QueueState& s = State();
  // Only what waits now: messages posted by the handlers wait for the next round, so
  // input and paint get their turn in between.
  std::size_t budget = s.messages.size();
  while (budget-- > 0 && !s.messages.empty()) {
    PostedMessage m = s.messages.front();
    if (m.window == nullptr && m.message == WM_QUIT) {
      if (s.pumpDepth > 0) return;  // the pump reports it; it stays first in line
      const int code = static_cast<int>(static_cast<unsigned>(m.wParam));
      // A loop that ends on the quit leaves it for the loop outside, as modal loops do;
      // the main loop takes it away.
      if (s.loops.size() > 1) {
        EndInnermostLoop(code);
        Wake();
        return;
      }
      if (!EndInnermostLoop(code)) return;  // nobody to end yet: keep it for the main loop
      s.messages.pop_front();
      --s.quitCount;
      return;
    }
    s.messages.pop_front();
    if (m.window == nullptr) continue;
    if (Window* w = Window::FromHandle(m.window)) {
      WindowSystem::Dispatch(w, m.message, m.wParam, m.lParam);
    }
  }
  if (!s.messages.empty() && s.pumpDepth == 0) Wake();
}

PumpResult PumpMessages() {
  QueueState& s = State();
  if (s.quitCount > 0) {
    Wake();
    return PumpResult::Quit;
  }
  const auto now = std::chrono::steady_clock::now();
  if (s.messages.empty() && now - s.lastPump < kPumpInterval) return PumpResult::Continue;
  s.lastPump = now;
  ++s.pumpDepth;
  DispatchPostedMessages();
  if (s.quitCount == 0 && QCoreApplication::instance() != nullptr) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  --s.pumpDepth;
  if (s.quitCount > 0 || !s.messages.empty()) {
    // The wake may have been used up inside; the loop outside needs one for what waits.
    s.wakePending = false;
    Wake();
  }
  return s.quitCount > 0 ? PumpResult::Quit : PumpResult::Continue;
}

void DiscardPostedMessages() {
  State().messages.clear();
  State().quitCount = 0;
}

bool IsPumping() {
  return State().pumpDepth > 0;
}
std::size_t PendingMessageCount() {
  return State().messages.size();
}
bool IsQuitPending() {
  return State().quitCount > 0;
}

int PendingQuitCode() {
  for (const auto& m : State().messages) {
    if (m.window == nullptr && m.message == WM_QUIT)
      return static_cast<int>(static_cast<unsigned>(m.wParam));
  }
  return 0;
}

void EnterMessageLoop(QEventLoop* loop) {
  State().loops.emplace_back(loop);
  // A quit that is already waiting ends this loop at once.
  if (State().quitCount > 0) Wake();
}

void LeaveMessageLoop(QEventLoop* loop) {
  auto& loops = State().loops;
  for (auto it = loops.begin(); it != loops.end();) {
    if (it->isNull() || it->data() == loop)
      it = loops.erase(it);
    else
      ++it;
  }
}

int RunMessageLoop(QEventLoop& loop, bool dialog) {
  EnterMessageLoop(&loop);
  if (!State().messages.empty()) {
    State().wakePending = false;
    Wake();
  }
  const int code = loop.exec(dialog ? QEventLoop::DialogExec : QEventLoop::AllEvents);
  LeaveMessageLoop(&loop);
  return code;
}

}  // namespace mox::platform
