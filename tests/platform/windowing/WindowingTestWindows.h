// Small window classes shared by the windowing tests: a window that logs every message it
// is given, and helpers that create plain top-level and child windows.
#pragma once

#include <string>
#include <vector>

#include "platform/windowing/Window.h"

namespace mox::platform::testing {

struct LoggedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Logs every message before routing it on as usual.
class LoggingWindow : public Window {
 public:
  std::vector<LoggedMessage> log;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    log.push_back({message, wParam, lParam});
    return Window::WindowProc(message, wParam, lParam);
  }

  int Count(UINT message) const {
    int n = 0;
    for (const auto& m : log) n += m.message == message ? 1 : 0;
    return n;
  }
  const LoggedMessage* Last(UINT message) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      if (it->message == message) return &*it;
    }
    return nullptr;
  }
};

inline RECT Rect(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

inline bool CreateTopLevel(Window& window, const RECT& rect = Rect(40, 40, 300, 200),
                           const char* className = "TestWindow") {
  return window.Create(className, "Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr);
}

inline bool CreateChild(Window& window, Window& parent, const RECT& rect, UINT id = 0,
                        std::uint32_t extraStyle = 0, const char* className = "TestChild") {
  return window.Create(className, "", WS_CHILD | WS_VISIBLE | extraStyle, rect, &parent, id);
}

}  // namespace mox::platform::testing
