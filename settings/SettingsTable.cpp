// The table of stored settings and the defaults taken from it; see SettingsTable.h.
#include "settings/SettingsTable.h"

#include <algorithm>

namespace mox {
namespace {

using Group = SettingGroup;
using Kind = SettingKind;

// Where a field lives in the record.
template <std::int32_t Settings::*field>
std::int32_t& RecordNumber(Settings& settings) {
  return settings.*field;
}
// The member pointer is a template argument, so each instantiation is a plain function whose
// address fits the table's function-pointer column and can be used in a constant expression.
template <std::int32_t platform::LOGFONT::*field>
std::int32_t& FontNumber(Settings& settings) {
  return settings.ReportFont.*field;
}
template <std::uint8_t platform::LOGFONT::*field>
std::uint8_t& FontByte(Settings& settings) {
  return settings.ReportFont.*field;
}
// The span covers the slot's whole array, including the room for the NUL. Readers and SetDefaults
// rely on that when they copy at most size() - 1 characters.
template <std::size_t slot>
std::span<char> MaskSlot(Settings& settings) {
  return settings.Masks[slot];
}
std::span<char> FaceName(Settings& settings) {
  return settings.ReportFont.lfFaceName;
}

// The initializers are positional and must follow the member order of SettingField. Members left
// off the end keep their defaults. The kind parameter exists so that FontHeight can share the
// 32-bit accessor while being stored by its own rule.
constexpr SettingField Number(std::string_view name, Group group, std::int32_t& (*field)(Settings&),
                              std::int32_t byDefault, Kind kind = Kind::Number) {
  return {name, kind, group, field, nullptr, nullptr, nullptr, byDefault, {}};
}
// The default travels in numberDefault, which is 32 bits wide, and SetDefaults narrows it again.
constexpr SettingField Byte(std::string_view name, std::uint8_t& (*field)(Settings&),
                            std::uint8_t byDefault) {
  return {name, Kind::Byte, Group::Font, nullptr, field, nullptr, nullptr, byDefault, {}};
}
constexpr SettingField Text(std::string_view name, Group group, std::span<char> (*field)(Settings&),
                            std::string_view byDefault) {
  return {name, Kind::Text, group, nullptr, nullptr, field, nullptr, 0, byDefault};
}
// A side has no place in the Settings record, so there is no accessor: loading and saving apply
// the member pointer to a RECT of their own.
constexpr SettingField Side(std::string_view name, std::int32_t platform::RECT::*side) {
  return {name, Kind::FrameSide, Group::None, nullptr, nullptr, nullptr, side, 0, {}};
}
template <std::string Settings::*field>
std::string& RecordString(Settings& settings) {
  return settings.*field;
}
template <std::vector<std::string> Settings::*field>
std::vector<std::string>& RecordList(Settings& settings) {
  return settings.*field;
}

constexpr SettingField String(std::string_view name, std::string& (*field)(Settings&)) {
  return {name, Kind::String, Group::None, nullptr, nullptr, nullptr, nullptr,
          0,    {},           field,       nullptr, 0,       false};
}
// The stem is completed with a number from 1 when the list is read or written. With everySlot
// true, a list of two texts and a most of 4 also writes slots 3 and 4 as empty texts; with false,
// those slots are not written.
constexpr SettingField TextList(std::string_view stem,
                                std::vector<std::string>& (*field)(Settings&), std::size_t most,
                                bool everySlot) {
  return {stem, Kind::TextList, Group::None, nullptr, nullptr,  nullptr, nullptr, 0,
          {},   nullptr,        field,       most,    everySlot};
}

using platform::LOGFONT;
using platform::RECT;

// The names are the keys of values already stored, so a renamed row no longer finds its old value.
// LoadSettings moves the frame only after counting four side rows, so all four must stay.
constexpr SettingField kFields[] = {
    Number("SaveOnExit", Group::General, RecordNumber<&Settings::SaveOnExit>, 1),
    Number("RestoreOnCompletion", Group::General, RecordNumber<&Settings::RestoreOnCompletion>, 0),
    Number("MinimizeOnUse", Group::General, RecordNumber<&Settings::MinimizeOnUse>, 0),
    Number("SortBy", Group::General, RecordNumber<&Settings::SortBy>, 1),
    Text("Mask#1", Group::Masks, MaskSlot<0>, ""),
    Text("Mask#2", Group::Masks, MaskSlot<1>, ""),
    Text("Mask#3", Group::Masks, MaskSlot<2>, ""),
    Text("Mask#4", Group::Masks, MaskSlot<3>, ""),
    Text("Mask#5", Group::Masks, MaskSlot<4>, ""),
    Text("FontName", Group::Font, FaceName, "Courier New"),
    Number("FontHeight", Group::Font, FontNumber<&LOGFONT::lfHeight>, 14, Kind::Height),
    Number("FontWidth", Group::Font, FontNumber<&LOGFONT::lfWidth>, 0),
    // Weight 1, not the usual normal weight of 400, is the program's long-standing default.
    Number("FontWeight", Group::Font, FontNumber<&LOGFONT::lfWeight>, 1),
    Byte("FontItalic", FontByte<&LOGFONT::lfItalic>, 0),
    Byte("FontUnderline", FontByte<&LOGFONT::lfUnderline>, 0),
    Byte("FontCharSet", FontByte<&LOGFONT::lfCharSet>, 0),
    Byte("FontOutPrecision", FontByte<&LOGFONT::lfOutPrecision>, 2),
    Byte("FontClipPrecision", FontByte<&LOGFONT::lfClipPrecision>, 1),
    Byte("FontQuality", FontByte<&LOGFONT::lfQuality>, 2),
    Byte("FontPitchAndFamily", FontByte<&LOGFONT::lfPitchAndFamily>, 0x12),
    Side("Top", &RECT::top),
    Side("Left", &RECT::left),
    Side("Bottom", &RECT::bottom),
    Side("Right", &RECT::right),
    // Written after the older values, so those keep their order in the file.
    Number("CountHardLinksOnce", Group::General, RecordNumber<&Settings::CountHardLinksOnce>, 1),
    Number("AllocatedSize", Group::General, RecordNumber<&Settings::AllocatedSize>, 0),
    TextList("Path#", RecordList<&Settings::PathHistory>, kPathHistoryMax, false),
    String("LastFolder", RecordString<&Settings::LastFolder>),
    TextList("RecentFile#", RecordList<&Settings::RecentFiles>, kRecentFilesMax, true),
};

}  // namespace

std::span<const SettingField> SettingFields() {
  return kFields;
}

// Overwrites the group's fields whatever they held. It has to run before LoadSettings, which
// leaves a field alone when its value is missing.
void SetDefaults(Settings& settings, SettingGroup group) {
  // The font's fields that are never stored (escapement, orientation, strike-out) are 0.
  if (group == SettingGroup::Font) settings.ReportFont = platform::LOGFONT{};
  for (const SettingField& field : kFields) {
    if (field.group != group) continue;
    switch (field.kind) {
      case Kind::Number:
      // The height goes in with the table's positive sign: 14 stays 14 here, and a load that finds
      // the product key but no stored height turns it into -14.
      case Kind::Height:
        field.number(settings) = field.numberDefault;
        break;
      case Kind::Byte:
        field.byte(settings) = static_cast<std::uint8_t>(field.numberDefault);
        break;
      case Kind::Text: {
        const std::span<char> text = field.text(settings);
        // Clearing the whole field first removes the tail of a longer earlier text and supplies
        // the terminator. "Courier New" copies 11 characters, and the NULs after them remain.
        std::fill(text.begin(), text.end(), '\0');
        std::copy_n(field.textDefault.begin(), std::min(field.textDefault.size(), text.size() - 1),
                    text.begin());
        break;
      }
      // These kinds carry no default, and their rows are in Group::None, so asking for that group
      // changes nothing.
      case Kind::FrameSide:
      case Kind::String:
      case Kind::TextList:
        break;
    }
  }
}

}  // namespace mox
