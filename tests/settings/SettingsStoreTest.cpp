// Tests of LoadSettings and SaveSettings: the first run, the height sign rules, a save and
// load round trip through the store's file, every value's type, byte count and order, the
// order of reads, the rectangle rule, values too large for their fields, a damaged file,
// and the failure messages. Every store lives in a temporary directory; message boxes are
// answered by a recorder.
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "SettingsTestSupport.h"
#include "platform/dialogs/ControlMessages.h"

namespace mox {
namespace {

namespace fs = std::filesystem;
using platform::ERROR_SUCCESS;
using platform::HKEY_CURRENT_USER;
using platform::KeyHandle;
using platform::KeyValueStore;
using platform::REG_DWORD;
using platform::REG_SZ;
using settings_test::FrameMove;
using settings_test::RecordingFrame;
using settings_test::RecordingRegistry;

using Bytes = std::vector<std::uint8_t>;

// Gives the four bytes of a 32-bit value, lowest byte first, whatever the byte order of the
// machine. Each cast keeps the low 8 bits of what the shift left: 700 is 0x2BC and becomes BC 02
// 00 00.
Bytes Dword(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}
// Gives the bytes of a text without a terminating NUL, so a comparison with it also states that
// the store holds no terminator. An empty text gives no bytes at all.
Bytes Text(std::string_view text) {
  return {text.begin(), text.end()};
}

// The exact order in which a save with a frame writes its values. The load asks for them in the
// same order, with the Path# names put in before LastFolder. LastFolder and the four RecentFile#
// names are written even when the record has nothing for them.
const std::vector<std::string> kValueOrder = {"SaveOnExit",
                                              "RestoreOnCompletion",
                                              "MinimizeOnUse",
                                              "SortBy",
                                              "Mask#1",
                                              "Mask#2",
                                              "Mask#3",
                                              "Mask#4",
                                              "Mask#5",
                                              "FontName",
                                              "FontHeight",
                                              "FontWidth",
                                              "FontWeight",
                                              "FontItalic",
                                              "FontUnderline",
                                              "FontCharSet",
                                              "FontOutPrecision",
                                              "FontClipPrecision",
                                              "FontQuality",
                                              "FontPitchAndFamily",
                                              "Top",
                                              "Left",
                                              "Bottom",
                                              "Right",
                                              "CountHardLinksOnce",
                                              "AllocatedSize",
                                              "LastFolder",
                                              "RecentFile#1",
                                              "RecentFile#2",
                                              "RecentFile#3",
                                              "RecentFile#4"};

// Width and height (650 - 10 = 640, 500 - 20 = 480) differ from all four sides, so a test that
// expects a move to 10, 20, 640, 480 notices swapped sides or a right edge passed on as a width.
constexpr platform::RECT kSavedFrame{/*left*/ 10, /*top*/ 20, /*right*/ 650, /*bottom*/ 500};
constexpr platform::RECT kCreationFrame{100, 100, 500, 400};

// A record in which every stored field differs from its default.
Settings CustomisedSettings() {
  Settings settings = DefaultSettings();
  settings.SaveOnExit = 0;
  settings.RestoreOnCompletion = 1;
  settings.MinimizeOnUse = 1;
  settings.SortBy = 2;
  settings.CountHardLinksOnce = 0;
  settings.AllocatedSize = 1;
  settings.SetMaskText(0, ".EXE");
  settings.SetMaskText(1, "");
  // Nine characters are the longest mask a slot keeps beside its NUL, so this one shows that a
  // full slot survives the round trip uncut.
  settings.SetMaskText(2, "123456789");
  settings.SetMaskText(3, "a");
  settings.SetMaskText(4, ".CPP");
  platform::LOGFONT& font = settings.ReportFont;
  font.SetFaceName("Times New Roman");
  // Already negative, so it comes back unchanged although the store holds 16. A positive height
  // would return with its sign turned.
  font.lfHeight = -16;
  font.lfWidth = 7;
  font.lfWeight = 700;
  font.lfItalic = 1;
  font.lfUnderline = 1;
  font.lfCharSet = 0xEE;
  font.lfOutPrecision = 3;
  font.lfClipPrecision = 2;
  font.lfQuality = 4;
  font.lfPitchAndFamily = 0x31;
  // Escapement, orientation and strike-out have no value in the store. They are set here so that
  // tests can show that a save leaves them alone in the record and that a load does not bring them
  // back.
  font.lfEscapement = 900;
  font.lfOrientation = 450;
  font.lfStrikeOut = 1;
  return settings;
}

// Gives each test its own directory and message box recorder. Tests plant values with Put or
// SaveSettings, often in an inner block so that the writing store is gone, and then load through a
// new store, so that what they check has been through the file and not just through memory.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // Only names the file. The moxtally folder does not exist at the start of a test, so a test that
  // writes the file by hand has to create the folder first.
  fs::path StoreFile() const { return dir_.Path() / "moxtally" / "registry.txt"; }

