// The fixture of the desktop program's tests: a headless GUI test (temporary HOME and
// XDG_CONFIG_HOME, so the per-user store lives in the test's own directory) that starts
// ScanApp over a mount table of the test's own, records every message box (answered with
// OK through the modal seam) and shuts the program down again; and an action run inside the
// next pass through the message queue.
#pragma once

#include <regex.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "app/DriveWindow.h"
#include "app/MainFrame.h"
#include "app/ScanApp.h"
#include "app/SharedState.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/store/KeyValueStore.h"

namespace mox::app_test {

// True when the whole of text matches the extended regular expression pattern. POSIX's
// matcher, since libstdc++'s std::regex draws false warnings of uninitialised use from the
// compiler in the sanitizers' build.
inline bool MatchesWhole(const std::string& text, const std::string& pattern) {
  regex_t compiled;
  if (::regcomp(&compiled, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0)
    return false;
  const bool matched = ::regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
  ::regfree(&compiled);
  return matched;
}

struct ShownBox {
  platform::ModalKind kind;
  std::string caption;
  std::string text;
  platform::Window* owner;
};

// Runs an action in the next pass through the message queue once it is posted: inside the
// pump of a scan or a reading, when one runs then.
class PostedAction : public platform::Window {
 public:
  explicit PostedAction(std::function<void()> action) : action_(std::move(action)) {
    Create("AppTestPostedAction", "", 0, platform::RECT{0, 0, 10, 10}, nullptr);
  }
  void Post() { PostMessage(kAction); }

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override {
    if (message == kAction) action_();
    return Window::WindowProc(message, wParam, lParam);
  }

 private:
  static constexpr platform::UINT kAction = platform::WM_USER + 78;
  std::function<void()> action_;
};

class AppTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    platform::KeyValueStore::ReopenUser();
    mountTable = TempDir() + "/mounts";
    std::ofstream table(mountTable);
    table << "proc /proc proc rw,nosuid 0 0\n"
          << "sysfs /sys sysfs rw 0 0\n"
          << "rootdisk / ext4 rw 0 0\n";
    script = std::make_unique<platform::ScopedModalScript>([this](const platform::ModalRequest& r) {
      boxes.push_back({r.kind, r.caption, r.text, r.owner});
      return platform::ModalAnswer(IDOK);
    });
  }
  void TearDown() override {
    StopApp();
    script.reset();
    platform::KeyValueStore::ReopenUser();
    GuiTest::TearDown();
  }

  void StartApp() {
    app = std::make_unique<ScanApp>(mountTable);
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(g_mainFrame, nullptr);
    ProcessEvents();
  }
  // Ends the program without the close sequence (nothing is saved).
  void StopApp() {
    if (!app) return;
    if (platform::IsWindow(g_mainWindowHandle)) platform::DestroyWindow(g_mainWindowHandle);
    ProcessEvents();
    app->ExitInstance();
    app.reset();
    platform::DiscardPostedMessages();
    platform::KeyValueStore::ReopenUser();
  }

  DriveWindow* Drives() const {
    return dynamic_cast<DriveWindow*>(platform::Window::FromHandle(g_driveWindowHandle));
  }
  std::size_t ChildCount() const { return g_mainFrame->GetMdiClient()->MdiChildren().size(); }
  std::filesystem::path StoreFile() const { return platform::KeyValueStore::DefaultPath(); }

  std::string mountTable;
  std::unique_ptr<ScanApp> app;
  std::unique_ptr<platform::ScopedModalScript> script;
  std::vector<ShownBox> boxes;
};

}  // namespace mox::app_test
