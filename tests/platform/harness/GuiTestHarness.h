// The harness of the platform's GUI tests: a fixture that starts the application layer
// headless (the "offscreen" Qt platform, a temporary configuration directory), input that
// travels Qt's real event path (so hooks, accelerators, message maps and focus see it),
// grabbing of windows into images, and helpers to let the event loop run.
// Used by every GUI test program of platform/ (and of the layers above it).
#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <Qt>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/GdiTypes.h"
#include "platform/windowing/Application.h"
#include "platform/windowing/Window.h"

class QWidget;

namespace mox::platform::testing {

// Creates the Qt application once per test program (offscreen unless a platform is set).
void EnsureQtApplication();

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A temporary directory for the test; XDG_CONFIG_HOME and HOME point into it.
  const std::string& TempDir() const { return tempPath_; }
  Application& App() { return *app_; }

  // Lets the event loop run once (posted messages, paints, timers that are due).
  static void ProcessEvents();
  // Runs the event loop until condition holds; false when it still fails after timeoutMs.
  static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
  // Shows the window's top-level window, makes it the active window and waits for that.
  static bool ShowAndActivate(Window* window);

  // ---- input through Qt's event path, at client coordinates of the window ----
  static void MousePress(Window* window, POINT client, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  static void MouseRelease(Window* window, POINT client, Qt::MouseButton button = Qt::LeftButton,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  static void MouseClick(Window* window, POINT client, Qt::MouseButton button = Qt::LeftButton);
  static void MouseDoubleClick(Window* window, POINT client,
                               Qt::MouseButton button = Qt::LeftButton);
  static void MouseMove(Window* window, POINT client);
  // Keys go to the widget that has the keyboard focus (or the window when none has it).
  static void KeyPress(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       bool autoRepeat = false);
  static void KeyRelease(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  static void KeyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  static void TypeText(const std::string& text);
  // Drags the urls ("file:///srv/a", "https://...") over the window's outer widget, which
  // takes the drops of its children, and drops them at the client point, as a file manager
  // does; true when the drop was accepted.
  static bool DropUrls(Window* window, POINT client, const std::vector<std::string>& urls);

  // ---- images ----
  // The client area as shown (paints first when anything is invalid).
  static QImage GrabClient(Window* window);
  // The whole window, frame and caption included.
  static QImage GrabWindow(Window* window);
  // The client area as the screen shows it now (the window system's composed picture),
  // without painting anything first: what a partial repaint left behind stays in it.
  static QImage GrabFromScreen(Window* window);
  static COLORREF PixelAt(const QImage& image, int x, int y);

 private:
  std::unique_ptr<QTemporaryDir> temp_;
  std::string tempPath_;
  std::unique_ptr<Application> app_;
};

// A top-level window of the toolkit's own (not one of the program's windows), shown and made
// the active window while the object lives, as the font chooser is while it is open.
class ScopedToolkitWindow {
 public:
  explicit ScopedToolkitWindow(const std::string& title);
  ~ScopedToolkitWindow();
  ScopedToolkitWindow(const ScopedToolkitWindow&) = delete;
  ScopedToolkitWindow& operator=(const ScopedToolkitWindow&) = delete;
  // Whether it has become the active window (it asks the window system for that).
  bool IsActive() const;

 private:
  std::unique_ptr<QWidget> widget_;
};

}  // namespace mox::platform::testing
