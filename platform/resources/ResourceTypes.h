// The program's compiled resources as plain records: what the resource reader
// (ResourceFile) parses out of the embedded .res file, and what the windowing layer builds
// menus, accelerator tables, dialogs and bitmaps from. Texts are UTF-8 std::strings
// converted from the resource file's UTF-16; numbers keep their resource-file values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace mox::platform {

// A resource is named by a 16-bit ordinal or by a text (case-insensitive, as resource
// names are stored upper-case).
class ResourceId {
 public:
  ResourceId(int ordinal) : value_(static_cast<std::uint16_t>(ordinal)) {}
  ResourceId(const char* name) : value_(std::string(name)) {}
  ResourceId(std::string name) : value_(std::move(name)) {}
  bool IsOrdinal() const { return std::holds_alternative<std::uint16_t>(value_); }
  std::uint16_t Ordinal() const { return std::get<std::uint16_t>(value_); }
  const std::string& Name() const { return std::get<std::string>(value_); }

 private:
  std::variant<std::uint16_t, std::string> value_;
};

// Standard resource type numbers.
enum class ResourceType : std::uint16_t {
  Cursor = 1,
  Bitmap = 2,
  Icon = 3,
  Menu = 4,
  Dialog = 5,
  String = 6,
  Accelerator = 9,
  GroupCursor = 12,
  GroupIcon = 14,
};

// A decoded device-independent bitmap (or icon image): pixels as 0xAARRGGBB, top row
// first. Bitmaps are opaque (alpha 0xFF); an icon's transparent pixels have alpha 0.
struct DibImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // as stored: 1, 4, 8, 24 or 32
  std::vector<std::uint32_t> pixels;
};

// One control of a standard (not extended) dialog template. Coordinates are dialog units.
struct DialogItemTemplate {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint16_t id = 0;
  // Predefined classes given by atom are named "BUTTON", "EDIT", "STATIC", "LISTBOX",
  // "SCROLLBAR" and "COMBOBOX" (atoms 0x80 to 0x85).
  std::string className;
  std::string text;
  std::optional<std::uint16_t> textOrdinal;  // set when the text is a resource ordinal (icons)
  std::vector<std::uint8_t> creationData;
};

struct DialogTemplate {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string menu;         // empty when none
  std::string windowClass;  // empty for the standard dialog class
  std::string caption;
  bool hasFont = false;  // DS_SETFONT
  std::uint16_t pointSize = 0;
  std::string faceName;
  std::vector<DialogItemTemplate> items;
};

// A menu item as a standard menu template holds it: popups carry children and no command.
struct MenuItemTemplate {
  std::uint16_t flags = 0;  // MF_POPUP, MF_GRAYED, MF_SEPARATOR, ... (MF_END is consumed)
  std::uint16_t command = 0;
  std::string text;  // with its '&' mnemonic marks and any "\t" shortcut text
  std::vector<MenuItemTemplate> children;
};
using MenuTemplate = std::vector<MenuItemTemplate>;

struct AcceleratorEntry {
  std::uint8_t flags = 0;  // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
  std::uint16_t key = 0;   // virtual-key code with FVIRTKEY, else a character code
  std::uint16_t command = 0;
};

}  // namespace mox::platform
