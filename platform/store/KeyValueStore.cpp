// The per-user key/value store: the registry operations over an in-memory key tree, the
// lenient reader and the atomic writer of its text file (format described in the header).
#include "platform/store/KeyValueStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/FileReplacement.h"

namespace mox::platform {
namespace {

// Keeps a registry-like tree of keys and values in memory and mirrors it in one text file. The
// constructor loads the file; after that, calls that take a handle resolve it through Find to a
// key in the tree and work on memory alone. CreateKey and SetValue mark the store dirty, and
// Flush, reached from CloseKey, FlushKey and the destructor, then writes the whole tree as one
// replacement of the file. The reader skips lines it cannot parse but keeps the original text,
// which must reach a copy beside the file before the first replacement. A file that could not be
// read at all blocks writing.
constexpr std::string_view kFileHeader = "MoxTALLY settings file, format 1";
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";
constexpr std::string_view kSoftwareKey = "Software";
// A value in the file longer than this is taken for damage rather than read.
constexpr std::size_t kMaxValueBytes = 1 << 20;
// A settings file larger than this is no settings file: it is left alone rather than read,
// so that it cannot take the memory the program needs.
constexpr std::size_t kMaxFileBytes = 64 << 20;
// Only the writer uses this number. Parse joins continued lines of any length, so changing it
// leaves existing files readable.
constexpr std::size_t kHexBytesPerLine = 24;
// The settings are the user's own business.
constexpr mode_t kNewFileMode = 0600;

// Folds ASCII letters only, whatever the locale. Bytes of multi-byte UTF-8 characters pass
// unchanged, so names that differ in the case of an accented letter are different names.
char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The sizes must be compared first: this form of std::equal reads as many characters from b as a
// has.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

// Key names hold no backslash (the path separator) and no control characters, so a
// section header always fits on one line.
bool ValidKeyName(std::string_view name) {
  // The limit counts bytes, not characters. Refusing the empty name also refuses paths with a
  // doubled, leading or trailing backslash, because SplitPath turns those into empty parts.
  if (name.empty() || name.size() > 255) return false;
  // The cast matters where char is signed: without it the bytes of non-ASCII characters would be
  // negative and be taken for control characters. A ']' is allowed, which is why Parse looks for
  // the last bracket of a section line.
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

// Empty parts are kept, so "A\" gives "A" and "", and an empty path gives one empty part; callers
// that accept an empty path test for it first. The parts are views into path and live no longer
// than its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Decides whether a REG_SZ value can be written as quoted text. Control characters make it false,
// and so does a stored terminating zero; such a value is written as hex bytes with its type
// instead, so no byte is lost. Empty data counts as valid text.
bool IsValidUtf8Text(const std::vector<std::uint8_t>& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint8_t b = bytes[i];
    if (b < 0x20 || b == 0x7F) return false;
    if (b < 0x80) {
      ++i;
      continue;
    }
    int length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // Length 0 means a stray continuation byte or an impossible lead byte. Lead bytes 0xC0 and
    // 0xC1 could only encode ASCII in two bytes, which UTF-8 forbids. The last test refuses a
    // sequence cut off by the end of the data before the loop below reads it.
    if (length == 0 || (b & 0xFE) == 0xC0 || i + length > bytes.size()) return false;
    for (int k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Escapes what would end the text or break the line, in the form ReadQuoted undoes: a tab becomes
// \x09. Value names are not limited the way key names are, so they rely on this to stay on one
// line.
std::string Quote(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote.
std::optional<std::string> ReadQuoted(std::string_view line, std::size_t& pos) {
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string out;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= line.size()) return std::nullopt;
    char e = line[pos];
    if (e == '"' || e == '\\') {
      out += e;
    } else if (e == 'x' && pos + 2 < line.size() && HexDigit(line[pos + 1]) >= 0 &&
               HexDigit(line[pos + 2]) >= 0) {
      out += static_cast<char>(HexDigit(line[pos + 1]) * 16 + HexDigit(line[pos + 2]));
      // Leaves pos on the second digit, and the loop's own step then moves past it. For \x41 the
      // digits give 4 * 16 + 1 = 65, the letter A.
      pos += 2;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // no closing quote: a cut-off line
}

// A carriage return is dropped at the end only, so files with CRLF line ends read the same. Blanks
// inside a quoted text are kept, since its quotes shield them.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// "xx,xx,..." to bytes; std::nullopt on any malformed byte.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  text = Trim(text);
  // No digits at all is a valid value of zero bytes, which is how HexBytes writes empty data.
  if (text.empty()) return bytes;
  std::size_t pos = 0;
  for (;;) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    // Also refuses a trailing comma: after "01," pos stands at the end and no two digits are left.
    if (pos + 2 > text.size()) return std::nullopt;
    int high = HexDigit(text[pos]), low = HexDigit(text[pos + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    if (bytes.size() > kMaxValueBytes) return std::nullopt;
    pos += 2;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos == text.size()) return bytes;
    if (text[pos] != ',') return std::nullopt;
    ++pos;
  }
}

// The data part of a value line, after the '='.
std::optional<KeyValueStore::Value> ParseValueData(std::string_view text) {
  // The prefix picks the form: quoted text, dword:, hex: or hex(type):. Each is the counterpart of
  // a branch in FormatValue, so a change to one side needs the same change in the other.
  KeyValueStore::Value value;
  text = Trim(text);
  if (!text.empty() && text.front() == '"') {
    std::size_t pos = 0;
    auto quoted = ReadQuoted(text, pos);
    // Anything but blanks after the closing quote makes the whole value malformed, rather than
    // being dropped silently.
    if (!quoted || !Trim(text.substr(pos)).empty()) return std::nullopt;
    value.type = REG_SZ;
    value.data.assign(quoted->begin(), quoted->end());
    return value;
  }
  if (text.starts_with("dword:")) {
    std::string_view digits = text.substr(6);
    // One to eight digits fit 32 bits, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t number = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      number = number * 16 + static_cast<std::uint32_t>(d);
    }
    value.type = REG_DWORD;
    // Stored low byte first, whatever the host's byte order: dword:00000102 becomes the bytes 02
    // 01 00 00.
    for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    return value;
  }
  if (text.starts_with("hex:")) {
    auto bytes = ParseHexBytes(text.substr(4));
    if (!bytes) return std::nullopt;
    value.type = REG_BINARY;
    value.data = std::move(*bytes);
    return value;
  }
  if (text.starts_with("hex(")) {
    std::size_t close = text.find("):");
    // The digits start at index 4, so a close of 4 means there are none and a close above 12 means
    // more than eight. In "hex(7):" close is 5 and the type is the one digit 7.
    if (close == std::string_view::npos || close == 4 || close > 12) return std::nullopt;
    std::uint64_t type = 0;
    for (char c : text.substr(4, close - 4)) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      type = type * 16 + static_cast<std::uint64_t>(d);
    }
    if (type > 0xFFFFFFFFu) return std::nullopt;
    auto bytes = ParseHexBytes(text.substr(close + 2));
    if (!bytes) return std::nullopt;
    value.type = static_cast<std::uint32_t>(type);
    value.data = std::move(*bytes);
    return value;
  }
  return std::nullopt;
}

std::string HexBytes(const std::vector<std::uint8_t>& data) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i > 0) {
      out += ',';
      // The break comes after the comma, so the line ends in the ",\" that Parse takes as the sign
      // of a continuation. The two spaces of indent are trimmed away on reading.
      if (i % kHexBytesPerLine == 0) out += "\\\n  ";
    }
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 0xF];
  }
  return out;
}

