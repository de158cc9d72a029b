// Every value the settings store keeps, named once, in one table: its name in the product key,
// how it is stored, where it lives (a field of the Settings record, a side of the main frame's
// window rectangle, or a list of texts: the paths typed last, the recent files), and for a
// field of the record the default that
// start-up puts there and the group whose defaults it belongs to. SaveSettings writes the
// values in the table's order and LoadSettings reads them in it (SettingsStore.h); the
// record's defaults (Settings.h) come from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/GdiTypes.h"
#include "settings/Settings.h"

namespace mox {

enum class SettingKind {
  Number,     // a 32-bit field, as REG_DWORD of 4 bytes
  Byte,       // an 8-bit field, as REG_DWORD of 1 byte
  Text,       // a text field, as REG_SZ of its bytes without the NUL; read cut to fit
  Height,     // the font height: stored as its magnitude, a character height in memory
  FrameSide,  // a side of the main frame's window rectangle; the frame moves when all are read
  String,     // a text of any length, as REG_SZ of its bytes; an empty one is not read over it
  TextList,   // texts, latest first: name1, name2, ... up to `most`; read without the empty and
              // repeated ones
};

// The defaults set together: at start-up, and by the preferences that clear or reset them.
enum class SettingGroup { General, Masks, Font, None };

struct SettingField {
  std::string_view name;
  SettingKind kind;
  SettingGroup group = SettingGroup::None;
  std::int32_t& (*number)(Settings&) = nullptr;            // Number, Height
  std::uint8_t& (*byte)(Settings&) = nullptr;              // Byte
  std::span<char> (*text)(Settings&) = nullptr;            // Text: the field with room for its NUL
  std::int32_t platform::RECT::*side = nullptr;            // FrameSide
  std::int32_t numberDefault = 0;                          // Number, Height, Byte
  std::string_view textDefault;                            // Text
  std::string& (*string)(Settings&) = nullptr;             // String
  std::vector<std::string>& (*list)(Settings&) = nullptr;  // TextList
  std::size_t most = 0;                                    // TextList: how many at most
  // TextList: every slot is written, an empty one as such, so that a text taken off the list
  // does not come back from the store.
  bool everySlot = false;
};

// The table, in the order the values are written.
std::span<const SettingField> SettingFields();

// Puts the defaults of group's fields into the record.
void SetDefaults(Settings& settings, SettingGroup group);

}  // namespace mox
