// Helpers of the settings tests: a temporary directory per test, a frame that records
// where it was moved, a registry that records every call and can make chosen key
// operations fail, and a recorder of the message boxes shown (answered with OK, so no box
// ever waits for a user).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/ModalSeam.h"
#include "settings/FrameRectangle.h"
#include "settings/SettingsRegistry.h"

namespace mox::settings_test {

// Supplies the scratch directory and the recording doubles that settings tests run against. The
// doubles append what they receive to public vectors in call order, and a test compares those
// afterwards. The registry double still does the real work through its KeyValueStoreRegistry base
// unless a key is chosen to fail, while the frame and message box doubles only record and answer.
// The directory and the message box script last as long as their objects, so these must outlive
// the code that depends on them.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / "settings.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real path only after this call.
    // ADD_FAILURE marks the test as failed without leaving the constructor.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    path_ = pattern;
  }
  ~TemporaryDirectory() {
    // The error_code overload reports a failed removal here instead of throwing, since an
    // exception leaving a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory when it goes, while the other object still uses it.
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct FrameMove {
  int x, y, width, height;
  bool repaint;
  friend bool operator==(const FrameMove&, const FrameMove&) = default;
};

class RecordingFrame : public FrameRectangle {
 public:
  explicit RecordingFrame(platform::RECT rect = {}) : rect_(rect) {}

  platform::RECT GetWindowRect() const override { return rect_; }
  // rect_ stays as it was, so GetWindowRect keeps returning the constructor's rectangle after a
  // move.
  bool MoveWindow(int x, int y, int width, int height, bool repaint) override {
    moves.push_back({x, y, width, height, repaint});
    return true;
  }

  std::vector<FrameMove> moves;

 private:
  platform::RECT rect_;
};

// An "open" entry has an empty keyClass and options of 0, as OpenKey takes neither.
struct KeyCall {
  std::string operation;  // "create" or "open"
  std::string subKey;
  std::string keyClass;
  std::uint32_t options = 0;
  std::uint32_t access = 0;
};

class RecordingRegistry : public KeyValueStoreRegistry {
 public:
  using KeyValueStoreRegistry::KeyValueStoreRegistry;

  std::int32_t CreateKey(platform::KeyHandle parent, std::string_view subKey,
                         std::string_view keyClass, std::uint32_t options, std::uint32_t access,
                         platform::KeyHandle* result) override {
    keyCalls.push_back({"create", std::string(subKey), std::string(keyClass), options, access});
    // An unset optional equals no string, so nothing fails until a test sets failingSubKey. The
    // match is on the whole subKey, not on a prefix. The call is already recorded, but the base,
    // *result and openKeys stay untouched.
    if (failingSubKey == subKey) return platform::ERROR_ACCESS_DENIED;
    return Opened(
        KeyValueStoreRegistry::CreateKey(parent, subKey, keyClass, options, access, result),
        result);
  }
  std::int32_t OpenKey(platform::KeyHandle parent, std::string_view subKey, std::uint32_t access,
                       platform::KeyHandle* result) override {
    keyCalls.push_back({"open", std::string(subKey), "", 0, access});
    // A refused open reports a missing key, whereas a refused create reports denied access.
    if (failingSubKey == subKey) return platform::ERROR_FILE_NOT_FOUND;
    return Opened(KeyValueStoreRegistry::OpenKey(parent, subKey, access, result), result);
  }
  std::int32_t SetValue(platform::KeyHandle key, std::string_view name, std::uint32_t type,
                        std::span<const std::uint8_t> data) override {
    // The name is noted before the base writes, so it is listed even when the write fails.
    writtenNames.emplace_back(name);
    return KeyValueStoreRegistry::SetValue(key, name, type, data);
  }
  std::int32_t QueryValue(platform::KeyHandle key, std::string_view name, std::uint32_t* type,
                          std::uint8_t* data, std::uint32_t* dataSize) override {
    // A read may ask for the size first and the data next: one entry per value read.
    if (queriedNames.empty() || queriedNames.back() != name) queriedNames.emplace_back(name);
    return KeyValueStoreRegistry::QueryValue(key, name, type, data, dataSize);
  }
  std::int32_t CloseKey(platform::KeyHandle key) override {
    // Counts every close whatever the base returns: a create, an open and two closes give 1, 2, 1,
    // 0.
    --openKeys;
    return KeyValueStoreRegistry::CloseKey(key);
  }

  std::optional<std::string> failingSubKey;
  std::vector<KeyCall> keyCalls;
  std::vector<std::string> writtenNames;
  std::vector<std::string> queriedNames;
  int openKeys = 0;  // opened and not yet closed

 private:
  // Passes the base's result through unchanged and counts a key only when the call succeeded and
  // there was a place for the handle.
  std::int32_t Opened(std::int32_t result, platform::KeyHandle* key) {
    if (result == platform::ERROR_SUCCESS && key) ++openKeys;
    return result;
  }
};

struct ShownMessageBox {
  platform::Window* owner;
  std::string text;
  std::string caption;
  std::uint32_t flags;
};

class MessageBoxRecorder {
 public:
  MessageBoxRecorder()
      : script_([this](const platform::ModalRequest& request) {
          // A dialog of another kind fails the test but is still recorded and answered with OK.
          EXPECT_EQ(request.kind, platform::ModalKind::MessageBox);
          shown.push_back({request.owner, request.text, request.caption, request.flags});
          return platform::ModalAnswer(IDOK);
        }) {}

  // Declared before script_, so it is built earlier and destroyed later, and the script's lambda
  // never appends to a dead vector.
  std::vector<ShownMessageBox> shown;

 private:
  platform::ScopedModalScript script_;
};

}  // namespace mox::settings_test