// Uses a short form only when it reads back as the same type and bytes. A REG_DWORD that does not
// hold exactly four bytes, or a REG_SZ that is not plain text, falls through to hex(type):, which
// can hold any data. The value with the empty name is written as @.
std::string FormatValue(const std::string& name, const KeyValueStore::Value& value) {
  std::string line = name.empty() ? std::string("@") : Quote(name);
  line += '=';
  if (value.type == REG_DWORD && value.data.size() == 4) {
    char digits[9];
    // The last byte is widened to unsigned before its shift, because a byte of 0x80 or more
    // shifted by 24 would reach the sign bit of an int.
    std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                           (static_cast<std::uint32_t>(value.data[3]) << 24);
    std::snprintf(digits, sizeof digits, "%08x", number);
    line += "dword:";
    line += digits;
  } else if (value.type == REG_SZ && IsValidUtf8Text(value.data)) {
    line += Quote(std::string(value.data.begin(), value.data.end()));
  } else if (value.type == REG_BINARY) {
    line += "hex:" + HexBytes(value.data);
  } else {
    char type[16];
    std::snprintf(type, sizeof type, "hex(%x):", value.type);
    line += type + HexBytes(value.data);
  }
  line += '\n';
  return line;
}

std::filesystem::path HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

// The whole file, or std::nullopt. A file that does not exist (nor can, below a missing
// folder) is an empty text with no error; anything else that keeps the file from being read
// sets error. The file is opened without blocking, so a pipe put in its place cannot hang
// the program, and only a regular file of at most kMaxFileBytes is read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string& error) {
  error.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::string();
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else {
    char buffer[1 << 16];
    // Also a file that grows while it is read, or says less than it holds, stops there.
    while (error.empty()) {
      // Both the reported size and the bytes read so far are tested before each read, so text
      // grows at most one 64 KiB buffer past the limit before the loop stops.
      if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes || text.size() > kMaxFileBytes)
        error = "it is larger than 64 MiB";
      const ssize_t n = error.empty() ? ::read(fd, buffer, sizeof buffer) : 0;
      // A read interrupted by a signal is not a failure and is simply tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = std::strerror(errno);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (!error.empty()) return std::nullopt;
  return text;
}