  // Creates HKEY_CURRENT_USER\Software\MOX Applications\MoxTALLY (or the part given).
  static KeyHandle CreatePath(KeyValueStore& store, std::string_view path) {
    // The whole path goes into one call, where SaveSettings creates one key per level. The caller
    // owns the returned handle and must close it. A failed creation is recorded but does not stop
    // the helper, which then returns the handle as it stands.
    KeyHandle key;
    EXPECT_EQ(store.CreateKey(HKEY_CURRENT_USER, path, "MOX", platform::REG_OPTION_NON_VOLATILE,
                              platform::KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    return key;
  }
  // Creates the key if it is missing, which is itself a change that matters: a load that finds
  // this key, even empty, makes the font height negative, and one that does not find it leaves the
  // height positive.
  static KeyHandle ProductKey(KeyValueStore& store) {
    return CreatePath(store, "Software\\MOX Applications\\MoxTALLY");
  }
  // Writes type and bytes just as given, with no check that they suit the name. That lets tests
  // plant wrong types, short values and values too long for their fields, which SaveSettings would
  // not produce.
  static void Put(KeyValueStore& store, std::string_view name, std::uint32_t type,
                  const Bytes& data) {
    const KeyHandle key = ProductKey(store);
    EXPECT_EQ(store.SetValue(key, name, type, data), ERROR_SUCCESS);
    store.CloseKey(key);
  }
  // Reads one value back raw, with its type and byte count. It opens the key and never creates it,
  // so asking does not alter the store; a missing key and a missing value both give nullopt.
  static std::optional<KeyValueStore::Value> Stored(KeyValueStore& store, std::string_view name) {
    KeyHandle key;
    if (store.OpenKey(HKEY_CURRENT_USER, "Software\\MOX Applications\\MoxTALLY", platform::KEY_READ,
                      &key) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    std::uint32_t type = 0, size = 0;
    std::optional<KeyValueStore::Value> value;
    // With no buffer the query only reports type and size; the second call then fills a buffer of
    // just that size. A value stored with no data has size 0 and still gives a present result with
    // empty data, which is how the tests tell an empty text from a missing one.
    if (store.QueryValue(key, name, &type, nullptr, &size) == ERROR_SUCCESS) {
      value = KeyValueStore::Value{type, Bytes(size)};
      EXPECT_EQ(store.QueryValue(key, name, &type, value->data.data(), &size), ERROR_SUCCESS);
    }
    store.CloseKey(key);
    return value;
  }
  // Compares field by field, because the font fields that are not stored may rightly differ after
  // a load. The last folder, typed paths and recent files are not compared here; tests of their
  // own do that.
  static void ExpectSameStoredFields(const Settings& actual, const Settings& expected) {
    EXPECT_EQ(actual.SaveOnExit, expected.SaveOnExit);
    EXPECT_EQ(actual.RestoreOnCompletion, expected.RestoreOnCompletion);
    EXPECT_EQ(actual.MinimizeOnUse, expected.MinimizeOnUse);
    EXPECT_EQ(actual.SortBy, expected.SortBy);
    EXPECT_EQ(actual.CountHardLinksOnce, expected.CountHardLinksOnce);
    EXPECT_EQ(actual.AllocatedSize, expected.AllocatedSize);
    EXPECT_EQ(actual.Masks, expected.Masks);
    const platform::LOGFONT& a = actual.ReportFont;
    const platform::LOGFONT& e = expected.ReportFont;
    EXPECT_EQ(a.lfHeight, e.lfHeight);
    EXPECT_EQ(a.lfWidth, e.lfWidth);
    EXPECT_EQ(a.lfWeight, e.lfWeight);
    EXPECT_EQ(a.lfItalic, e.lfItalic);
    EXPECT_EQ(a.lfUnderline, e.lfUnderline);
    EXPECT_EQ(a.lfCharSet, e.lfCharSet);
    EXPECT_EQ(a.lfOutPrecision, e.lfOutPrecision);
    EXPECT_EQ(a.lfClipPrecision, e.lfClipPrecision);
    EXPECT_EQ(a.lfQuality, e.lfQuality);
    EXPECT_EQ(a.lfPitchAndFamily, e.lfPitchAndFamily);
    // Compares the whole array, not just the text, so bytes of an older, longer name left behind
    // the terminator count as a difference.
    EXPECT_EQ(std::memcmp(a.lfFaceName, e.lfFaceName, sizeof a.lfFaceName), 0)
        << a.FaceName() << " / " << e.FaceName();
  }
  // Everything but the height, which the sign rules change.
  static void ExpectDefaultsApartFromHeight(const Settings& actual) {
    // Takes the height from the record under test, so it can never fail on it; the caller has to
    // check the height itself.
    Settings expected = DefaultSettings();
    expected.ReportFont.lfHeight = actual.ReportFont.lfHeight;
    ExpectSameStoredFields(actual, expected);
    // ExpectSameStoredFields passes over these three, so they are compared with their default of 0
    // here.
    EXPECT_EQ(actual.ReportFont.lfEscapement, 0);
    EXPECT_EQ(actual.ReportFont.lfOrientation, 0);
    EXPECT_EQ(actual.ReportFont.lfStrikeOut, 0);
  }
  // The warning at start-up for a file damaged at damage and kept as copy before the next save.
  std::string DamageText(const std::string& damage, const std::string& copy) const {
    // The expected text has to match the box to the last line break. The copy's path is a
    // parameter because the store picks another name when a copy from earlier damage is already
    // there.
    return "MoxTALLY's settings file\n" + StoreFile().string() + "\nis damaged at " + damage +
           ": the settings that could be read from it are used.\n\nBefore the settings are "
           "saved, the file is kept as\n" +
           copy + ".";
  }
  // A record loaded from the store's file by a fresh store, as a second start does.
  Settings LoadedFromFile(RecordingFrame* frame = nullptr) {
    // The store lives only for this call, so nothing held in memory by an earlier store can reach
    // the result.
    KeyValueStore store(StoreFile());
    Settings settings = DefaultSettings();
    LoadSettings(settings, frame, store);
    return settings;
  }

  settings_test::TemporaryDirectory dir_;
  // Collects the boxes of the whole test. Tests that run several cases clear the list before each
  // one, or the counts would add up.
  settings_test::MessageBoxRecorder boxes_;
};

// ---- first run and the height sign ----------------------------------------------------

TEST_F(SettingsStoreTest, FirstRunKeepsDefaultsAndPositiveHeightSilently) {
  struct Case {
    const char* name;
    const char* existingKey;  // created before the load, or null
  };
  // In none of the three cases does the product's own key exist, though its parents may. The load
  // gives up before it asks for a value, so even the change of the height's sign does not take
  // place.
  for (const Case& c :
       {Case{"empty store", nullptr}, Case{"group key only", "Software\\MOX Applications"},
        Case{"another product", "Software\\MOX Applications\\MoxDISK"}}) {
    SCOPED_TRACE(c.name);
    // Each case has its own file, so keys made for one are not found by the next.
    KeyValueStore store(dir_.Path() / (std::string(c.name) + ".txt"));
    if (c.existingKey) store.CloseKey(CreatePath(store, c.existingKey));
    RecordingRegistry registry(store);
    RecordingFrame frame(kCreationFrame);
    Settings settings = DefaultSettings();
    LoadSettings(settings, &frame, registry);
    ExpectDefaultsApartFromHeight(settings);
    // The sign separates the two kinds of start: 14 without the product key, -14 once the key
    // exists.
    EXPECT_EQ(settings.ReportFont.lfHeight, 14);
    EXPECT_TRUE(frame.moves.empty());
    EXPECT_TRUE(registry.queriedNames.empty());
    // The load may have opened parent keys before it met the missing one; those must be closed
    // again on this way out too.
    EXPECT_EQ(registry.openKeys, 0);
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(SettingsStoreTest, FirstRunLoadCreatesNothing) {
  KeyValueStore store(StoreFile());
  Settings settings = DefaultSettings();
  LoadSettings(settings, nullptr, store);
  // Even an explicit flush makes no file, since loading has changed nothing in the store.
  EXPECT_EQ(store.Flush(), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(StoreFile()));
}

TEST_F(SettingsStoreTest, ProductKeyWithoutFontHeightGivesMinus14) {
  {
    KeyValueStore store(StoreFile());
    // Leaves the key in place without a single value, the smallest state that no longer counts as
    // a first run.
    store.CloseKey(ProductKey(store));
  }
  RecordingFrame frame(kCreationFrame);
  const Settings settings = LoadedFromFile(&frame);
  // With no FontHeight to read, the load still turns the default 14 into -14, because the key was
  // found.
  EXPECT_EQ(settings.ReportFont.lfHeight, -14);
  ExpectDefaultsApartFromHeight(settings);
  EXPECT_TRUE(frame.moves.empty());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(SettingsStoreTest, HeightIsStoredAsMagnitudeAndNegativeInMemory) {
  struct Case {
    std::int32_t inMemory;
    std::uint32_t stored;
    std::int32_t afterSave;
  };
  // The third number is both what the save leaves in the record and what a later load gives.
  // INT_MIN has no positive counterpart in 32 bits (it would be 2147483648), so INT_MAX is stored
  // and the height comes back as -INT_MAX, one more than it was.
  for (const Case& c :
       {Case{-16, 16, -16}, Case{14, 14, -14}, Case{0, 0, 0}, Case{INT_MIN, INT_MAX, -INT_MAX}}) {
    SCOPED_TRACE(c.inMemory);
    // Starts every case without the height stored by the one before.
    fs::remove(StoreFile());
    Settings settings = DefaultSettings();
    settings.ReportFont.lfHeight = c.inMemory;
    {
      KeyValueStore store(StoreFile());
      ASSERT_TRUE(SaveSettings(settings, nullptr, store));
      // The save changes the caller's record: 14 becomes -14 there at once, without waiting for
      // the next load. That is why the record passed to it cannot be const.
      EXPECT_EQ(settings.ReportFont.lfHeight, c.afterSave);
      auto value = Stored(store, "FontHeight");
      ASSERT_TRUE(value);
      EXPECT_EQ(value->type, REG_DWORD);
      EXPECT_EQ(value->data, Dword(c.stored));
    }
    EXPECT_EQ(LoadedFromFile().ReportFont.lfHeight, c.afterSave);
  }
}

// ---- save and load ------------------------------------------------------------------

TEST_F(SettingsStoreTest, SaveThenLoadGivesBackEveryStoredFieldAndTheFrame) {
  Settings saved = CustomisedSettings();
  {
    KeyValueStore store(StoreFile());
    RecordingFrame frame(kSavedFrame);
    ASSERT_TRUE(SaveSettings(saved, &frame, store));
  }
  EXPECT_TRUE(fs::exists(StoreFile()));
  // The second start begins from the defaults, with other unstored font fields.
  KeyValueStore store(StoreFile());
  Settings loaded = DefaultSettings();
  // These values differ from those in the saved record (900, 450 and 1), so finding them unchanged
  // after the load proves that it did not set them.
  loaded.ReportFont.lfEscapement = 1;
  loaded.ReportFont.lfOrientation = 2;
  loaded.ReportFont.lfStrikeOut = 0;
  RecordingFrame frame(kCreationFrame);
  LoadSettings(loaded, &frame, store);

  ExpectSameStoredFields(loaded, saved);
  EXPECT_EQ(loaded.ReportFont.lfHeight, -16);
  EXPECT_EQ(loaded.MaskText(0), ".EXE");
  EXPECT_EQ(loaded.MaskText(2), "123456789");
  EXPECT_EQ(loaded.ReportFont.FaceName(), "Times New Roman");
  // Never stored: the load leaves them as they were, the save did not touch them either.
  EXPECT_EQ(loaded.ReportFont.lfEscapement, 1);
  EXPECT_EQ(loaded.ReportFont.lfOrientation, 2);
  EXPECT_EQ(loaded.ReportFont.lfStrikeOut, 0);
  EXPECT_EQ(saved.ReportFont.lfEscapement, 900);
  EXPECT_EQ(saved.ReportFont.lfOrientation, 450);
  EXPECT_EQ(saved.ReportFont.lfStrikeOut, 1);
  ASSERT_EQ(frame.moves.size(), 1u);
  // The store holds four sides, while the frame is moved by position and size: 650 - 10 = 640 wide
  // and 500 - 20 = 480 high.
  EXPECT_EQ(frame.moves[0], (FrameMove{10, 20, 640, 480, true}));
  EXPECT_FALSE(Stored(store, "FontEscapement"));
  EXPECT_FALSE(Stored(store, "FontStrikeOut"));
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(SettingsStoreTest, SaveWritesEveryValueWithItsTypeAndByteCountInOrder) {
  KeyValueStore store(StoreFile());
  RecordingRegistry registry(store);
  Settings settings = CustomisedSettings();
  // A window partly off the left of the screen has a negative side. -8 is stored as the unsigned
  // 0xFFFFFFF8, bytes F8 FF FF FF, and must not be refused or set to zero.
  RecordingFrame frame(platform::RECT{-8, 30, 1000, 770});
  ASSERT_TRUE(SaveSettings(settings, &frame, registry));
  EXPECT_EQ(registry.writtenNames, kValueOrder);
  EXPECT_EQ(registry.openKeys, 0);

  struct Expected {
    const char* name;
    std::uint32_t type;
    Bytes data;
  };
  // The byte-sized font fields are written as REG_DWORD with a single byte of data, hence Bytes{1}
  // where the four-byte fields have Dword(1). Widening them to four bytes would change the file
  // and fail here.
  const std::vector<Expected> table = {
      {"SaveOnExit", REG_DWORD, Dword(0)},
      {"RestoreOnCompletion", REG_DWORD, Dword(1)},
      {"MinimizeOnUse", REG_DWORD, Dword(1)},
      {"SortBy", REG_DWORD, Dword(2)},
      {"Mask#1", REG_SZ, Text(".EXE")},
      {"Mask#2", REG_SZ, Text("")},
      {"Mask#3", REG_SZ, Text("123456789")},
      {"Mask#4", REG_SZ, Text("a")},
      {"Mask#5", REG_SZ, Text(".CPP")},
      {"FontName", REG_SZ, Text("Times New Roman")},
      {"FontHeight", REG_DWORD, Dword(16)},
      {"FontWidth", REG_DWORD, Dword(7)},
      {"FontWeight", REG_DWORD, Dword(700)},
      {"FontItalic", REG_DWORD, Bytes{1}},
      {"FontUnderline", REG_DWORD, Bytes{1}},
      {"FontCharSet", REG_DWORD, Bytes{0xEE}},
      {"FontOutPrecision", REG_DWORD, Bytes{3}},
      {"FontClipPrecision", REG_DWORD, Bytes{2}},
      {"FontQuality", REG_DWORD, Bytes{4}},
      {"FontPitchAndFamily", REG_DWORD, Bytes{0x31}},
      {"Top", REG_DWORD, Dword(30)},
      {"Left", REG_DWORD, Dword(static_cast<std::uint32_t>(-8))},
      {"Bottom", REG_DWORD, Dword(770)},
      {"Right", REG_DWORD, Dword(1000)},
      {"CountHardLinksOnce", REG_DWORD, Dword(0)},
      {"AllocatedSize", REG_DWORD, Dword(1)},
  };
  // Read back from a fresh store: what reached the file.
  KeyValueStore reread(StoreFile());
  // The saving store is still alive at this point, so finding the values in the second store shows
  // that SaveSettings itself brought them to the file and did not leave that to the store's end.
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    auto value = Stored(reread, e.name);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, e.type);
    EXPECT_EQ(value->data, e.data);
  }
}

TEST_F(SettingsStoreTest, SaveCreatesEachKeyWithClassOptionAndAccess) {
  KeyValueStore store(StoreFile());
  RecordingRegistry registry(store);
  Settings settings = DefaultSettings();
  ASSERT_TRUE(SaveSettings(settings, nullptr, registry));
  ASSERT_EQ(registry.keyCalls.size(), 3u);
  const char* names[] = {"Software", "MOX Applications", "MoxTALLY"};
  // The top key is asked for write access only; the two keys below it, which belong to the
  // program, are asked for full access.
  const std::uint32_t access[] = {platform::KEY_WRITE, platform::KEY_ALL_ACCESS,
                                  platform::KEY_ALL_ACCESS};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(registry.keyCalls[i].operation, "create");
    EXPECT_EQ(registry.keyCalls[i].subKey, names[i]);
    EXPECT_EQ(registry.keyCalls[i].keyClass, "MOX");
    EXPECT_EQ(registry.keyCalls[i].options, platform::REG_OPTION_NON_VOLATILE);
    EXPECT_EQ(registry.keyCalls[i].access, access[i]);
  }
  EXPECT_EQ(registry.openKeys, 0);
}

TEST_F(SettingsStoreTest, SaveWithoutFrameWritesNoRectangle) {
  KeyValueStore store(StoreFile());
  RecordingRegistry registry(store);
  Settings settings = DefaultSettings();
  ASSERT_TRUE(SaveSettings(settings, nullptr, registry));
  std::vector<std::string> withoutRectangle = kValueOrder;
  // The remaining names must keep their order, so the expected list is made by taking the four
  // sides out of the full one.
  std::erase_if(withoutRectangle, [](const std::string& name) {
    return name == "Top" || name == "Left" || name == "Bottom" || name == "Right";
  });
  EXPECT_EQ(registry.writtenNames, withoutRectangle);
}

TEST_F(SettingsStoreTest, LoadReadsInOrderThroughReadOnlyKeys) {
  {
    KeyValueStore store(StoreFile());
    Settings settings = CustomisedSettings();
    RecordingFrame frame(kSavedFrame);
    ASSERT_TRUE(SaveSettings(settings, &frame, store));
  }
  KeyValueStore store(StoreFile());
  RecordingRegistry registry(store);
  Settings settings = DefaultSettings();
  RecordingFrame frame;
  LoadSettings(settings, &frame, registry);
  // The paths typed last, all ten places, come before the folder and the recent files.
  std::vector<std::string> queried = kValueOrder;
  const auto folder = std::find(queried.begin(), queried.end(), "LastFolder");
  std::vector<std::string> paths;
  for (int n = 1; n <= 10; ++n) paths.push_back("Path#" + std::to_string(n));
  // The insertion may move the vector's elements, so the iterator folder must not be used after
  // this statement.
  queried.insert(folder, paths.begin(), paths.end());
  // The store holds no typed path here, yet all ten names are asked for: a missing value does not
  // end the reading early.
  EXPECT_EQ(registry.queriedNames, queried);
  ASSERT_EQ(registry.keyCalls.size(), 3u);
  const char* names[] = {"Software", "MOX Applications", "MoxTALLY"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(registry.keyCalls[i].operation, "open");
    EXPECT_EQ(registry.keyCalls[i].subKey, names[i]);
    EXPECT_EQ(registry.keyCalls[i].access, platform::KEY_READ);
  }
  EXPECT_EQ(registry.openKeys, 0);
  // Loading must not write, not even to fill in values that the store lacks.
  EXPECT_TRUE(registry.writtenNames.empty());
}

// The paths typed last go after the rectangle, the latest first, as typed (bytes that are not
// UTF-8 included); reading them leaves out missing, empty and repeated ones.
TEST_F(SettingsStoreTest, TheTypedPathsAreKeptLatestFirstAsTyped) {
  Settings saved = DefaultSettings();
  // Twelve paths go into ten places, so after the loop the list runs from /data/12 down to
  // /data/3.
  for (int n = 1; n <= 12; ++n) RememberPath(saved, "/data/" + std::to_string(n));
  RememberPath(saved, "/data/5");  // typed again: first once more
  RememberPath(saved, "/caf\xE9/");
  RememberPath(saved, "");  // not kept
  ASSERT_EQ(saved.PathHistory.size(), 10u);
  EXPECT_EQ(saved.PathHistory[0], "/caf\xE9/");
  EXPECT_EQ(saved.PathHistory[1], "/data/5");
  EXPECT_EQ(saved.PathHistory[2], "/data/12");
  // Typing /data/5 again moves it to the front without adding an entry, which leaves /data/4 and
  // /data/3 last. The path added after it then pushes /data/3 out.
  EXPECT_EQ(saved.PathHistory[9], "/data/4");
  {
    KeyValueStore store(StoreFile());
    RecordingRegistry registry(store);
    ASSERT_TRUE(SaveSettings(saved, nullptr, registry));
    const auto first =
        std::find(registry.writtenNames.begin(), registry.writtenNames.end(), "Path#1");
    // Stops the test before the lines below read nine places past Path#1 when fewer than ten names
    // follow it.
    ASSERT_LE(first + 10, registry.writtenNames.end());
    // No frame was given, so no rectangle is written, and the value just before the paths is
    // AllocatedSize.
    EXPECT_EQ(*(first - 1), "AllocatedSize");
    EXPECT_EQ(*(first + 9), "Path#10");
  }
  {
    KeyValueStore store(StoreFile());
    Settings loaded = DefaultSettings();
    LoadSettings(loaded, nullptr, store);
    EXPECT_EQ(loaded.PathHistory, saved.PathHistory);
  }
  {
    KeyValueStore store(StoreFile());
    KeyHandle key{};
    // The key exists already from the save above. Creating it again opens it and keeps its values,
    // so only the two places written below change.
    ASSERT_EQ(store.CreateKey(platform::HKEY_CURRENT_USER, "Software\\MOX Applications\\MoxTALLY",
                              "MOX", 0, platform::KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    const std::string empty, repeated = "/caf\xE9/";
    // Empties the second place, which held /data/5. The next call overwrites /data/12 in the third
    // place with the path that stands in the first.
    store.SetValue(key, "Path#2", REG_SZ, {});
    store.SetValue(
        key, "Path#3", REG_SZ,
        std::span(reinterpret_cast<const std::uint8_t*>(repeated.data()), repeated.size()));
    store.CloseKey(key);
  }
  KeyValueStore store(StoreFile());
  Settings loaded = DefaultSettings();
  LoadSettings(loaded, nullptr, store);
  // Ten places less one empty and one repeated leave eight. The entries behind them move up, so
  // the gap does not cut the list short.
  ASSERT_EQ(loaded.PathHistory.size(), 8u);
  EXPECT_EQ(loaded.PathHistory[0], "/caf\xE9/");
  EXPECT_EQ(loaded.PathHistory[1], "/data/11");  // Path#4 on
}

// The folder the file dialogs used last and the four report files opened or saved last, the
// latest first, each once; a file taken off the list does not come back from the store.
TEST_F(SettingsStoreTest, TheLastFolderAndTheRecentFilesAreKept) {
  Settings saved = DefaultSettings();
  // The lone byte E9 is not valid UTF-8 and has to survive as it is. The escape ends at the p
  // because that is no hex digit; a letter from a to f there would be taken as part of it.
  saved.LastFolder = "/home/ann/r\xE9ports";
  // Five files go into four places, leaving 5, 4, 3, 2. Naming 3 again brings it to the front
  // without a second entry: 3, 5, 4, 2.
  for (int n = 1; n <= 5; ++n) RememberRecentFile(saved, "/r/" + std::to_string(n) + ".txt");
  RememberRecentFile(saved, "/r/3.txt");
  RememberRecentFile(saved, "");
  EXPECT_EQ(saved.RecentFiles,
            (std::vector<std::string>{"/r/3.txt", "/r/5.txt", "/r/4.txt", "/r/2.txt"}));
  // Saves and loads through two separate stores. It refers to saved and does not copy it, so the
  // second call sees the files that were forgotten in between.
  auto reload = [&] {
    {
      KeyValueStore store(StoreFile());
      EXPECT_TRUE(SaveSettings(saved, nullptr, store));
    }
    KeyValueStore store(StoreFile());
    Settings loaded = DefaultSettings();
    LoadSettings(loaded, nullptr, store);
    return loaded;
  };
  Settings loaded = reload();
  EXPECT_EQ(loaded.LastFolder, saved.LastFolder);
  EXPECT_EQ(loaded.RecentFiles, saved.RecentFiles);
  // After this the list is 3, 4, while the file still has 4 and 2 in its third and fourth places.
  // The next save has to overwrite those as well, or /r/2.txt would return with the load.
  ForgetRecentFile(saved, "/r/5.txt");
  ForgetRecentFile(saved, "/r/2.txt");
  EXPECT_EQ(reload().RecentFiles, (std::vector<std::string>{"/r/3.txt", "/r/4.txt"}));
  EXPECT_TRUE(DefaultSettings().RecentFiles.empty());
  EXPECT_EQ(DefaultSettings().LastFolder, "");
}

TEST_F(SettingsStoreTest, EmptyMasksAreStoredAsEmptyTextsAndReadBackOverOldOnes) {
  {
    KeyValueStore store(StoreFile());
    Settings settings = DefaultSettings();
    ASSERT_TRUE(SaveSettings(settings, nullptr, store));
    // An empty mask has to be there as a text of no bytes. Were it left out, a load could not tell
    // an emptied mask from one that was never stored.
    for (int n = 1; n <= 5; ++n) {
      auto value = Stored(store, "Mask#" + std::to_string(n));
      ASSERT_TRUE(value);
      EXPECT_EQ(value->type, REG_SZ);
      EXPECT_TRUE(value->data.empty());
    }
  }
  KeyValueStore store(StoreFile());
  Settings settings = DefaultSettings();
  // Puts old texts into the record first, so the test fails if the load skips empty stored texts,
  // as it does for the typed paths.
  for (std::size_t i = 0; i < kMaskCount; ++i) settings.SetMaskText(i, ".OLD");
  LoadSettings(settings, nullptr, store);
  // Compares whole slots with zeroed ones, so letters of .OLD left behind a leading NUL would
  // show.
  for (const MaskSlot& slot : settings.Masks) EXPECT_EQ(slot, MaskSlot{});
}

TEST_F(SettingsStoreTest, ShorterFaceNameReplacesTheWholeDefault) {
  {
    KeyValueStore store(StoreFile());
    Put(store, "FontName", REG_SZ, Text("Arial"));
  }
  const Settings settings = LoadedFromFile();
  // The initialiser sets every element behind the text to zero, so the comparison demands that the
  // rest of the default name has been cleared too.
  char expected[platform::LF_FACESIZE] = "Arial";
  EXPECT_EQ(std::memcmp(settings.ReportFont.lfFaceName, expected, sizeof expected), 0);
  EXPECT_EQ(settings.ReportFont.FaceName(), "Arial");
}

// ---- the rectangle ------------------------------------------------------------------

TEST_F(SettingsStoreTest, FrameMovesOnlyWhenAllFourSidesAreStored) {
  const std::vector<std::pair<std::string, std::uint32_t>> sides = {
      {"Top", 20}, {"Left", 10}, {"Bottom", 500}, {"Right", 650}};
  // Goes one step past the last side. With missing equal to 4 no side is left out, and that is the
  // one case in which the frame must move.
  for (std::size_t missing = 0; missing <= sides.size(); ++missing) {
    SCOPED_TRACE(missing < sides.size() ? "without " + sides[missing].first : "all four");
    fs::remove(StoreFile());
    {
      KeyValueStore store(StoreFile());
      for (std::size_t i = 0; i < sides.size(); ++i) {
        if (i != missing) Put(store, sides[i].first, REG_DWORD, Dword(sides[i].second));
      }
    }
    RecordingFrame frame(kCreationFrame);
    LoadedFromFile(&frame);
    if (missing < sides.size()) {
      EXPECT_TRUE(frame.moves.empty());
    } else {
      ASSERT_EQ(frame.moves.size(), 1u);
      EXPECT_EQ(frame.moves[0], (FrameMove{10, 20, 640, 480, true}));
    }
  }
}

TEST_F(SettingsStoreTest, ExtremeRectangleDoesNotOverflow) {
  {
    KeyValueStore store(StoreFile());
    // Left and top are 2147483647 and right and bottom -2147483648. The width would be
    // -4294967295, which does not fit an int; the expected INT_MIN shows that it is held at the
    // limit. Plain 32-bit wrapping would give 1.
    Put(store, "Top", REG_DWORD, Dword(0x7FFFFFFF));
    Put(store, "Left", REG_DWORD, Dword(0x7FFFFFFF));
    Put(store, "Bottom", REG_DWORD, Dword(0x80000000));
    Put(store, "Right", REG_DWORD, Dword(0x80000000));
  }
  RecordingFrame frame;
  LoadedFromFile(&frame);
  ASSERT_EQ(frame.moves.size(), 1u);
  EXPECT_EQ(frame.moves[0], (FrameMove{INT_MAX, INT_MAX, INT_MIN, INT_MIN, true}));
}

TEST_F(SettingsStoreTest, LoadWithoutFrameStillReadsTheRecord) {
  {
    KeyValueStore store(StoreFile());
    Settings settings = CustomisedSettings();
    RecordingFrame frame(kSavedFrame);
    ASSERT_TRUE(SaveSettings(settings, &frame, store));
  }
  // The file does hold a rectangle, but with no frame to move the load must pass over it and still
  // read the other values.
  EXPECT_EQ(LoadedFromFile(nullptr).SortBy, 2);
}

// ---- values that do not fit, damage -------------------------------------------------

TEST_F(SettingsStoreTest, StoredValuesTooLargeForTheirFieldsAreCutToFit) {
  {
    KeyValueStore store(StoreFile());
    // Sixteen characters are cut to the nine that fit. The next mask, with ten, is the nearest
    // case: one too many, so only its last character goes.
    Put(store, "Mask#1", REG_SZ, Text("ABCDEFGHIJKLMNOP"));
    Put(store, "Mask#2", REG_SZ, Text("0123456789"));
    // The face name field has 32 characters, so 31 of these 40 are kept and the last place stays
    // free for the NUL.
    Put(store, "FontName", REG_SZ, Text(std::string(40, 'F')));
    // One-byte fields take the lowest byte of a longer value: 0x155 gives 0x55, and 0xFFFFFF31
    // below gives 0x31.
    Put(store, "FontItalic", REG_DWORD, Dword(0x00000155));
    Put(store, "FontPitchAndFamily", REG_DWORD, Dword(0xFFFFFF31));
    // Eight bytes for a four-byte field: the first four make 3 and the nines behind them are
    // dropped.
    Put(store, "SortBy", REG_DWORD, Bytes{3, 0, 0, 0, 9, 9, 9, 9});
  }
  const Settings settings = LoadedFromFile();
  EXPECT_EQ(settings.MaskText(0), "ABCDEFGHI");
  EXPECT_EQ(settings.Masks[0][9], '\0');
  EXPECT_EQ(settings.MaskText(1), "012345678");
  EXPECT_EQ(settings.ReportFont.FaceName(), std::string(31, 'F'));
  EXPECT_EQ(settings.ReportFont.lfFaceName[31], '\0');
  EXPECT_EQ(settings.ReportFont.lfItalic, 0x55);
  EXPECT_EQ(settings.ReportFont.lfPitchAndFamily, 0x31);
  EXPECT_EQ(settings.ReportFont.lfUnderline, 0);  // its neighbour is not overrun
  EXPECT_EQ(settings.SortBy, 3);
  // The masks' neighbours are intact.
  EXPECT_EQ(settings.MaskText(2), "");
}

TEST_F(SettingsStoreTest, OddValuesAreReadSoundlyOrIgnored) {
  {
    KeyValueStore store(StoreFile());
    // A NUL inside the data ends the text. The slot compared below must hold zeros after .EXE, so
    // the bytes of JUNK may not be copied in behind it.
    Put(store, "Mask#1", REG_SZ, Bytes{'.', 'E', 'X', 'E', 0, 'J', 'U', 'N', 'K'});
    Put(store, "SaveOnExit", REG_SZ, Text("0"));             // wrong type: ignored
    Put(store, "Mask#2", REG_DWORD, Dword(0x41414141));      // wrong type: ignored
    Put(store, "MinimizeOnUse", REG_DWORD, Bytes{});         // no data: ignored
    Put(store, "FontWeight", REG_DWORD, Bytes{0x90, 0x01});  // two bytes: 400
    Put(store, "FontQuality", REG_DWORD, Bytes{});           // no data: ignored
  }
  const Settings settings = LoadedFromFile();
  EXPECT_EQ(settings.MaskText(0), ".EXE");
  EXPECT_EQ(settings.Masks[0], (MaskSlot{'.', 'E', 'X', 'E'}));
  // Still the default 1. Had the text "0" been converted in spite of its type, this would be 0.
  EXPECT_EQ(settings.SaveOnExit, 1);
  EXPECT_EQ(settings.MaskText(1), "");
  EXPECT_EQ(settings.MinimizeOnUse, 0);
  // The two bytes present are the low ones, 0x90 + 0x01 * 256 = 400, and the two missing ones
  // count as zero.
  EXPECT_EQ(settings.ReportFont.lfWeight, 400);
  // A value without data leaves the default 2; it is not read as 0.
  EXPECT_EQ(settings.ReportFont.lfQuality, 2);
}

TEST_F(SettingsStoreTest, DamagedFileStillLoadsItsSoundValues) {
  // Opening an ofstream does not create missing folders, so without this the file would never be
  // written.
  fs::create_directories(StoreFile().parent_path());
  {
    std::ofstream out(StoreFile(), std::ios::binary);
    out << "MoxTALLY settings file, format 1\n"
           "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\n"
           "\"SaveOnExit\"=dword:00000000\n"
           "\"SortBy\"=dword:zz\n"  // damaged: SortBy keeps its default
           "\"Mask#1\"=\".DOC\"\n"
           "\"Mask#2\"=\".XLS\n"  // cut off: ignored
           "garbage \x01\x02\xff line\n"
           "\"FontName\"=\"Arial\"\n"
           "\"FontItalic\"=hex(4):01\n"
           "\"FontUnderline\"=hex(4):0\n"  // malformed byte: ignored
           "\"Top\"=dword:00000005\n"
           "\"Left\"=dword:00000006\n"
           "\"Bottom\"=dword:00000105\n"
           "\"Right\"=dword:0000";  // cut off mid-file: still a number
  }
  RecordingFrame frame(kCreationFrame);
  const Settings settings = LoadedFromFile(&frame);
  EXPECT_EQ(settings.SaveOnExit, 0);
  EXPECT_EQ(settings.SortBy, 1);
  EXPECT_EQ(settings.MaskText(0), ".DOC");
  EXPECT_EQ(settings.MaskText(1), "");
  EXPECT_EQ(settings.ReportFont.FaceName(), "Arial");
  EXPECT_EQ(settings.ReportFont.lfItalic, 1);
  EXPECT_EQ(settings.ReportFont.lfUnderline, 0);
  EXPECT_EQ(settings.ReportFont.lfHeight, -14);
  ASSERT_EQ(frame.moves.size(), 1u);
  // Right was cut to 0000 and reads as 0, so the width is 0 - 6 = -6; the height is 0x105 - 5 =
  // 0x100. An odd size is passed on to the frame as it is.
  EXPECT_EQ(frame.moves[0], (FrameMove{6, 5, -6, 0x100, true}));
  ASSERT_EQ(boxes_.shown.size(), 1u);
  // Several lines are damaged, but there is one box and it names only the first of them.
  EXPECT_EQ(boxes_.shown[0].text, DamageText("line 4", StoreFile().string() + ".damaged"));
  EXPECT_EQ(boxes_.shown[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
}

// A file that could not be read wholly is kept beside it, byte for byte, before the new one
// is written; the user is told where at start-up. A copy kept earlier is never replaced.
TEST_F(SettingsStoreTest, ADamagedFileIsKeptBesideItBeforeTheNewOneIsWritten) {
  const std::string header = "MoxTALLY settings file, format 1\n";
  const std::string section = "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\n";
  std::string utf16 = "\xFF\xFE";
  // Writes each character with a zero byte after it, which is UTF-16 with the low byte first,
  // matching the FF FE mark in front. The braces make a string of two characters, so the zero byte
  // is really added.
  for (const char c : header + section + "\"Mask#1\"=\".KEEP\"\n") utf16 += std::string{c, '\0'};
  struct Case {
    const char* name;
    std::string text;
    const char* damage;
    bool keptBefore;  // a copy of an earlier damaged file is there already
  };
  // The NUL byte is added through std::string because in a plain literal it would end the text
  // there. The damaged section has two backslashes in a row in its path. The last case starts with
  // a copy already present, so the new one needs another name.
  const Case cases[] = {
      {"a NUL byte before its section header",
       header + std::string(1, '\0') + section + "\"Mask#1\"=\".KEEP\"\n", "line 2", false},
      {"a copy an editor saved as UTF-16", utf16, "line 1", false},
      {"a damaged section", header + "[HKEY_CURRENT_USER\\Software\\\\MOX]\n\"Mask#1\"=\"x\"\n",
       "line 2", false},
      {"damaged again, with an older copy kept", header + "damage\n", "line 2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.shown.clear();
    // Also removes the copies made by the case before, which would otherwise change the name the
    // store picks.
    fs::remove_all(StoreFile().parent_path());
    fs::create_directories(StoreFile().parent_path());
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file before a store opens it.
    std::ofstream(StoreFile(), std::ios::binary) << c.text;
    const fs::path plainCopy = StoreFile().string() + ".damaged";
    if (c.keptBefore) std::ofstream(plainCopy) << "older copy";
    {
      KeyValueStore store(StoreFile());
      Settings settings = DefaultSettings();
      LoadSettings(settings, nullptr, store);
      const fs::path copy = store.DamagedCopyPath();
      // The plain name with .damaged is expected unless it was taken already; then the copy must
      // go elsewhere.
      EXPECT_EQ(copy == plainCopy, !c.keptBefore) << copy;
      ASSERT_EQ(boxes_.shown.size(), 1u);
      EXPECT_EQ(boxes_.shown[0].text, DamageText(c.damage, copy.string()));
      settings.SetMaskText(1, ".NEW");
      EXPECT_TRUE(SaveSettings(settings, nullptr, store));
      std::ifstream kept(copy, std::ios::binary);
      // Compares with the text as first written, read in binary mode, after the save has replaced
      // the file: NUL bytes and damaged lines must all be in the copy.
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == c.text);
    }
    if (c.keptBefore) {
      std::ifstream older(plainCopy);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older copy");
    }
    boxes_.shown.clear();
    // The file written by the save is sound again, so the next start finds the new mask and shows
    // no warning.
    EXPECT_EQ(LoadedFromFile().MaskText(1), ".NEW");
    EXPECT_TRUE(boxes_.shown.empty());
  }
}

// A file larger than any settings file is left alone: never read whole, never replaced.
TEST_F(SettingsStoreTest, AFileLargerThan64MiBIsLeftAlone) {
  fs::create_directories(StoreFile().parent_path());
  std::ofstream(StoreFile()) << "MoxTALLY settings file, format 1\n";
  // Extends the file to 67108865 bytes, one more than 64 MiB, so it tests the limit itself. Its
  // first line is a good header, which leaves the size as the only reason to refuse it.
  fs::resize_file(StoreFile(), (64 << 20) + 1);
  {
    KeyValueStore store(StoreFile());
    Settings settings = DefaultSettings();
    LoadSettings(settings, nullptr, store);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "MoxTALLY can't read its settings file\n" +
                                        StoreFile().string() +
                                        ":\nit is larger than 64 MiB.\n\nThe default settings "
                                        "are used, and the file is left as it is.");
    // The save has to refuse as well: writing now would put the defaults in place of a file whose
    // contents were never read. It shows no second box, as the count at the end confirms.
    EXPECT_FALSE(SaveSettings(settings, nullptr, store));
  }
  EXPECT_EQ(fs::file_size(StoreFile()), (64u << 20) + 1);
  EXPECT_EQ(boxes_.shown.size(), 1u);
}

// Every kind of damage: the program neither crashes nor hangs, reads what it can, and
// never replaces a file it could not read by the defaults.
TEST_F(SettingsStoreTest, DamagedFilesNeverCrashHangOrLoseTheSettings) {
  const std::string sound =
      "MoxTALLY settings file, format 1\n"
      "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\n"
      "\"Mask#1\"=\".KEEP\"\n";
  // Makes a section whose path has the given number of one-letter keys, so nested(3) starts with
  // [HKEY_CURRENT_USER\a\a\a]. The value below it gives the section something to store.
  auto nested = [](std::size_t levels) {
    std::string header = "[HKEY_CURRENT_USER";
    for (std::size_t i = 0; i < levels; ++i) header += "\\a";
    return header + "]\n\"Deep\"=dword:00000001\n";
  };
  auto write = [](const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  };
  struct Case {
    const char* name;
    // A std::function, because some of the makers capture the helpers and texts above by
    // reference. An ASSERT in a maker leaves only the maker, not the test.
    std::function<void(const fs::path&)> make;
    bool readable;         // false: the defaults are loaded, the user is told, the file is kept
    bool damaged = false;  // read in part: the user is told, the file is kept beside it
  };
  // The two million blanks catch quadratic parsing: looking ahead afresh from each one would take
  // about 2 * 10^12 steps. The million levels catch a recursion for each key. The last two cases
  // enclose the depth limit: kMaxKeyDepth levels are sound, while 5,000 already count as damage.
  const Case cases[] = {
      {"a directory in its place", [](const fs::path& f) { fs::create_directory(f); }, false},
      {"a pipe in its place", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
       false},
      {"no permission to read it",
       [&](const fs::path& f) {
         write(f, sound);
         fs::permissions(f, fs::perms::none);
       },
       false},
      {"a long run of blanks at its end",
       [&](const fs::path& f) {
         std::string text = sound;
         for (int i = 0; i < 200000; ++i) text += ";\n";
         write(f, text + std::string(2'000'000, ' '));
       },
       true},
      {"200,000 values in one key",
       [&](const fs::path& f) {
         std::string text = sound;
         for (int i = 0; i < 200000; ++i) text += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
         write(f, text);
       },
       true},
      {"a key nested a million levels deep",
       [&](const fs::path& f) { write(f, sound + nested(1'000'000)); }, true, true},
      {"keys nested 5,000 levels deep", [&](const fs::path& f) { write(f, sound + nested(5000)); },
       true, true},
      {"keys nested as deep as allowed",
       [&](const fs::path& f) { write(f, sound + nested(platform::kMaxKeyDepth)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Root reads any file, whatever its permission says.
    if (!c.readable && std::string_view(c.name).starts_with("no permission") && geteuid() == 0)
      continue;
    boxes_.shown.clear();
    fs::remove_all(StoreFile().parent_path());
    fs::create_directories(StoreFile().parent_path());
    c.make(StoreFile());
    // A directory or pipe has no file size to ask for, so it gets 0; the size is used only for the
    // readable cases.
    const auto sizeBefore = fs::is_regular_file(StoreFile()) ? fs::file_size(StoreFile()) : 0;
    {
      KeyValueStore store(StoreFile());
      Settings settings = DefaultSettings();
      LoadSettings(settings, nullptr, store);
      EXPECT_EQ(settings.MaskText(0), c.readable ? ".KEEP" : "");
      // A box is due when the file could not be read or was read in part; a sound file, however
      // large, gives none.
      ASSERT_EQ(boxes_.shown.size(), c.readable && !c.damaged ? 0u : 1u);
      if (!c.readable) {
        EXPECT_NE(boxes_.shown[0].text.find(StoreFile().string()), std::string::npos);
        EXPECT_NE(boxes_.shown[0].text.find("left as it is"), std::string::npos);
      }
      // The save at exit.
      settings.SetMaskText(1, ".NEW");
      // Saving works exactly when loading did. A partly damaged file counts as readable, since it
      // is copied aside first.
      EXPECT_EQ(SaveSettings(settings, nullptr, store), c.readable);
    }
    if (!c.readable) {
      EXPECT_EQ(boxes_.shown.size(), 1u) << "said once";
      std::error_code ignored;
      // Gives the owner the right to read again, or the contents could not be compared below. The
      // error code keeps a failure from throwing.
      fs::permissions(StoreFile(), fs::perms::owner_read | fs::perms::owner_write, ignored);
      if (fs::is_regular_file(StoreFile())) {
        std::ifstream in(StoreFile(), std::ios::binary);
        // Of the unreadable cases only the one without permission is a regular file, and it was
        // filled with this text; the refused save must have left it so.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), sound);
      } else {
        EXPECT_TRUE(fs::exists(StoreFile()));
        // The directory or pipe must still be there and must not have been replaced by a settings
        // file.
        EXPECT_FALSE(fs::is_regular_file(StoreFile()));
      }
      continue;
    }
    // What is written back is never larger than what was read (plus the new values).
    EXPECT_LE(fs::file_size(StoreFile()), sizeBefore + 2048);
    // A copy is made for damaged files only; a sound file is replaced without one.
    EXPECT_EQ(fs::exists(StoreFile().string() + ".damaged"), c.damaged);
    KeyValueStore reread(StoreFile());
    Settings settings = DefaultSettings();
    LoadSettings(settings, nullptr, reread);
    EXPECT_EQ(settings.MaskText(0), ".KEEP");
    EXPECT_EQ(settings.MaskText(1), ".NEW");
  }
}

// A folder in which the settings cannot be saved (XDG_CONFIG_HOME names a plain file, or a
// folder the user may not write): the user is told once, with the writer's reason, that the
// settings will not be kept.
TEST_F(SettingsStoreTest, SettingsThatCannotBeSavedAreSaidOnce) {
  const fs::path blocker = dir_.Path() / "blocker";
  std::ofstream(blocker) << "x";
  const fs::path locked = dir_.Path() / "locked";
  fs::create_directories(locked);
  // With read and execute but no write permission the folder can be entered and listed, but no
  // file can be created in it. So the failure comes from writing the file, where the first case
  // fails at making the folder.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    const char* name;
    fs::path file;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"a plain file in place of the folder", blocker / "registry.txt",
       "cannot make the folder '" + blocker.string() + "': Not a directory"}};
  if (geteuid() != 0)  // root may write anywhere
    cases.push_back(
        {"a folder the user may not write", locked / "registry.txt",
         "cannot write '" + (locked / "registry.txt").string() + "': Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.shown.clear();
    KeyValueStore store(c.file);
    Settings settings = DefaultSettings();
    EXPECT_FALSE(SaveSettings(settings, nullptr, store));
    // The second failure is still returned to the caller, but the user has been told already, so
    // no second box may appear.
    EXPECT_FALSE(SaveSettings(settings, nullptr, store));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "MoxTALLY can't save its settings:\n" + c.reason +
                                        ".\n\nThe settings will not be kept.");
    // The values had been handed to the store before its file could not be written, so the height
    // has changed sign as after a good save. A save that fails on a key leaves it alone.
    EXPECT_EQ(settings.ReportFont.lfHeight, -14);
  }
  fs::permissions(locked, fs::perms::owner_all);
}

// ---- failures -----------------------------------------------------------------------

TEST_F(SettingsStoreTest, MissingSoftwareKeyOnLoadWarnsAndLeavesTheRecord) {
  {
    KeyValueStore store(StoreFile());
    Settings settings = CustomisedSettings();
    ASSERT_TRUE(SaveSettings(settings, nullptr, store));
  }
  KeyValueStore store(StoreFile());
  RecordingRegistry registry(store);
  // The file does hold the key; the recorder makes just this open fail, so the test reaches the
  // message that an empty store does not give.
  registry.failingSubKey = "Software";
  Settings settings = DefaultSettings();
  RecordingFrame frame(kCreationFrame);
  LoadSettings(settings, &frame, registry);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].owner, nullptr);
  EXPECT_EQ(boxes_.shown[0].text,
            "MoxTALLY can't open settings.\nMissing SOFTWARE section in Registry Database.");
  EXPECT_EQ(boxes_.shown[0].caption, "Error");
  // 0x30 is the warning icon with a plain OK button, whose own flag is 0.
  EXPECT_EQ(boxes_.shown[0].flags, 0x30u);
  ExpectDefaultsApartFromHeight(settings);
  // Stays positive as on a first run: the load ended before it came to the font.
  EXPECT_EQ(settings.ReportFont.lfHeight, 14);
  EXPECT_TRUE(frame.moves.empty());
  EXPECT_EQ(registry.openKeys, 0);
}

TEST_F(SettingsStoreTest, SaveFailuresAreReportedAndWriteNothing) {
  struct Case {
    const char* failingKey;
    const char* message;  // null: none
  };
  // Fails the creation at each level in turn. The message for the middle key names MoxTALLY, not
  // the key that failed, and a failure of the last key shows no box, so there the caller learns of
  // it only from the returned false.
  for (const Case& c : {Case{"Software", "Problem Creating 'Software' Registry Entry."},
                        Case{"MOX Applications", "Problem Creating 'MoxTALLY' Registry Entry."},
                        Case{"MoxTALLY", nullptr}}) {
    SCOPED_TRACE(c.failingKey);
    boxes_.shown.clear();
    fs::remove_all(StoreFile().parent_path());
    {
      KeyValueStore store(StoreFile());
      RecordingRegistry registry(store);
      registry.failingSubKey = c.failingKey;
      Settings settings = CustomisedSettings();
      RecordingFrame frame(kSavedFrame);
      EXPECT_FALSE(SaveSettings(settings, &frame, registry));
      EXPECT_TRUE(registry.writtenNames.empty());
      // The keys created before the failing one must be closed on each of these ways out.
      EXPECT_EQ(registry.openKeys, 0);
      // Nothing was written, so the height keeps its sign.
      EXPECT_EQ(settings.ReportFont.lfHeight, -16);
      EXPECT_EQ(settings.ReportFont.FaceName(), "Times New Roman");
    }
    if (c.message) {
      ASSERT_EQ(boxes_.shown.size(), 1u);
      EXPECT_EQ(boxes_.shown[0].owner, nullptr);
      EXPECT_EQ(boxes_.shown[0].text, c.message);
      EXPECT_EQ(boxes_.shown[0].caption, "MoxTALLY");
      EXPECT_EQ(boxes_.shown[0].flags, platform::MB_OK);
    } else {
      EXPECT_TRUE(boxes_.shown.empty());
    }
    KeyValueStore reread(StoreFile());
    // A fresh store finds no value either, so the failed save has left nothing half written in the
    // file.
    EXPECT_FALSE(Stored(reread, "SaveOnExit"));
  }
}

// ---- the per-user store ---------------------------------------------------------------

TEST_F(SettingsStoreTest, PerUserStoreKeepsSettingsAcrossARestart) {
  // The test program points XDG_CONFIG_HOME into a temporary directory at start-up.
  const fs::path file = KeyValueStore::DefaultPath();
  // Stops here unless the path lies in the temporary directory; going on would overwrite the real
  // settings of whoever runs the tests.
  ASSERT_NE(file.string().find(::testing::TempDir()), std::string::npos) << file;
  KeyValueStore::ReopenUser();
  Settings saved = CustomisedSettings();
  RecordingFrame savingFrame(kSavedFrame);
  ASSERT_TRUE(SaveSettings(saved, &savingFrame));
  EXPECT_TRUE(fs::exists(file));
  // The per-user store is shared by the whole program. Without reopening it, the load could be
  // answered from memory and would prove nothing about the file.
  KeyValueStore::ReopenUser();
  Settings loaded = DefaultSettings();
  RecordingFrame frame(kCreationFrame);
  LoadSettings(loaded, &frame);
  ExpectSameStoredFields(loaded, saved);
  ASSERT_EQ(frame.moves.size(), 1u);
  EXPECT_EQ(frame.moves[0], (FrameMove{10, 20, 640, 480, true}));
  KeyValueStore::ReopenUser();
  // The file lies outside dir_, so the test removes it itself; otherwise later users of the
  // per-user store would find these settings.
  fs::remove(file);
}

}  // namespace
}  // namespace mox
