// Tests of the per-user key/value store: registry semantics (keys, types, exact byte
// counts, result codes), the file surviving a restart of the store, lenient reading of a
// damaged file, the atomic write and the rules every saved file follows. Every store lives in a
// temporary directory.
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace mox::platform {
namespace {

namespace fs = std::filesystem;

// A missing file and an empty one both come back as an empty string, so callers compare the
// content with something known. Binary mode keeps CR LF pairs and odd bytes exact for those
// comparisons.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the whole content but creates no folder, so the parent must exist first. The stream is
// closed on return, so a store opened next reads the complete text.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Takes the characters only, with no terminating null, so "Courier New" becomes 11 bytes. The
// exact size checks below rely on this.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Gives each test a fresh directory of its own, so no saved file, permission change or link
// carries over from one test to the next.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place with the name it chose, so it needs a
    // writable string, which afterwards holds the real path.
    std::string pattern = (fs::path(::testing::TempDir()) / "kvstore.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The moxtally folder is not created here: a store has to create it when it first saves, and a
    // test that plants a file or link there creates it beforehand.
    file_ = dir_ / "moxtally" / "registry.txt";
  }
  // Permissions come back first because a test may have left a directory without its write bit,
  // and nothing could then be deleted from it. The error_code overloads keep a missing moxtally
  // folder from throwing.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::permissions(dir_ / "moxtally", fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  // Opens (creating) HKEY_CURRENT_USER\Software\MOX Applications\MoxTALLY.
  static KeyHandle ProductKey(KeyValueStore& store, std::uint32_t access = KEY_ALL_ACCESS) {
    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a handle. As CreateKey also creates an absent key, a test that must
    // prove the key itself was saved calls OpenKey instead.
    KeyHandle key;
    EXPECT_EQ(store.CreateKey(HKEY_CURRENT_USER, "Software\\MOX Applications\\MoxTALLY", "MOX",
                              REG_OPTION_NON_VOLATILE, access, &key),
              ERROR_SUCCESS);
    return key;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(KeyValueStoreTest, OneByteDwordKeepsItsTypeAndSizeAcrossARestart) {
  {
    KeyValueStore store(file_);
    KeyHandle key = ProductKey(store);
    const std::uint8_t italic = 1;
    // The size comes from the data and not from the type: a REG_DWORD of one byte is accepted and
    // must stay one byte long.
    EXPECT_EQ(store.SetValue(key, "FontItalic", REG_DWORD, {&italic, 1}), ERROR_SUCCESS);
    EXPECT_EQ(store.CloseKey(key), ERROR_SUCCESS);
  }
  KeyValueStore reopened(file_);
  KeyHandle key;
  ASSERT_EQ(
      reopened.OpenKey(HKEY_CURRENT_USER, "Software\\MOX Applications\\MoxTALLY", KEY_READ, &key),
      ERROR_SUCCESS);
  std::uint32_t type = 0;
  // The 0xAA filling makes any byte written past the stored one visible.
  std::uint8_t buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  // The size goes both ways: it enters as the capacity, 4, and leaves as the stored length, 1.
  std::uint32_t size = sizeof buffer;
  EXPECT_EQ(reopened.QueryValue(key, "FontItalic", &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 0xAA);  // nothing beyond the stored byte is written
}

TEST_F(KeyValueStoreTest, EveryTypeAndLengthRoundTripsExactly) {
  // Multiplying by 7 modulo 256 gives 100 different bytes (index 37 gives 259, stored as 3), so a
  // lost, repeated or swapped byte in a long value shows up.
  std::vector<std::uint8_t> longBinary(100);
  for (std::size_t i = 0; i < longBinary.size(); ++i)
    longBinary[i] = static_cast<std::uint8_t>(i * 7);
  // DWORD bytes are little-endian, so 16 is 10 00 00 00 in hex. The awkward entries are
  // deliberate: quotes and backslashes in a name and in a text, a text holding a null, an invalid
  // UTF-8 byte and a line feed, empty data under several types, and the empty name, which is the
  // key's default value.
  const std::vector<std::pair<std::string, KeyValueStore::Value>> values = {
      {"SaveOnExit", {REG_DWORD, {1, 0, 0, 0}}},
      {"FontHeight", {REG_DWORD, {16, 0, 0, 0}}},
      {"Top", {REG_DWORD, {0xF6, 0xFF, 0xFF, 0xFF}}},  // -10
      {"FontPitchAndFamily", {REG_DWORD, {0x12}}},
      {"Mask#1", {REG_SZ, Bytes(".EXE")}},
      {"Mask#2", {REG_SZ, {}}},
      {"FontName", {REG_SZ, Bytes("Courier New")}},
      {"Quoted \"name\" with \\ backslash", {REG_SZ, Bytes("a \"quoted\" C:\\path")}},
      {"NotText", {REG_SZ, {'a', 0, 'b', 0xFF, '\n'}}},
      {"Utf8", {REG_SZ, Bytes("K\xC3\xB6ln")}},
      {"Blob", {REG_BINARY, longBinary}},
      {"EmptyBlob", {REG_BINARY, {}}},
      {"Wide", {REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}}},
      {"Nothing", {REG_NONE, {}}},
      {"", {REG_SZ, Bytes("the default value")}},
  };
  {
    KeyValueStore store(file_);
    KeyHandle key = ProductKey(store);
    for (const auto& [name, value] : values) {
      ASSERT_EQ(store.SetValue(key, name, value.type, value.data), ERROR_SUCCESS) << name;
    }
    ASSERT_EQ(store.CloseKey(key), ERROR_SUCCESS);
  }
  // A second store on the same path has only the file to go by, so what it returns was really
  // saved and parsed.
  KeyValueStore reopened(file_);
  KeyHandle key = ProductKey(reopened, KEY_READ);
  for (const auto& [name, value] : values) {
    SCOPED_TRACE(name);
    auto read = reopened.GetValue(key, name);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->type, value.type);
    EXPECT_EQ(read->data, value.data);
  }
  // Readable where it can be: whole DWORDs and plain texts are written as such.
  std::string text = ReadFile(file_);
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]"),
            std::string::npos);
  // The dword form shows the number with its highest digit first, so the bytes 01 00 00 00 appear
  // as 00000001.
  EXPECT_NE(text.find("\"SaveOnExit\"=dword:00000001"), std::string::npos);
  // A one-byte DWORD needs the hex form with its type number, 4, since the eight-digit dword form
  // stands for four bytes and would lose the length.
  EXPECT_NE(text.find("\"FontPitchAndFamily\"=hex(4):12"), std::string::npos);
  EXPECT_NE(text.find("\"Mask#1\"=\".EXE\""), std::string::npos);
}