// Beside file: NAME.damaged, or NAME.damaged-YYYYMMDD-HHMMSS when that one exists already.
std::filesystem::path DamagedCopyOf(const std::filesystem::path& file) {
  std::filesystem::path copy = file;
  copy += ".damaged";
  std::error_code error;
  // symlink_status looks at the link itself, so even a link that points nowhere counts as a name
  // already taken.
  if (!std::filesystem::exists(std::filesystem::symlink_status(copy, error))) return copy;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", localtime_r(&now, &local));
  copy += stamp;
  return copy;
}

// Destroyed at exit, which writes anything still unwritten.
std::unique_ptr<KeyValueStore>& UserStore() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}

}  // namespace

// Must fold letters exactly as UpperCased does for value names, or keys and values would disagree
// on which names are equal. Names that differ only in ASCII case are one entry of the map.
bool KeyValueStore::CaseInsensitiveLess::operator()(const std::string& a,
                                                    const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return UpperAscii(x) < UpperAscii(y); });
}

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
  root_.name = std::string(kRootName);
  // Loading comes first so that the spelling of the Software key in the file wins over the
  // constant. Neither step sets dirty_, so merely opening a store writes nothing, not even the
  // copy of a damaged file.
  Load();
  // Every user's root holds "Software" from the start, as the platform's registry does, so
  // opening it never fails on a first run.
  Subkey(root_, kSoftwareKey);
}

KeyValueStore::~KeyValueStore() {
  // Catches changes whose handles were never closed and those an earlier flush failed to write.
  // The result is lost here, so a caller that must know it has to call FlushKey before.
  Flush();
}

std::filesystem::path KeyValueStore::DefaultPath() {
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME is ignored, since the settings would otherwise depend on the
  // current folder.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    base = HomeDirectory() / ".config";
  }
  return base / "moxtally" / "registry.txt";
}

// Created on first use. The reference is good only until ReopenUser, which destroys the store.
KeyValueStore& KeyValueStore::User() {
  auto& store = UserStore();
  if (!store) store = std::make_unique<KeyValueStore>(DefaultPath());
  return *store;
}

