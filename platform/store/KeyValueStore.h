// The per-user key/value store that stands in for the registry: keys with subkeys, and
// named values that keep their type and their exact bytes (a REG_DWORD written with one data
// byte reads back as REG_DWORD with one byte). The settings store (settings/) calls it with
// the registry's operations and result codes; tests point it at a temporary file.
//
// The store lives in one text file, in a regedit-like format of our own:
//   [HKEY_CURRENT_USER\Software\MOX Applications\MoxTALLY]
//   "SaveOnExit"=dword:00000001       REG_DWORD with exactly 4 bytes
//   "FontItalic"=hex(4):00            any other type or length, as exact bytes
//   "Mask#1"="*.EXE"                  REG_SZ whose bytes are printable UTF-8 (no NUL added)
//   "Data"=hex:01,02                  REG_BINARY
// The file is read leniently (a damaged line costs only the value or section it holds), in
// time linear in its size, and written atomically by files::ReplaceFile: a temporary file in
// the same folder, synced and renamed over the old one, which keeps the old file's
// permission bits, owner and group, writes through a symbolic link, refuses a read-only
// file and writes in place where the folder takes no new file. It is written when a key handle is
// closed or flushed after a change (and by the destructor if a change is still unwritten), so a
// value is safe on disk once the handle it was written through is closed or flushed. A file that
// exists but cannot be read (no permission, a directory, an I/O error, more than 64 MiB) is
// never written: the store starts empty and LoadError() says why, so the user's settings are
// not replaced by defaults. A file read but not wholly understood (a line of no form, a
// damaged section, a copy an editor saved as UTF-16) keeps what could be read, LoadDamage()
// says where the first damage is, and before the file is written again its original bytes
// are kept beside it (DamagedCopyPath()), so nothing of it is lost. A write that fails (the
// folder cannot be made, the file cannot be written) keeps the changes in memory for the
// next write, and NewWriteFailure() says why, once.
//
// Keys nest at most kMaxKeyDepth levels below HKEY_CURRENT_USER, as in the registry; a
// deeper section in the file is damage and is skipped. The file holds a section only for a
// key with values or without subkeys (the keys above it are implied by its path), so the
// file written never grows faster than the keys it holds.
//
// Keys and value names compare without regard to ASCII letter case, as in the registry.
// Single-threaded: every call comes from the user-interface thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mox::platform {

// Result codes, with the registry's values.
inline constexpr std::int32_t ERROR_SUCCESS = 0;
inline constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::int32_t ERROR_MORE_DATA = 234;
inline constexpr std::int32_t ERROR_CANTWRITE = 1013;

// Value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

// Access rights of a key handle.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t KEY_READ = 0x00020019;
inline constexpr std::uint32_t KEY_WRITE = 0x00020006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0x000F003F;

// Options of CreateKey (volatile keys are kept like the others) and its dispositions.
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_OPTION_VOLATILE = 1;
inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

// An opaque handle of an open key. The one root, HKEY_CURRENT_USER, is always open, and
// always holds the key "Software".
struct KeyHandle {
  std::uint32_t value = 0;
  friend bool operator==(KeyHandle, KeyHandle) = default;
};
inline constexpr KeyHandle HKEY_CURRENT_USER{0x80000001u};

// How deep keys may nest below HKEY_CURRENT_USER.
inline constexpr std::size_t kMaxKeyDepth = 512;

class KeyValueStore {
 public:
  // A store kept in `file`; the file is read at once (a missing file is an empty store).
  explicit KeyValueStore(std::filesystem::path file);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // $XDG_CONFIG_HOME/moxtally/registry.txt, with ~/.config when XDG_CONFIG_HOME is unset,
  // empty or not absolute.
  static std::filesystem::path DefaultPath();
  // The process-wide store at DefaultPath(), opened on first use.
  static KeyValueStore& User();
  // Drops the process-wide store (writing what is unwritten) so that the next User() reads
  // DefaultPath() again; its handles become invalid. For tests and a restart of the store.
  static void ReopenUser();

