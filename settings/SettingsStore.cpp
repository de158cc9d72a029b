// LoadSettings and SaveSettings over the registry operations of SettingsRegistry: the key
// path, the value names, types and byte counts, the order of writes and reads, the height
// sign rules and the failure messages.
#include "settings/SettingsStore.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/MessageBox.h"

namespace mox {
namespace {

using platform::ERROR_SUCCESS;
using platform::KeyHandle;

constexpr std::string_view kSoftwareKey = "Software";
constexpr std::string_view kGroupKey = "MOX Applications";
constexpr std::string_view kProductKey = "MoxTALLY";
constexpr std::string_view kKeyClass = "MOX";

constexpr const char* kNoSoftwareKeyToCreate = "Problem Creating 'Software' Registry Entry.";
constexpr const char* kNoGroupKeyToCreate = "Problem Creating 'MoxTALLY' Registry Entry.";
constexpr const char* kNoSoftwareKeyToOpen =
    "MoxTALLY can't open settings.\nMissing SOFTWARE section in Registry Database.";

std::string MaskValueName(std::size_t slotNumber) {
  return "Mask#" + std::to_string(slotNumber);
}

std::string PathValueName(std::size_t number) {
  return "Path#" + std::to_string(number);
}

std::string RecentFileValueName(std::size_t number) {
  return "RecentFile#" + std::to_string(number);
}

// -x without overflow: the most negative value has no positive counterpart, so it becomes
// the largest positive one.
std::int32_t Negated(std::int32_t value) {
  return value == std::numeric_limits<std::int32_t>::min()
             ? std::numeric_limits<std::int32_t>::max()
             : -value;
}

std::int32_t Magnitude(std::int32_t value) {
  return value < 0 ? Negated(value) : value;
}

std::int32_t ClampedDifference(std::int32_t high, std::int32_t low) {
  const std::int64_t difference = std::int64_t{high} - std::int64_t{low};
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(difference, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

// A text field's text: up to its terminator, at most capacity - 1 bytes.
std::string_view FieldText(const char* field, std::size_t capacity) {
  const char* end = std::find(field, field + capacity - 1, '\0');
  return std::string_view(field, static_cast<std::size_t>(end - field));
}

// The keys opened on the way, closed innermost first when the operation ends.
class OpenKeys {
 public:
  explicit OpenKeys(SettingsRegistry& registry) : registry_(registry) {}
  ~OpenKeys() { CloseAll(); }
  OpenKeys(const OpenKeys&) = delete;
  OpenKeys& operator=(const OpenKeys&) = delete;

  void Add(KeyHandle key) { keys_.push_back(key); }
  // True when every close succeeded (closing the changed key is what writes the store).
  bool CloseAll() {
    bool allClosed = true;
    while (!keys_.empty()) {
      if (registry_.CloseKey(keys_.back()) != ERROR_SUCCESS) allClosed = false;
      keys_.pop_back();
    }
    return allClosed;
  }

 private:
  SettingsRegistry& registry_;
  std::vector<KeyHandle> keys_;
};

class ValueWriter {
 public:
  ValueWriter(SettingsRegistry& registry, KeyHandle key) : registry_(registry), key_(key) {}

  void Dword(std::string_view name, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::array<std::uint8_t, 4> data{
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    Write(name, platform::REG_DWORD, data);
  }
  // A byte-wide field goes out as a REG_DWORD whose data is that single byte.
  void Byte(std::string_view name, std::uint8_t value) {
    const std::array<std::uint8_t, 1> data{value};
    Write(name, platform::REG_DWORD, data);
  }
  // The text's bytes without a terminating NUL (an empty text has 0 data bytes).
  void Text(std::string_view name, std::string_view text) {
    Write(name, platform::REG_SZ,
          std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  bool AllWritten() const { return allWritten_; }

 private:
  void Write(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) {
    if (registry_.SetValue(key_, name, type, data) != ERROR_SUCCESS) allWritten_ = false;
  }

  SettingsRegistry& registry_;
  KeyHandle key_;
  bool allWritten_ = true;
};

class ValueReader {
 public:
  ValueReader(SettingsRegistry& registry, KeyHandle key) : registry_(registry), key_(key) {}

  // A REG_DWORD into a 32-bit field: its first four bytes, little-endian; a shorter value
  // is the number its bytes hold.
  std::optional<std::int32_t> Dword(std::string_view name) {
    const std::optional<std::vector<std::uint8_t>> data = Fetch(name, platform::REG_DWORD);
    if (!data || data->empty()) return std::nullopt;
    std::uint32_t bits = 0;
    const std::size_t used = std::min<std::size_t>(data->size(), 4);
    for (std::size_t i = 0; i < used; ++i) bits |= std::uint32_t{(*data)[i]} << (8 * i);
    return static_cast<std::int32_t>(bits);
  }
  void Dword(std::string_view name, std::int32_t& field) {
    if (std::optional<std::int32_t> value = Dword(name)) field = *value;
  }
  // A REG_DWORD into a byte field: its first byte (the low byte of a 4-byte value).
  void Byte(std::string_view name, std::uint8_t& field) {
    const std::optional<std::vector<std::uint8_t>> data = Fetch(name, platform::REG_DWORD);
    if (data && !data->empty()) field = data->front();
  }
  // A REG_SZ as a text of its own: up to the data's end or a NUL inside it.
  std::optional<std::string> Text(std::string_view name) {
    const std::optional<std::vector<std::uint8_t>> data = Fetch(name, platform::REG_SZ);
    if (!data) return std::nullopt;
    const auto textEnd = std::find(data->begin(), data->end(), std::uint8_t{0});
    return std::string(data->begin(), textEnd);
  }
  // The texts of the values named name(1) to name(most), in order, with missing, empty and
  // repeated ones left out.
  std::vector<std::string> TextList(std::string (*name)(std::size_t), std::size_t most) {
    std::vector<std::string> texts;
    for (std::size_t number = 1; number <= most; ++number) {
      std::optional<std::string> text = Text(name(number));
      if (text && !text->empty() && std::find(texts.begin(), texts.end(), *text) == texts.end())
        texts.push_back(std::move(*text));
    }
    return texts;
  }
  // A REG_SZ into a text field of capacity bytes: the text ends at the data's end or at a
  // NUL inside it, is cut to capacity - 1 bytes, and replaces the whole previous text.
  void Text(std::string_view name, char* field, std::size_t capacity) {
    const std::optional<std::vector<std::uint8_t>> data = Fetch(name, platform::REG_SZ);
    if (!data) return;
    const auto textEnd = std::find(data->begin(), data->end(), std::uint8_t{0});
    const std::size_t length =
        std::min(static_cast<std::size_t>(textEnd - data->begin()), capacity - 1);
    std::fill(field, field + capacity, '\0');
    std::copy_n(data->begin(), length, field);
  }

 private:
  // The whole value when it exists with the expected type.
  std::optional<std::vector<std::uint8_t>> Fetch(std::string_view name, std::uint32_t type) {
    std::uint32_t storedType = 0;
    std::uint32_t size = 0;
    if (registry_.QueryValue(key_, name, &storedType, nullptr, &size) != ERROR_SUCCESS ||
        storedType != type) {
      return std::nullopt;
    }
    std::vector<std::uint8_t> data(size);
    if (size > 0 &&
        registry_.QueryValue(key_, name, &storedType, data.data(), &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    data.resize(std::min<std::size_t>(size, data.size()));
    return data;
  }

  SettingsRegistry& registry_;
  KeyHandle key_;
};

}  // namespace

void LoadSettings(Settings& settings, FrameRectangle* frame, SettingsRegistry& registry) {
  OpenKeys keys(registry);
  KeyHandle software;
  if (registry.OpenKey(platform::HKEY_CURRENT_USER, kSoftwareKey, platform::KEY_READ, &software) !=
      ERROR_SUCCESS) {
    platform::MessageBox(nullptr, kNoSoftwareKeyToOpen, std::string("Error"),
                         platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  keys.Add(software);
  // Without the group or the product key this is a first run: nothing to read, no message.
  KeyHandle group;
  if (registry.OpenKey(software, kGroupKey, platform::KEY_READ, &group) != ERROR_SUCCESS) return;
  keys.Add(group);
  KeyHandle product;
  if (registry.OpenKey(group, kProductKey, platform::KEY_READ, &product) != ERROR_SUCCESS) return;
  keys.Add(product);

  ValueReader reader(registry, product);
  reader.Dword("SaveOnExit", settings.SaveOnExit);
  reader.Dword("RestoreOnCompletion", settings.RestoreOnCompletion);
  reader.Dword("MinimizeOnUse", settings.MinimizeOnUse);
  reader.Dword("SortBy", settings.SortBy);
  for (std::size_t index = 0; index < kMaskCount; ++index) {
    reader.Text(MaskValueName(index + 1), settings.Masks[index].data(), kMaskSlotBytes);
  }
  platform::LOGFONT& font = settings.ReportFont;
  reader.Text("FontName", font.lfFaceName, sizeof font.lfFaceName);
  reader.Dword("FontHeight", font.lfHeight);
  // The stored magnitude (or the positive default) becomes a character height.
  font.lfHeight = Negated(font.lfHeight);
  reader.Dword("FontWidth", font.lfWidth);
  reader.Dword("FontWeight", font.lfWeight);
  reader.Byte("FontItalic", font.lfItalic);
  reader.Byte("FontUnderline", font.lfUnderline);
  reader.Byte("FontCharSet", font.lfCharSet);
  reader.Byte("FontOutPrecision", font.lfOutPrecision);
  reader.Byte("FontClipPrecision", font.lfClipPrecision);
  reader.Byte("FontQuality", font.lfQuality);
  reader.Byte("FontPitchAndFamily", font.lfPitchAndFamily);

  const std::optional<std::int32_t> top = reader.Dword("Top");
  const std::optional<std::int32_t> left = reader.Dword("Left");
  const std::optional<std::int32_t> bottom = reader.Dword("Bottom");
  const std::optional<std::int32_t> right = reader.Dword("Right");
  // A partial rectangle is no position at all: the frame keeps the one it was created with.
  if (frame && top && left && bottom && right) {
    frame->MoveWindow(*left, *top, ClampedDifference(*right, *left),
                      ClampedDifference(*bottom, *top), true);
  }
  reader.Dword("CountHardLinksOnce", settings.CountHardLinksOnce);
  reader.Dword("AllocatedSize", settings.AllocatedSize);

  if (std::vector<std::string> paths = reader.TextList(PathValueName, kPathHistoryMax);
      !paths.empty())
    settings.PathHistory = std::move(paths);
  if (std::optional<std::string> folder = reader.Text("LastFolder"); folder && !folder->empty())
    settings.LastFolder = std::move(*folder);
  if (std::vector<std::string> files = reader.TextList(RecentFileValueName, kRecentFilesMax);
      !files.empty())
    settings.RecentFiles = std::move(files);
}

void LoadSettings(Settings& settings, FrameRectangle* frame, platform::KeyValueStore& store) {
  // The store keeps a file it cannot read and writes nothing over it; the user is told once,
  // here, why the defaults are in use.
  if (!store.LoadError().empty()) {
    platform::MessageBox(nullptr,
                         "MoxTALLY can't read its settings file\n" + store.FilePath().string() +
                             ":\n" + store.LoadError() +
                             ".\n\nThe default settings are used, and the file is left as it is.",
                         std::string("MoxTALLY"), platform::MB_OK | platform::MB_ICONWARNING);
  }
  KeyValueStoreRegistry registry(store);
  LoadSettings(settings, frame, registry);
}

void LoadSettings(Settings& settings, FrameRectangle* frame) {
  LoadSettings(settings, frame, platform::KeyValueStore::User());
}

bool SaveSettings(Settings& settings, const FrameRectangle* frame, SettingsRegistry& registry) {
  OpenKeys keys(registry);
  KeyHandle software;
  if (registry.CreateKey(platform::HKEY_CURRENT_USER, kSoftwareKey, kKeyClass,
                         platform::REG_OPTION_NON_VOLATILE, platform::KEY_WRITE,
                         &software) != ERROR_SUCCESS) {
    platform::MessageBox(nullptr, kNoSoftwareKeyToCreate, std::string("MoxTALLY"), platform::MB_OK);
    return false;
  }
  keys.Add(software);
  KeyHandle group;
  if (registry.CreateKey(software, kGroupKey, kKeyClass, platform::REG_OPTION_NON_VOLATILE,
                         platform::KEY_ALL_ACCESS, &group) != ERROR_SUCCESS) {
    platform::MessageBox(nullptr, kNoGroupKeyToCreate, std::string("MoxTALLY"), platform::MB_OK);
    return false;
  }
  keys.Add(group);
  KeyHandle product;
  if (registry.CreateKey(group, kProductKey, kKeyClass, platform::REG_OPTION_NON_VOLATILE,
                         platform::KEY_ALL_ACCESS, &product) != ERROR_SUCCESS) {
    return false;
  }
  keys.Add(product);

  ValueWriter writer(registry, product);
  writer.Dword("SaveOnExit", settings.SaveOnExit);
  writer.Dword("RestoreOnCompletion", settings.RestoreOnCompletion);
  writer.Dword("MinimizeOnUse", settings.MinimizeOnUse);
  writer.Dword("SortBy", settings.SortBy);
  for (std::size_t index = 0; index < kMaskCount; ++index) {
    writer.Text(MaskValueName(index + 1), settings.MaskText(index));
  }
  platform::LOGFONT& font = settings.ReportFont;
  writer.Text("FontName", FieldText(font.lfFaceName, sizeof font.lfFaceName));
  font.lfHeight = Magnitude(font.lfHeight);
  writer.Dword("FontHeight", font.lfHeight);
  font.lfHeight = Negated(font.lfHeight);
  writer.Dword("FontWidth", font.lfWidth);
  writer.Dword("FontWeight", font.lfWeight);
  writer.Byte("FontItalic", font.lfItalic);
  writer.Byte("FontUnderline", font.lfUnderline);
  writer.Byte("FontCharSet", font.lfCharSet);
  writer.Byte("FontOutPrecision", font.lfOutPrecision);
  writer.Byte("FontClipPrecision", font.lfClipPrecision);
  writer.Byte("FontQuality", font.lfQuality);
  writer.Byte("FontPitchAndFamily", font.lfPitchAndFamily);
  if (frame) {
    const platform::RECT rect = frame->GetWindowRect();
    writer.Dword("Top", rect.top);
    writer.Dword("Left", rect.left);
    writer.Dword("Bottom", rect.bottom);
    writer.Dword("Right", rect.right);
  }
  // Written after the older values, so those keep their order in the file.
  writer.Dword("CountHardLinksOnce", settings.CountHardLinksOnce);
  writer.Dword("AllocatedSize", settings.AllocatedSize);
  for (std::size_t i = 0; i < settings.PathHistory.size() && i < kPathHistoryMax; ++i)
    writer.Text(PathValueName(i + 1), settings.PathHistory[i]);
  writer.Text("LastFolder", settings.LastFolder);
  // Every slot, an empty one too, so that a file taken off the list does not come back.
  for (std::size_t i = 0; i < kRecentFilesMax; ++i)
    writer.Text(RecentFileValueName(i + 1),
                i < settings.RecentFiles.size() ? settings.RecentFiles[i] : std::string());
  // Closing the product key is what puts the values into the store's file.
  const bool closed = keys.CloseAll();
  return writer.AllWritten() && closed;
}

bool SaveSettings(Settings& settings, const FrameRectangle* frame, platform::KeyValueStore& store) {
  KeyValueStoreRegistry registry(store);
  return SaveSettings(settings, frame, registry);
}

bool SaveSettings(Settings& settings, const FrameRectangle* frame) {
  return SaveSettings(settings, frame, platform::KeyValueStore::User());
}

}  // namespace mox