// Destroying the store flushes it; the next User() works out the path again and reads the file
// anew. Handles opened on the old store must not be used with the new one.
void KeyValueStore::ReopenUser() {
  UserStore().reset();
}

// The predefined root handle is in no table. Its entry is shared by all stores and so cannot point
// at one store's root_; a null key stands for it, and each caller puts its own root_ in its place.
// The pointer returned for any other handle ends when that handle is closed.
const KeyValueStore::OpenHandle* KeyValueStore::Find(KeyHandle handle) const {
  static const OpenHandle kRoot{nullptr, KEY_ALL_ACCESS};
  if (handle == HKEY_CURRENT_USER) return &kRoot;
  auto it = handles_.find(handle.value);
  return it == handles_.end() ? nullptr : &it->second;
}

// The handle keeps a plain pointer to the key. That holds because subkeys live in a std::map,
// whose nodes do not move when others are added, and the code here never erases one. The access is
// stored as asked for, without comparing it with the parent's.
KeyHandle KeyValueStore::NewHandle(Key* key, std::uint32_t access) {
  KeyHandle handle{nextHandle_++};
  handles_[handle.value] = OpenHandle{key, access};
  return handle;
}

// Finds or adds the child. An existing key keeps the spelling it was first given. The caller must
// have checked the name and must set dirty_ itself, because loading uses this too.
KeyValueStore::Key& KeyValueStore::Subkey(Key& parent, std::string_view name) {
  std::string key(name);
  auto it = parent.subkeys.find(key);
  if (it == parent.subkeys.end()) {
    it = parent.subkeys.emplace(key, Key{}).first;
    it->second.name = std::move(key);
    it->second.depth = parent.depth + 1;
  }
  return it->second;
}

// The index maps the upper-cased name to a position in values, not to an address, because the
// vector moves its elements as it grows. For the same reason the returned pointer is good only
// until the next value is added.
const KeyValueStore::Value* KeyValueStore::FindValue(const Key& key, std::string_view name) {
  auto it = key.valueIndex.find(UpperCased(name));
  return it == key.valueIndex.end() ? nullptr : &key.values[it->second].second;
}

void KeyValueStore::PutValue(Key& key, std::string_view name, Value value) {
  // One emplace both looks up and reserves: the position offered is the one the new element will
  // get. With Left and Top stored, setting LEFT finds position 0 and replaces only type and data,
  // keeping the name Left, while Width gets position 2.
  auto [it, added] = key.valueIndex.emplace(UpperCased(name), key.values.size());
  if (added) {
    key.values.emplace_back(std::string(name), std::move(value));
  } else {
    key.values[it->second].second = std::move(value);
  }
}