  const std::filesystem::path& FilePath() const { return file_; }
  // Why the file could not be read (empty when it was read or did not exist). While it is
  // set, the store keeps its changes in memory and never writes the file.
  const std::string& LoadError() const { return loadError_; }
  // Where the file was first not understood ("line 3"); empty when it was read wholly.
  const std::string& LoadDamage() const { return loadDamage_; }
  // Where a damaged file's original bytes are kept before it is written again: beside it,
  // NAME.damaged, or NAME.damaged-YYYYMMDD-HHMMSS when that name is taken already.
  const std::filesystem::path& DamagedCopyPath() const { return damagedCopy_; }
  // Why the file could not be written ("cannot write '...': Not a directory"), the first time
  // a write failed; std::nullopt afterwards, and while every write worked.
  std::optional<std::string> NewWriteFailure();

  // Creates subKey (one name, or several separated by backslashes) under parent, or opens
  // it when it exists; ERROR_INVALID_PARAMETER beyond kMaxKeyDepth. keyClass and options are
  // accepted and not kept.
  std::int32_t CreateKey(KeyHandle parent, std::string_view subKey, std::string_view keyClass,
                         std::uint32_t options, std::uint32_t access, KeyHandle* result,
                         std::uint32_t* disposition = nullptr);
  // Opens an existing subKey; ERROR_FILE_NOT_FOUND when it does not exist. An empty subKey
  // opens parent itself again.
  std::int32_t OpenKey(KeyHandle parent, std::string_view subKey, std::uint32_t access,
                       KeyHandle* result);
  // Writes a named value (empty name: the key's default value) with its type and bytes.
  std::int32_t SetValue(KeyHandle key, std::string_view name, std::uint32_t type,
                        std::span<const std::uint8_t> data);
  // The registry's query: type and dataSize may be null. With data null and dataSize set,
  // *dataSize becomes the value's size. With a buffer of *dataSize bytes that is too small
  // the result is ERROR_MORE_DATA, *dataSize the size needed, *type the type, and the
  // buffer untouched. data without dataSize is ERROR_INVALID_PARAMETER.
  std::int32_t QueryValue(KeyHandle key, std::string_view name, std::uint32_t* type,
                          std::uint8_t* data, std::uint32_t* dataSize) const;
  // Closes a handle; writes the file when anything changed since it was last written.
  // Returns ERROR_CANTWRITE when that write failed (the handle is closed all the same).
  std::int32_t CloseKey(KeyHandle key);
  // Writes the file now when anything changed.
  std::int32_t FlushKey(KeyHandle key);

  // Convenience for C++ callers: the whole value, or std::nullopt when absent.
  struct Value {
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
  };
  std::optional<Value> GetValue(KeyHandle key, std::string_view name) const;

  // Writes the file now if anything is unwritten; ERROR_SUCCESS or ERROR_CANTWRITE (also
  // while LoadError() is set).
  std::int32_t Flush();

 private:
  struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  struct Key {
    std::string name;       // as first created
    std::size_t depth = 0;  // levels below HKEY_CURRENT_USER
    std::map<std::string, Key, CaseInsensitiveLess> subkeys;
    std::vector<std::pair<std::string, Value>> values;        // in the order first written
    std::unordered_map<std::string, std::size_t> valueIndex;  // upper-cased name -> values
  };
  struct OpenHandle {
    Key* key = nullptr;
    std::uint32_t access = 0;
  };

  const OpenHandle* Find(KeyHandle handle) const;
  KeyHandle NewHandle(Key* key, std::uint32_t access);
  static Key& Subkey(Key& parent, std::string_view name);
  static const Value* FindValue(const Key& key, std::string_view name);
  static void PutValue(Key& key, std::string_view name, Value value);
  void Load();
  // Reads the text's sections and values; the number of the first line not understood, or 0.
  std::size_t Parse(std::string_view text);
  std::string Serialize() const;
  // Keeps a damaged original first, then writes contents; false with writeFailure_ set.
  bool WriteAtomically(const std::string& contents);

  std::filesystem::path file_;
  std::string loadError_;
  std::string loadDamage_;
  std::filesystem::path damagedCopy_;
  std::optional<std::string> damagedOriginal_;  // to keep before the file is written
  std::string writeFailure_;
  bool writeFailureTold_ = false;
  Key root_;  // HKEY_CURRENT_USER
  std::map<std::uint32_t, OpenHandle> handles_;
  std::uint32_t nextHandle_ = 0x100;
  bool dirty_ = false;
};

}  // namespace mox::platform
