// The settings across runs: the close sequence writes every value with its type and byte
// count, the frame's rectangle included, and the next start restores them, also for values
// confirmed in the preferences dialog (which itself writes nothing); a product key
// without FontHeight; a damaged store file loses only its damaged values.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "AppTestSupport.h"
#include "platform/dialogs/Controls.h"
#include "platform/graphics/SystemMetrics.h"
#include "resources/resource.h"
#include "settings/PreferencesDialog.h"
#include "settings/TabTitle.h"

namespace mox::app_test {
namespace {

using platform::KeyValueStore;
using platform::RECT;
using platform::REG_DWORD;
using platform::REG_SZ;

// One expected row of the store. The byte count is that of the raw data, and a string is counted
// without a terminator: "Arial" takes 5 bytes, "core" 4, an empty mask 0.
struct StoredValue {
  const char* name;
  std::uint32_t type;
  std::size_t bytes;
};

// Reads the store directly, without going through the settings code, so that a test sees what was
// really written. A key that cannot be opened gives an empty result, and the key handle is closed
// before the value is returned.
std::optional<KeyValueStore::Value> ReadStored(KeyValueStore& store, const char* name) {
  platform::KeyHandle key{};
  if (store.OpenKey(platform::HKEY_CURRENT_USER, "Software\\MOX Applications\\MoxTALLY",
                    platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
    return std::nullopt;
  auto value = store.GetValue(key, name);
  store.CloseKey(key);
  return value;
}

// Creates the folder first, since a test may call this before the program has ever run. The stream
// is a temporary, so the file is flushed and closed when the statement ends and a following
// StartApp reads it whole. Earlier contents are replaced.
void WriteStoreFile(const std::filesystem::path& file, const std::string& contents) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << contents;
}

class SettingsRoundTripTest : public AppTest {
 protected:
  // After an exit that saved minimise-while-working, sort by size, masks 1 ".log" and 4
  // "core", the report font Arial -16 italic and the frame at saved: every value is stored
  // with its type and byte count, and the next start restores them.
  void ExpectEveryValueStoredAndRestored(const RECT& saved) {
    // Call this only after StopApp: it reads the file that the finished run left, then starts the
    // program again on that same file.
    KeyValueStore store(StoreFile());
    // Unused masks are expected as present values of no bytes, not as missing ones. The one-byte
    // font fields keep type REG_DWORD but hold a single byte, so type and size have to be checked
    // separately.
    const StoredValue expected[] = {
        {"SaveOnExit", REG_DWORD, 4},
        {"RestoreOnCompletion", REG_DWORD, 4},
        {"MinimizeOnUse", REG_DWORD, 4},
        {"SortBy", REG_DWORD, 4},
        {"Mask#1", REG_SZ, 4},
        {"Mask#2", REG_SZ, 0},
        {"Mask#3", REG_SZ, 0},
        {"Mask#4", REG_SZ, 4},
        {"Mask#5", REG_SZ, 0},
        {"FontName", REG_SZ, 5},
        {"FontHeight", REG_DWORD, 4},
        {"FontWidth", REG_DWORD, 4},
        {"FontWeight", REG_DWORD, 4},
        {"FontItalic", REG_DWORD, 1},
        {"FontUnderline", REG_DWORD, 1},
        {"FontCharSet", REG_DWORD, 1},
        {"FontOutPrecision", REG_DWORD, 1},
        {"FontClipPrecision", REG_DWORD, 1},
        {"FontQuality", REG_DWORD, 1},
        {"FontPitchAndFamily", REG_DWORD, 1},
        {"Top", REG_DWORD, 4},
        {"Left", REG_DWORD, 4},
        {"Bottom", REG_DWORD, 4},
        {"Right", REG_DWORD, 4},
        {"CountHardLinksOnce", REG_DWORD, 4},
        {"AllocatedSize", REG_DWORD, 4},
    };
    for (const StoredValue& v : expected) {
      auto value = ReadStored(store, v.name);
      // A missing value ends this helper at once, so the lines below may dereference what they
      // read. It ends only the helper, not the test that called it.
      ASSERT_TRUE(value.has_value()) << v.name;
      EXPECT_EQ(value->type, v.type) << v.name;
      EXPECT_EQ(value->data.size(), v.bytes) << v.name;
    }
    // Copies four bytes out of the stored data, which is valid only for values whose presence and
    // size the loop above has checked.
    auto dword = [&](const char* name) {
      std::int32_t n = 0;
      std::memcpy(&n, ReadStored(store, name)->data.data(), 4);
      return n;
    };
    // The height is stored without its sign: -16 in the record becomes 16 here, and the restart
    // below must give -16 again.
    EXPECT_EQ(dword("FontHeight"), 16);
    EXPECT_EQ(dword("Left"), saved.left);
    EXPECT_EQ(dword("Top"), saved.top);
    EXPECT_EQ(dword("Right"), saved.right);
    EXPECT_EQ(dword("Bottom"), saved.bottom);

    StartApp();
    EXPECT_EQ(g_mainFrame->GetWindowRect(), saved);
    EXPECT_EQ(g_settings.MinimizeOnUse, 1);
    EXPECT_EQ(g_settings.SortBy, 2);
    // Value names count from 1 and MaskText from 0, so Mask#1 is index 0 and Mask#4 is index 3.
    EXPECT_EQ(g_settings.MaskText(0), ".log");
    EXPECT_EQ(g_settings.MaskText(1), "");
    EXPECT_EQ(g_settings.MaskText(3), "core");
    EXPECT_STREQ(g_settings.ReportFont.lfFaceName, "Arial");
    EXPECT_EQ(g_settings.ReportFont.lfHeight, -16);
    EXPECT_EQ(g_settings.ReportFont.lfItalic, 1);
    EXPECT_TRUE(boxes.empty());
  }
};

TEST_F(SettingsRoundTripTest, ExitWithSaveOnExitWritesEveryValueAndTheNextStartRestoresThem) {
  StartApp();
  // SaveOnExit is left alone because its default is 1. The values set here differ from the
  // defaults, so finding them after the restart proves that they came from the store.
  g_settings.MinimizeOnUse = 1;
  g_settings.SortBy = 2;
  g_settings.SetMaskText(0, ".log");
  g_settings.SetMaskText(3, "core");
  std::strcpy(g_settings.ReportFont.lfFaceName, "Arial");
  g_settings.ReportFont.lfHeight = -16;
  g_settings.ReportFont.lfItalic = 1;
  g_mainFrame->MoveWindow(50, 60, 520, 410, true);
  ProcessEvents();
  // The rectangle is read back after the events have run, not worked out from the MoveWindow
  // arguments, so the comparison uses what the frame really has.
  const RECT saved = g_mainFrame->GetWindowRect();

  g_mainFrame->SendMessage(platform::WM_COMMAND, 1002, 0);  // Exit
  ProcessEvents();
  EXPECT_EQ(g_mainFrame, nullptr);
  EXPECT_TRUE(boxes.empty());
  StopApp();

  ExpectEveryValueStoredAndRestored(saved);
}

// The same values confirmed in the preferences dialog: OK puts them into the record only,
// and the exit stores them.
TEST_F(SettingsRoundTripTest, ValuesConfirmedInThePreferencesReachTheStoreAtExit) {
  StartApp();
  g_mainFrame->MoveWindow(50, 60, 520, 410, true);
  ProcessEvents();
  const RECT saved = g_mainFrame->GetWindowRect();
  {
    // One script answers both dialogs. The click on the font button opens the font dialog while
    // the preferences branch is still running, so this function is entered a second time from
    // within itself and takes the ChooseFont branch.
    platform::ScopedModalScript preferences([&](const platform::ModalRequest& request) {
      if (request.kind == platform::ModalKind::ChooseFont) {
        request.font->SetFaceName("Arial");
        request.font->lfHeight = -16;
        request.font->lfItalic = 1;
        return platform::ModalAnswer(IDOK);
      }
      auto* dialog = static_cast<PreferencesDialog*>(request.dialog);
      EXPECT_TRUE(ShowAndActivate(dialog));
      auto click = [&](int id) {
        dynamic_cast<platform::ButtonControl*>(dialog->GetDlgItem(id))->Click();
      };
      click(IDC_MINIMIZE_WHILE_WORKING);
      click(IDC_SORT_BY_SIZE);
      click(IDC_CHOOSE_FONT);
      // The keys go to whatever has the focus, so the order matters: M is sent to the title, then
      // Alt+1 and Alt+4 direct the typed text to the first and fourth mask.
      dialog->Title()->SetFocus();
      KeyClick(Qt::Key_M);
      KeyClick(Qt::Key_1, Qt::AltModifier);
      TypeText(".log");
      KeyClick(Qt::Key_4, Qt::AltModifier);
      TypeText("core");
      KeyClick(Qt::Key_Return);
      return platform::ModalAnswer(IDCANCEL);  // not used: the dialog has ended itself
    });
    // Opens the preferences. The script runs while the dialog is up, so once the events are
    // processed the dialog has been confirmed and closed.
    KeyClick(Qt::Key_E, Qt::ControlModifier);
    ProcessEvents();
  }
  EXPECT_EQ(g_settings.MaskText(3), "core");
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));  // OK writes nothing

