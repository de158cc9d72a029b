// LoadSettings and SaveSettings over the registry operations of SettingsRegistry: the key
// path, each row of the table of settings read or written by its kind, the height sign rules
// and the failure messages.
#include "settings/SettingsStore.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/MessageBox.h"
#include "settings/SettingsTable.h"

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

// The name of a list's value: the table's stem and its number, from 1.
std::string ListValueName(std::string_view stem, std::size_t number) {
  return std::string(stem) + std::to_string(number);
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

// A text field's text: up to its terminator, at most its size less one.
std::string_view FieldText(std::span<const char> field) {
  const auto end = std::find(field.begin(), field.end() - 1, '\0');
  return std::string_view(field.data(), static_cast<std::size_t>(end - field.begin()));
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
  // A REG_SZ into a text field: the text ends at the data's end or at a NUL inside it, is
  // cut to the field's size less one, and replaces the whole previous text.
  void Text(std::string_view name, std::span<char> field) {
    const std::optional<std::vector<std::uint8_t>> data = Fetch(name, platform::REG_SZ);
    if (!data) return;
    const auto textEnd = std::find(data->begin(), data->end(), std::uint8_t{0});
    const std::size_t length =
        std::min(static_cast<std::size_t>(textEnd - data->begin()), field.size() - 1);
    std::fill(field.begin(), field.end(), '\0');
    std::copy_n(data->begin(), length, field.begin());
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
  platform::RECT stored;
  std::size_t sidesSeen = 0, sidesStored = 0;
  for (const SettingField& field : SettingFields()) {
    switch (field.kind) {
      case SettingKind::Number:
        reader.Dword(field.name, field.number(settings));
        break;
      case SettingKind::Height: {
        std::int32_t& height = field.number(settings);
        reader.Dword(field.name, height);
        // The stored magnitude (or the positive default) becomes a character height.
        height = Negated(height);
        break;
      }
      case SettingKind::Byte:
        reader.Byte(field.name, field.byte(settings));
        break;
      case SettingKind::Text:
        reader.Text(field.name, field.text(settings));
        break;
      case SettingKind::FrameSide:
        if (const std::optional<std::int32_t> side = reader.Dword(field.name)) {
          stored.*field.side = *side;
          ++sidesStored;
        }
        // A partial rectangle is no position at all: the frame keeps the one it was created
        // with.
        if (++sidesSeen == 4 && sidesStored == 4 && frame) {
          frame->MoveWindow(stored.left, stored.top, ClampedDifference(stored.right, stored.left),
                            ClampedDifference(stored.bottom, stored.top), true);
        }
        break;
      case SettingKind::String:
        if (std::optional<std::string> text = reader.Text(field.name); text && !text->empty())
          field.string(settings) = std::move(*text);
        break;
      case SettingKind::TextList: {
        std::vector<std::string> texts;
        for (std::size_t number = 1; number <= field.most; ++number) {
          std::optional<std::string> text = reader.Text(ListValueName(field.name, number));
          if (text && !text->empty() && std::find(texts.begin(), texts.end(), *text) == texts.end())
            texts.push_back(std::move(*text));
        }
        if (!texts.empty()) field.list(settings) = std::move(texts);
        break;
      }
    }
  }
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
  // What could be read is in use; the rest of the file is kept, not lost at the next save.
  if (!store.LoadDamage().empty()) {
    platform::MessageBox(nullptr,
                         "MoxTALLY's settings file\n" + store.FilePath().string() +
                             "\nis damaged at " + store.LoadDamage() +
                             ": the settings that could be read from it are used.\n\nBefore "
                             "the settings are saved, the file is kept as\n" +
                             store.DamagedCopyPath().string() + ".",
                         std::string("MoxTALLY"), platform::MB_OK | platform::MB_ICONWARNING);
  }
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
  const std::optional<platform::RECT> rect =
      frame ? std::optional(frame->GetWindowRect()) : std::nullopt;
  for (const SettingField& field : SettingFields()) {
    switch (field.kind) {
      case SettingKind::Number:
        writer.Dword(field.name, field.number(settings));
        break;
      case SettingKind::Height: {
        std::int32_t& height = field.number(settings);
        height = Magnitude(height);
        writer.Dword(field.name, height);
        height = Negated(height);
        break;
      }
      case SettingKind::Byte:
        writer.Byte(field.name, field.byte(settings));
        break;
      case SettingKind::Text:
        writer.Text(field.name, FieldText(field.text(settings)));
        break;
      case SettingKind::FrameSide:
        if (rect) writer.Dword(field.name, *rect.*field.side);
        break;
      case SettingKind::String:
        writer.Text(field.name, field.string(settings));
        break;
      case SettingKind::TextList: {
        const std::vector<std::string>& texts = field.list(settings);
        for (std::size_t i = 0; i < field.most; ++i) {
          if (i < texts.size())
            writer.Text(ListValueName(field.name, i + 1), texts[i]);
          else if (field.everySlot)
            writer.Text(ListValueName(field.name, i + 1), {});
        }
        break;
      }
    }
  }
  // Closing the product key is what puts the values into the store's file.
  const bool closed = keys.CloseAll();
  return writer.AllWritten() && closed;
}

bool SaveSettings(Settings& settings, const FrameRectangle* frame, platform::KeyValueStore& store) {
  KeyValueStoreRegistry registry(store);
  const bool saved = SaveSettings(settings, frame, registry);
  // Said once: the store keeps trying at every later save, silently.
  if (const std::optional<std::string> failure = store.NewWriteFailure()) {
    platform::MessageBox(
        nullptr,
        "MoxTALLY can't save its settings:\n" + *failure + ".\n\nThe settings will not be kept.",
        std::string("MoxTALLY"), platform::MB_OK | platform::MB_ICONWARNING);
  }
  return saved;
}

bool SaveSettings(Settings& settings, const FrameRectangle* frame) {
  return SaveSettings(settings, frame, platform::KeyValueStore::User());
}

}  // namespace mox