TEST_F(KeyValueStoreTest, QueryFollowsTheRegistryBufferRules) {
  KeyValueStore store(file_);
  KeyHandle key = ProductKey(store);
  ASSERT_EQ(store.SetValue(key, "FontName", REG_SZ, Bytes("Courier New")), ERROR_SUCCESS);

  // A null buffer with a size pointer asks only for type and length, and counts as success
  // although no data is copied.
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(store.QueryValue(key, "FontName", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 11u);

  // Five bytes cannot take eleven: the call must report the needed size and the type but leave the
  // buffer alone, with no partial copy.
  std::uint8_t small[5] = {'x', 'x', 'x', 'x', 'x'};
  size = sizeof small;
  type = 0;
  EXPECT_EQ(store.QueryValue(key, "FontName", &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::string(small, small + 5), "xxxxx");

  // A buffer of exactly the stored length is enough, as no room for a terminator is demanded. The
  // lower-case name shows that value names match without regard to case.
  std::uint8_t exact[11];
  size = sizeof exact;
  EXPECT_EQ(store.QueryValue(key, "fontname", nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(exact, exact + 11), "Courier New");

  // The size is set again because each query may overwrite it with a length.
  size = sizeof exact;
  EXPECT_EQ(store.QueryValue(key, "Missing", &type, exact, &size), ERROR_FILE_NOT_FOUND);
  // A buffer without a size is refused, as its capacity is unknown. With every pointer null the
  // call just tests whether the value exists.
  EXPECT_EQ(store.QueryValue(key, "FontName", &type, exact, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(store.QueryValue(key, "FontName", nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(KeyValueStoreTest, KeysFollowTheRegistryRules) {
  KeyValueStore store(file_);
  // A new store already holds "Software", as every user's registry does, and nothing below.
  KeyHandle software, group, softwareRead, missing;
  // This handle serves below as the parent of a relative path, so the missing key is looked up
  // both from the root and from an open key.
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, &softwareRead), ERROR_SUCCESS);
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "Software\\MOX Applications", KEY_READ, &missing),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.OpenKey(softwareRead, "MOX Applications", KEY_READ, &missing),
            ERROR_FILE_NOT_FOUND);

  std::uint32_t disposition = 0;
  ASSERT_EQ(store.CreateKey(HKEY_CURRENT_USER, "Software", "MOX", REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, &software, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  ASSERT_EQ(store.CreateKey(software, "MOX Applications", "MOX", REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, &group, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  KeyHandle again;
  // The path differs from the created one only in case, so it must open the existing key and not
  // make a second one.
  ASSERT_EQ(store.CreateKey(HKEY_CURRENT_USER, "SOFTWARE\\mox applications", "MOX",
                            REG_OPTION_NON_VOLATILE, KEY_READ, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  // A handle opened for reading cannot write, and one for writing only cannot read.
  const std::uint8_t one[4] = {1, 0, 0, 0};
  // Access belongs to the handle and not to the key: this key was created with full access, but
  // this handle asked for KEY_READ.
  EXPECT_EQ(store.SetValue(again, "SortBy", REG_DWORD, one), ERROR_ACCESS_DENIED);
  EXPECT_EQ(store.SetValue(software, "SortBy", REG_DWORD, one), ERROR_SUCCESS);
  std::uint32_t size = 0;
  // Asking only for the size already counts as reading, so a write-only handle is refused here
  // too.
  EXPECT_EQ(store.QueryValue(software, "SortBy", nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  KeyHandle readOnly;
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, &readOnly), ERROR_SUCCESS);
  KeyHandle child;
  // Creating a subkey is a write to its parent, so the parent's read-only handle decides, whatever
  // access is asked for the child.
  EXPECT_EQ(store.CreateKey(readOnly, "New", "", 0, KEY_READ, &child), ERROR_ACCESS_DENIED);

  // After C++ escaping the path holds two backslashes in a row, that is, an empty key name between
  // them, which is rejected and not skipped.
  EXPECT_EQ(store.CreateKey(software, "Bad\\\\Name", "", 0, KEY_READ, &child),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(store.CloseKey(again), ERROR_SUCCESS);
  // The variable still holds the old handle after closing, so the store itself has to recognise it
  // as closed, for a second close as well as for a write.
  EXPECT_EQ(store.CloseKey(again), ERROR_INVALID_HANDLE);
  EXPECT_EQ(store.SetValue(again, "SortBy", REG_DWORD, one), ERROR_INVALID_HANDLE);
  // The predefined root was never opened by a call, yet closing it reports success.
  EXPECT_EQ(store.CloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(KeyValueStoreTest, AValueIsOnDiskOnceItsKeyIsClosed) {
  KeyValueStore store(file_);
  KeyHandle key = ProductKey(store);
  const std::uint8_t two[4] = {2, 0, 0, 0};
  ASSERT_EQ(store.SetValue(key, "SortBy", REG_DWORD, two), ERROR_SUCCESS);
  ASSERT_EQ(store.FlushKey(key), ERROR_SUCCESS);
  {
    // Another reader of the file (as after a crash) sees the flushed value.
    KeyValueStore other(file_);
    KeyHandle read = ProductKey(other, KEY_READ);
    EXPECT_EQ(other.GetValue(read, "SortBy")->data, std::vector<std::uint8_t>(two, two + 4));
  }
  const std::uint8_t three[4] = {3, 0, 0, 0};
  ASSERT_EQ(store.SetValue(key, "SortBy", REG_DWORD, three), ERROR_SUCCESS);
  ASSERT_EQ(store.CloseKey(key), ERROR_SUCCESS);
  KeyValueStore other(file_);
  KeyHandle read = ProductKey(other, KEY_READ);
  EXPECT_EQ(other.GetValue(read, "SortBy")->data, std::vector<std::uint8_t>(three, three + 4));
  // No temporary file is left next to it.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file_.parent_path())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(KeyValueStoreTest, ADamagedFileKeepsItsSoundValues) {
  fs::create_directories(file_.parent_path());
  // Each bad line fails in its own way: non-hex digits, a missing closing quote, a trailing comma,
  // a last byte cut to one digit, a missing name, a foreign root, an empty key name. Good lines
  // between them mix LF with CR LF, continue a hex list over two lines, and return to the same
  // section later.
  std::string damaged =
      "no header at all\n"
      "\"Orphan\"=dword:00000001\n"  // before any section: belongs nowhere
      "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\r\n"
      "\"SaveOnExit\"=dword:00000001\r\n"
      "\"SortBy\"=dword:0000zz02\n"
      "\"Mask#1\"=\".EXE\"\n"
      "garbage \x01\x02\xFF\xFE line\n"
      "\"Mask#2\"=\"unterminated\n"
      "\"FontItalic\"=hex(4):01\n"
      "\"FontUnderline\"=hex(4):0g\n"
      "\"Blob\"=hex:01,02,\\\n"
      "  03,04\n"
      "\"Invalid\xC3\x28UTF8\"=\"\xFF\xFE\"\n"
      "=dword:00000005\n"
      "\"FontName\"=hex(1):41,72,\n"
      "[HKEY_LOCAL_MACHINE\\Software]\n"
      "\"Elsewhere\"=dword:00000001\n"
      "[HKEY_CURRENT_USER\\Software\\\\Broken]\n"
      "\"InBrokenKey\"=dword:00000001\n"
      "[HKEY_CURRENT_USER\\Software\\MOX Applications\\MoxTALLY]\n"
      "\"MinimizeOnUse\"=dword:00000000\n"
      "\"Truncated\"=hex:01,0";
  WriteFile(file_, damaged);
  KeyValueStore store(file_);
  // Several lines are damaged, but the report names the first one.
  EXPECT_EQ(store.LoadDamage(), "line 1");
  KeyHandle key;
  ASSERT_EQ(
      store.OpenKey(HKEY_CURRENT_USER, "Software\\MOX Applications\\MoxTALLY", KEY_READ, &key),
      ERROR_SUCCESS);
  // An empty optional means that the value must be absent. A damaged value is dropped whole:
  // Truncated does not survive as its one readable byte.
  struct Expected {
    const char* name;
    std::optional<KeyValueStore::Value> value;
  };
  const Expected expected[] = {
      {"SaveOnExit", KeyValueStore::Value{REG_DWORD, {1, 0, 0, 0}}},
      {"Mask#1", KeyValueStore::Value{REG_SZ, Bytes(".EXE")}},
      {"FontItalic", KeyValueStore::Value{REG_DWORD, {1}}},
      {"Blob", KeyValueStore::Value{REG_BINARY, {1, 2, 3, 4}}},
      {"Invalid\xC3\x28UTF8", KeyValueStore::Value{REG_SZ, {0xFF, 0xFE}}},
      {"MinimizeOnUse", KeyValueStore::Value{REG_DWORD, {0, 0, 0, 0}}},
      {"SortBy", std::nullopt},
      {"Mask#2", std::nullopt},
      {"FontUnderline", std::nullopt},
      {"FontName", std::nullopt},
      {"Truncated", std::nullopt},
      {"Orphan", std::nullopt},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    auto value = store.GetValue(key, e.name);
    // Asserting that both sides agree stops the test before e.value is dereferenced while empty.
    ASSERT_EQ(value.has_value(), e.value.has_value());
    if (value) {
      EXPECT_EQ(value->type, e.value->type);
      EXPECT_EQ(value->data, e.value->data);
    }
  }
  // The doubled backslash in that section header must not be collapsed into a valid path, which
  // would create this key.
  KeyHandle broken;
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "Software\\Broken", KEY_READ, &broken),
            ERROR_FILE_NOT_FOUND);

  // Writing it back keeps the sound values and drops the rest, once the original is kept.
  KeyHandle write = ProductKey(store);
  const std::uint8_t one[4] = {1, 0, 0, 0};
  // SortBy was dropped while loading, so this adds it afresh. The change gives the store a reason
  // to rewrite the file, and with that to copy the original first.
  ASSERT_EQ(store.SetValue(write, "SortBy", REG_DWORD, one), ERROR_SUCCESS);
  ASSERT_EQ(store.CloseKey(write), ERROR_SUCCESS);
  EXPECT_EQ(store.DamagedCopyPath(), file_.string() + ".damaged");
  // The copy must match byte for byte, including the lines the store could not use.
  EXPECT_EQ(ReadFile(store.DamagedCopyPath()), damaged);
  KeyValueStore reread(file_);
  KeyHandle again = ProductKey(reread, KEY_READ);
  EXPECT_EQ(reread.GetValue(again, "Mask#1")->data, Bytes(".EXE"));
  EXPECT_EQ(reread.GetValue(again, "SortBy")->data, std::vector<std::uint8_t>(one, one + 4));
}

// Apart from the setup there is nothing to check but survival: loading, opening and reading must
// end without a crash or an exception, whatever values come out.
TEST_F(KeyValueStoreTest, AnyDamageToTheFileIsSurvived) {
  std::string sound;
  {
    KeyValueStore store(file_);
    KeyHandle key = ProductKey(store);
    std::vector<std::uint8_t> blob(60, 0x5A);
    store.SetValue(key, "Blob", REG_BINARY, blob);
    store.SetValue(key, "Mask#1", REG_SZ, Bytes(".TXT"));
    const std::uint8_t byte = 2;
    store.SetValue(key, "FontQuality", REG_DWORD, {&byte, 1});
    store.CloseKey(key);
    // Read only after CloseKey, which is what puts the values into the file.
    sound = ReadFile(file_);
  }
  // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(777);
  for (int round = 0; round < 200; ++round) {
    std::string text = sound;
    // Odd rounds cut the file to between 0 and size - 1 bytes, so it is always shorter and may be
    // empty. Even rounds overwrite 1 to 9 bytes at random places: round 8 makes 9 changes, round
    // 10 makes 2.
    if (round % 2) {
      text.resize(random() % text.size());
    } else {
      for (int i = 0; i < 1 + round % 9; ++i)
        text[random() % text.size()] = static_cast<char>(random());
    }
    WriteFile(file_, text);
    KeyValueStore store(file_);
    KeyHandle key;
    // The damage may have hit the section line, so a missing key is an accepted outcome.
    if (store.OpenKey(HKEY_CURRENT_USER, "Software\\MOX Applications\\MoxTALLY", KEY_READ, &key) ==
        ERROR_SUCCESS) {
      for (const char* name : {"Blob", "Mask#1", "FontQuality"}) (void)store.GetValue(key, name);
    }
  }
}

TEST_F(KeyValueStoreTest, AFailedWriteLeavesTheOldFileWhole) {
  {
    KeyValueStore store(file_);
    KeyHandle key = ProductKey(store);
    store.SetValue(key, "Mask#1", REG_SZ, Bytes(".OLD"));
    ASSERT_EQ(store.CloseKey(key), ERROR_SUCCESS);
  }
  const std::string before = ReadFile(file_);

  KeyValueStore store(file_);
  KeyHandle key = ProductKey(store);
  store.SetValue(key, "Mask#1", REG_SZ, Bytes(".NEW"));
  // A file-size limit makes the write of the new file fail part-way, for root as well.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit tiny = previous;
  // Only the soft limit is lowered, so it can be raised again without privileges. Sixteen bytes do
  // not even hold the section line, so the save cannot complete.
  tiny.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // The result is stored and checked later, because the limit covers the whole process and must be
  // lifted before anything else writes a file, test output included.
  std::int32_t result = store.CloseKey(key);
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result, ERROR_CANTWRITE);
  EXPECT_EQ(ReadFile(file_), before);
  // Just the old file may remain, so the partly written one has to be removed on failure.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file_.parent_path())) ++files;
  EXPECT_EQ(files, 1u);
  // The change is still pending and is written once writing works again.
  EXPECT_EQ(store.Flush(), ERROR_SUCCESS);
  KeyValueStore reread(file_);
  KeyHandle read = ProductKey(reread, KEY_READ);
  EXPECT_EQ(reread.GetValue(read, "Mask#1")->data, Bytes(".NEW"));
}

// The store's file follows the rules of every file the program saves: a link to it stays a
// link, its permission bits stay, a read-only file is kept (root may write it, as opening it
// allows), and in a folder that takes no new file it is written in place.
TEST_F(KeyValueStoreTest, ItsFileIsReplacedByTheRulesOfEverySavedFile) {
  // Opens a new store for each save, so each one starts from the file as it stands and returns
  // what the closing write reported.
  auto save = [](const fs::path& file, std::string_view mask) {
    KeyValueStore store(file);
    KeyHandle key = ProductKey(store);
    store.SetValue(key, "Mask#1", REG_SZ, Bytes(mask));
    return store.CloseKey(key);
  };
  auto saved = [](const fs::path& file) {
    KeyValueStore store(file);
    KeyHandle key = ProductKey(store, KEY_READ);
    auto value = store.GetValue(key, "Mask#1");
    return value ? std::string(value->data.begin(), value->data.end()) : std::string();
  };
  // Kept elsewhere, as in a folder of dotfiles.
  const fs::path real = dir_ / "kept-elsewhere.txt";
  ASSERT_EQ(save(real, ".OLD"), ERROR_SUCCESS);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_directories(file_.parent_path());
  fs::create_symlink(real, file_);

  // Saving through the link must change its target. Had the link itself been replaced, file_ would
  // be a regular file and the target would still hold .OLD.
  EXPECT_EQ(save(file_, ".NEW"), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(saved(real), ".NEW");

  // Permission bits do not stop root, so the expected results depend on who runs the test.
  const bool root = geteuid() == 0;
  fs::permissions(real, fs::perms::owner_read);
  EXPECT_EQ(save(file_, ".RO"), root ? ERROR_SUCCESS : ERROR_CANTWRITE);
  EXPECT_EQ(saved(real), root ? ".RO" : ".NEW");

  // The file becomes writable again so that the next save is hindered by the folder alone.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  // Without write permission on the folder no new file can be created beside the target, but the
  // target itself can still be opened for writing. The execute bit stays so that paths through the
  // folder resolve.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(save(file_, ".HERE"), ERROR_SUCCESS);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(saved(real), ".HERE");
}

// Changes one environment variable for the length of a scope; a null value removes it. Nested
// objects undo their changes in reverse order.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv may become invalid once the variable
    // is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as the string literals used
  // here do.
  const char* name_;
  // Empty when the variable was not set, which the destructor keeps apart from one set to an empty
  // string.
  std::optional<std::string> old_;
};

TEST_F(KeyValueStoreTest, DefaultPathHonoursXdgConfigHome) {
  {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", dir_.c_str());
    EXPECT_EQ(KeyValueStore::DefaultPath(), dir_ / "moxtally" / "registry.txt");

    // The process-wide store lives there too.
    KeyValueStore::ReopenUser();
    KeyValueStore& user = KeyValueStore::User();
    EXPECT_EQ(user.FilePath(), dir_ / "moxtally" / "registry.txt");
    KeyHandle key = ProductKey(user);
    user.SetValue(key, "Mask#1", REG_SZ, Bytes(".EXE"));
    EXPECT_EQ(user.CloseKey(key), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(dir_ / "moxtally" / "registry.txt"));
    KeyValueStore::ReopenUser();
  }
  ScopedEnvironment home("HOME", dir_.c_str());
  // Unset, empty and relative values must all lead to the .config folder under HOME. The cast
  // gives the list one element type, as a bare nullptr would not match the string literals.
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(KeyValueStore::DefaultPath(), dir_ / ".config" / "moxtally" / "registry.txt");
  }
}

}  // namespace
}  // namespace mox::platform