  g_mainFrame->SendMessage(platform::WM_COMMAND, 1002, 0);  // Exit
  ProcessEvents();
  StopApp();
  ExpectEveryValueStoredAndRestored(saved);
}

TEST_F(SettingsRoundTripTest, ExitWithSaveOnExitClearedWritesNothing) {
  StartApp();
  // The flag is changed in the record only, and the close sequence consults it there. As nothing
  // is written, the cleared flag itself does not reach the next run either.
  g_settings.SaveOnExit = 0;
  g_mainFrame->SendMessage(platform::WM_CLOSE);
  ProcessEvents();
  StopApp();
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

// Whether the product key exists decides the sign: with the key but no FontHeight the height is
// -14, while a first run without any key keeps 14.
TEST_F(SettingsRoundTripTest, ProductKeyWithoutFontHeightGivesHeightMinus14) {
  WriteStoreFile(StoreFile(),
                 "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\n"
                 "\"SortBy\"=dword:00000002\n");
  StartApp();
  EXPECT_EQ(g_settings.ReportFont.lfHeight, -14);
  EXPECT_EQ(g_settings.SortBy, 2);
  EXPECT_EQ(g_mainFrame->GetWindowRect(), (RECT{10, 10, 600, 400}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsRoundTripTest, DamagedStoreFileLosesOnlyItsDamagedValues) {
  WriteStoreFile(StoreFile(),
                 "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\n"
                 "\"SaveOnExit\"=dword:00000000\n"
                 "\"SortBy\"=dword:zz-not-a-number\n"
                 "\"Mask#1\"=\".tmp\"\n"
                 "this line is not a value at all \x01\x02\n"
                 "\"MinimizeOnUse\"=hex(4):01,00,00\n"
                 "\"FontName\"=\"Arial\"\n"
                 "\"Top\"=dword:00000020\n"
                 "\"Left\"=dword:00000030\n");
  StartApp();
  EXPECT_EQ(g_settings.SaveOnExit, 0);
  EXPECT_EQ(g_settings.SortBy, 1);  // damaged: the default stays
  EXPECT_EQ(g_settings.MaskText(0), ".tmp");
  EXPECT_STREQ(g_settings.ReportFont.lfFaceName, "Arial");
  // Only two of the four rectangle values: the frame keeps its creation rectangle.
  EXPECT_EQ(g_mainFrame->GetWindowRect(), (RECT{10, 10, 600, 400}));
  // Said at start-up, with where the file is kept before the settings are saved again.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("is damaged at line 3"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find(StoreFile().string() + ".damaged"), std::string::npos);
}

// A stored rectangle off every screen, or absurdly large (a damaged file), comes back onto
// the screen: whole where it fits, shrunk to the screen where it does not.
TEST_F(SettingsRoundTripTest, AStoredRectangleOffTheScreenOrTooLargeComesBackOntoIt) {
  struct Case {
    const char* what;
    RECT stored;
    bool keepsSize;
  };
  // The members are left, top, right, bottom. The last three rectangles are all 600 by 400, for
  // example -4400 - (-5000) = 600, and must keep that size, which takes a screen at least as
  // large. The first cannot fit and is only held to the screen's bounds.
  const Case cases[] = {
      {"huge", {0, 0, 0x7fffffff, 0x7fffffff}, false},
      {"far left and up", {-5000, -4000, -4400, -3600}, true},
      {"far right and down", {30000, 20000, 30600, 20400}, true},
      {"half off the left edge", {-300, 50, 300, 450}, true},
  };
  const RECT screen{0, 0, platform::GetSystemMetrics(platform::SM_CXSCREEN),
                    platform::GetSystemMetrics(platform::SM_CYSCREEN)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Negative coordinates are written as their 32-bit two's complement in eight digits: -5000
    // becomes ffffec78.
    auto hex = [](std::int32_t v) {
      char text[16];
      std::snprintf(text, sizeof text, "%08x", static_cast<std::uint32_t>(v));
      return std::string(text);
    };
    // Replaces the whole file, so nothing an earlier case left in the store can affect this one.
    WriteStoreFile(StoreFile(),
                   "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\n"
                   "\"Top\"=dword:" +
                       hex(c.stored.top) + "\n" + "\"Left\"=dword:" + hex(c.stored.left) + "\n" +
                       "\"Bottom\"=dword:" + hex(c.stored.bottom) + "\n" +
                       "\"Right\"=dword:" + hex(c.stored.right) + "\n");
    StartApp();
    const RECT placed = g_mainFrame->GetWindowRect();
    EXPECT_GE(placed.left, screen.left);
    EXPECT_GE(placed.top, screen.top);
    EXPECT_LE(placed.right, screen.right);
    EXPECT_LE(placed.bottom, screen.bottom);
    // An empty rectangle inside the screen would satisfy the four bounds above, so the width is
    // checked as well.
    EXPECT_GT(placed.right - placed.left, 0);
    if (c.keepsSize) {
      EXPECT_EQ(placed.right - placed.left, c.stored.right - c.stored.left);
      EXPECT_EQ(placed.bottom - placed.top, c.stored.bottom - c.stored.top);
    }
    StopApp();
  }
}

}  // namespace
}  // namespace mox::app_test