std::int32_t KeyValueStore::CreateKey(KeyHandle parent, std::string_view subKey,
                                      std::string_view /*keyClass*/, std::uint32_t /*options*/,
                                      std::uint32_t access, KeyHandle* result,
                                      std::uint32_t* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  const OpenHandle* open = Find(parent);
  if (!open) return ERROR_INVALID_HANDLE;
  Key* key = open->key ? open->key : &root_;
  std::vector<std::string_view> parts;
  // Splitting an empty path would give one empty part, which is refused below. Skipping it lets an
  // empty subKey give another handle to the same key.
  if (!subKey.empty()) parts = SplitPath(subKey);
  // All parts are checked before the first is created, so a bad path leaves the tree as it was.
  for (std::string_view part : parts) {
    if (!ValidKeyName(part)) return ERROR_INVALID_PARAMETER;
  }
  // Parse bounds a section path by the same constant, so a deeper key could be stored but not read
  // back.
  if (key->depth + parts.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  bool created = false;
  for (std::string_view part : parts) {
    if (!key->subkeys.contains(std::string(part))) {
      // The right is needed only for the first missing part; the parts after it lie below a key
      // this call has just made. A refusal therefore comes before anything is created.
      if (!(open->access & KEY_CREATE_SUB_KEY) && !created) return ERROR_ACCESS_DENIED;
      created = true;
      dirty_ = true;
    }
    key = &Subkey(*key, part);
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(key, access);
  return ERROR_SUCCESS;
}

// Walks the path without creating anything, so dirty_ stays as it is. An empty subKey opens the
// parent key again, and an empty part inside a path finds nothing, as no key has an empty name.
std::int32_t KeyValueStore::OpenKey(KeyHandle parent, std::string_view subKey, std::uint32_t access,
                                    KeyHandle* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  const OpenHandle* open = Find(parent);
  if (!open) return ERROR_INVALID_HANDLE;
  Key* key = open->key ? open->key : &root_;
  if (!subKey.empty()) {
    for (std::string_view part : SplitPath(subKey)) {
      auto it = key->subkeys.find(std::string(part));
      if (it == key->subkeys.end()) return ERROR_FILE_NOT_FOUND;
      key = &it->second;
    }
  }
  *result = NewHandle(key, access);
  return ERROR_SUCCESS;
}

std::int32_t KeyValueStore::SetValue(KeyHandle handle, std::string_view name, std::uint32_t type,
                                     std::span<const std::uint8_t> data) {
  const OpenHandle* open = Find(handle);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // ParseHexBytes refuses more than kMaxValueBytes, so a larger value would be written but count
  // as damage at the next start.
  if (data.size() > kMaxValueBytes || name.size() > 16383) return ERROR_INVALID_PARAMETER;
  Key* key = open->key ? open->key : &root_;
  PutValue(*key, name, Value{type, std::vector<std::uint8_t>(data.begin(), data.end())});
  dirty_ = true;
  return ERROR_SUCCESS;
}

// With data null only the type and size are reported. With a buffer, *dataSize is its capacity on
// entry and the value's size on return: for a 4-byte value and a capacity of 2 it becomes 4,
// nothing is copied and the result is ERROR_MORE_DATA. The type is set in that case too.
std::int32_t KeyValueStore::QueryValue(KeyHandle handle, std::string_view name, std::uint32_t* type,
                                       std::uint8_t* data, std::uint32_t* dataSize) const {
  const OpenHandle* open = Find(handle);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  const Key* key = open->key ? open->key : &root_;
  const Value* found = FindValue(*key, name);
  if (!found) return ERROR_FILE_NOT_FOUND;
  const Value& value = *found;
  auto size = static_cast<std::uint32_t>(value.data.size());
  if (type) *type = value.type;
  if (!data) {
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
  }
  if (*dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  std::copy(value.data.begin(), value.data.end(), data);
  *dataSize = size;
  return ERROR_SUCCESS;
}

std::optional<KeyValueStore::Value> KeyValueStore::GetValue(KeyHandle handle,
                                                            std::string_view name) const {
  std::uint32_t type = 0, size = 0;
  if (QueryValue(handle, name, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  Value value{type, std::vector<std::uint8_t>(size)};
  // For an empty value data() may be null; the call then takes the size-only path and still
  // succeeds.
  if (QueryValue(handle, name, &type, value.data.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// The handle is gone even when the result is ERROR_CANTWRITE: that code speaks of the file, and
// closing again would give ERROR_INVALID_HANDLE. Closing the predefined root does nothing and does
// not flush.
std::int32_t KeyValueStore::CloseKey(KeyHandle handle) {
  if (handle == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  if (handles_.erase(handle.value) == 0) return ERROR_INVALID_HANDLE;
  return Flush();
}

// The handle is only checked for being open; the whole store is written, not just its key.
std::int32_t KeyValueStore::FlushKey(KeyHandle handle) {
  if (!Find(handle)) return ERROR_INVALID_HANDLE;
  return Flush();
}

// A clean store reports success even after a failed load. dirty_ is cleared only once the write
// has succeeded, so after a failure the next close or flush tries again.
std::int32_t KeyValueStore::Flush() {
  if (!dirty_) return ERROR_SUCCESS;
  // The file on disk holds settings this store never saw: it is not replaced.
  if (!loadError_.empty()) return ERROR_CANTWRITE;
  if (!WriteAtomically(Serialize())) return ERROR_CANTWRITE;
  dirty_ = false;
  return ERROR_SUCCESS;
}

std::string KeyValueStore::Serialize() const {
  std::string out(kFileHeader);
  out += "\n; Per-user settings of MoxTALLY. One [key] section per key, one line per value.\n";
  auto writeSection = [&out](const std::string& path, const Key& key) {
    out += "\n[" + path + "]\n";
    for (const auto& [name, value] : key.values) out += FormatValue(name, value);
  };
  // The root gets a section only for values of its own; its subkeys name it in their paths anyway.
  if (!root_.values.empty()) writeSection(std::string(kRootName), root_);
  // Depth-first, so every key follows its parent; one path text grows and shrinks on the way.
  struct Level {
    const Key* key;
    std::map<std::string, Key, CaseInsensitiveLess>::const_iterator next;
    std::size_t pathLength;  // of the path before this key's name was added
  };
  std::string path(kRootName);
  std::vector<Level> levels{{&root_, root_.subkeys.begin(), path.size()}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.key->subkeys.end()) {
      // Cuts the path back to the parent's. Below HKEY_CURRENT_USER (17 characters) adding
      // \Software makes 26, and the level pushed for it remembers 17.
      path.resize(level.pathLength);
      levels.pop_back();
      continue;
    }
    const Key& child = level.next->second;
    // Must advance before the push_back below, which may move the vector's elements and leave
    // level dangling. child stays valid because it refers to the tree.
    ++level.next;
    const std::size_t before = path.size();
    path += '\\';
    path += child.name;
    // A key with subkeys and no values is implied by the sections below it.
    if (!child.values.empty() || child.subkeys.empty()) writeSection(path, child);
    levels.push_back({&child, child.subkeys.begin(), before});
  }
  return out;
}

// Gives a failure out at most once: writeFailureTold_ stays set afterwards, so the failed writes
// that later closes repeat yield nothing here. A write that succeeds before anyone asks clears the
// text.
std::optional<std::string> KeyValueStore::NewWriteFailure() {
  if (writeFailure_.empty() || writeFailureTold_) return std::nullopt;
  writeFailureTold_ = true;
  return writeFailure_;
}

bool KeyValueStore::WriteAtomically(const std::string& contents) {
  const auto write = [](const std::filesystem::path& file, const std::string& bytes) {
    const files::ReplaceResult result = files::ReplaceFile(
        file.string(), kNewFileMode, [&](const files::WriteSink& sink) { return sink(bytes); });
    return result.Written() ? std::string() : files::FailureText(file.string(), result);
  };
  std::error_code error;
  std::filesystem::path folder = file_.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      writeFailure_ = "cannot make the folder '" + folder.string() + "': " + error.message();
      return false;
    }
  }
  // The order protects the only full copy of a damaged file: if its text cannot be saved, the
  // function returns with the file itself untouched and tries again at the next flush. After a
  // success the text is released, so the copy is made once.
  if (damagedOriginal_) {
    writeFailure_ = write(damagedCopy_, *damagedOriginal_);
    if (!writeFailure_.empty()) return false;
    damagedOriginal_.reset();
  }
  writeFailure_ = write(file_, contents);
  return writeFailure_.empty();
}

// A read failure leaves loadError_ set and the tree empty. A missing file parses as empty text
// without damage. A damaged file keeps its sound values, and the text is moved away only after
// Parse, which works on views into it.
void KeyValueStore::Load() {
  std::optional<std::string> text = ReadWholeFile(file_, loadError_);
  if (!text) return;
  if (const std::size_t line = Parse(*text)) {
    loadDamage_ = "line " + std::to_string(line);
    damagedCopy_ = DamagedCopyOf(file_);
    damagedOriginal_ = std::move(*text);
  }
}

// Returns the number of the first damaged line, counted from 1, or 0 when there is none. Reading
// goes on after damage, so one bad line costs only itself, or its section when it is a header.
std::size_t KeyValueStore::Parse(std::string_view text) {
  std::size_t lineNumber = 0;
  // The next line of text from pos, trimmed; pos moves past its line end.
  auto takeLine = [text, &lineNumber](std::size_t& pos) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    // For a last line without a line end this is one past the size, so callers must test pos
    // before taking another line.
    pos = end + 1;
    ++lineNumber;
    return line;
  };

  std::size_t firstDamage = 0;
  auto damaged = [&](std::size_t line) {
    if (firstDamage == 0) firstDamage = line;
  };
  Key* current = nullptr;  // null while outside a sound section: its values are skipped
  std::size_t pos = 0;
  while (pos < text.size()) {
    // One logical line: a hex value that ends in ",\" continues on the next line. Only that
    // next line is looked at, so every byte of the file is read a bounded number of times.
    std::string_view first = takeLine(pos);
    // Damage in a continued value is reported at the line where the value starts.
    const std::size_t line = lineNumber;
    std::string joined;
    std::string_view view = first;
    while (view.ends_with(",\\") && pos < text.size()) {
      std::size_t nextPos = pos;
      const std::size_t before = lineNumber;
      const std::string_view next = takeLine(nextPos);
      // The next line is no continuation, as when a value was cut off before a new section.
      // nextPos is dropped and the count put back, so that line is read again on its own; the
      // cut-off value still ends in ",\" and counts as damage.
      if (next.empty() || HexDigit(next.front()) < 0) {
        lineNumber = before;
        break;
      }
      if (joined.empty()) joined.assign(first);
      // Drops the backslash but keeps the comma: "hex:01,\" followed by "02" becomes "hex:01,02".
      joined.pop_back();
      joined += next;
      pos = nextPos;
      view = joined;
    }
    if (view.empty() || view.front() == ';' || view.front() == '#') continue;
    // A missing header is no damage, but any other text in its place is, unless it is a comment, a
    // section or blank.
    if (line == 1 && view == kFileHeader) continue;
    if (view.front() == '[') {
      // Cleared before the path is checked, so values under a bad header are not stored in the
      // section before it.
      current = nullptr;
      std::size_t close = view.rfind(']');
      const std::string_view path = close == std::string_view::npos || close == 0
                                        ? std::string_view()
                                        : view.substr(1, close - 1);
      std::vector<std::string_view> parts;
      // Backslashes are counted before splitting, so a line full of them cannot build a huge list
      // of parts.
      if (!path.empty() &&
          static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\')) <= kMaxKeyDepth)
        parts = SplitPath(path);
      if (parts.empty() || !EqualNoCase(parts.front(), kRootName) ||
          !std::all_of(parts.begin() + 1, parts.end(), ValidKeyName)) {
        damaged(line);
        continue;
      }
      Key* key = &root_;
      // A section that appears twice leads to the same key, and its later values add to or replace
      // the earlier ones.
      for (auto part = parts.begin() + 1; part != parts.end(); ++part) key = &Subkey(*key, *part);
      current = key;
      continue;
    }
    // A value outside a sound section belongs nowhere: it is damage too.
    std::optional<KeyValueStore::Value> value;
    std::string name;
    // Where the text after the name starts; npos marks a line without a usable name or outside a
    // sound section.
    std::size_t at = 0;
    if (current && view.front() == '@') {
      at = 1;
    } else if (auto quoted = current ? ReadQuoted(view, at) : std::nullopt) {
      name = std::move(*quoted);
    } else {
      at = std::string_view::npos;
    }
    if (at != std::string_view::npos) {
      view = Trim(view.substr(at));
      if (!view.empty() && view.front() == '=') value = ParseValueData(view.substr(1));
    }
    if (!value) {
      damaged(line);
      continue;
    }
    // A name repeated within a key keeps its first place but takes the last value.
    PutValue(*current, name, std::move(*value));
  }
  return firstDamage;
}

}  // namespace mox::platform
