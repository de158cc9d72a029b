// Dialog templates as a resource compiler stores them, for the page tests: the bytes of a
// standard template (header, items with class atoms or names, 16-bit texts, 4-byte
// alignment) and a resource image holding such templates under names of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/ResourceFile.h"
#include "platform/resources/WinStyles.h"

namespace mox::settings_test {

struct RawItem {
  std::uint16_t classAtom = 0x80;  // 0x80 button, 0x81 edit, 0x82 static; 0 for className
  std::string className;
  std::string text;
  std::uint32_t style = 0;  // WS_CHILD | WS_VISIBLE are added
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint16_t id = 0;
};

class RawWriter {
 public:
  std::vector<std::uint8_t> bytes;
  void U16(unsigned v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Text(const std::string& ascii) {
    for (char c : ascii) U16(static_cast<unsigned char>(c));
    U16(0);
  }
  void Align() {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
  }
};

// A page template: WS_POPUP | WS_VISIBLE | DS_SETFONT with the given font, a caption, and the
// items in order.
inline std::vector<std::uint8_t> RawDialogTemplate(const std::vector<RawItem>& items,
                                                   const std::string& face = "MS Sans Serif",
                                                   unsigned pointSize = 8) {
  RawWriter w;
  w.U32(WS_POPUP | WS_VISIBLE | DS_SETFONT);
  w.U32(0);
  w.U16(static_cast<unsigned>(items.size()));
  for (int v : {0, 0, 194, 111}) w.U16(static_cast<unsigned>(v));
  w.U16(0);        // no menu
  w.U16(0);        // the standard dialog class
  w.Text("Page");  // caption (has no effect)
  w.U16(pointSize);
  w.Text(face);
  for (const RawItem& item : items) {
    w.Align();
    w.U32(WS_CHILD | WS_VISIBLE | item.style);
    w.U32(0);
    for (int v : {item.x, item.y, item.cx, item.cy}) w.U16(static_cast<unsigned>(v) & 0xFFFF);
    w.U16(item.id);
    if (item.classAtom != 0) {
      w.U16(0xFFFF);
      w.U16(item.classAtom);
    } else {
      w.Text(item.className);
    }
    w.Text(item.text);
    w.U16(0);  // no creation data
  }
  return w.bytes;
}

// A resource image with one dialog template per (name, bytes).
inline platform::ResourceFile ResourcesWithDialogs(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& dialogs) {
  RawWriter w;
  for (unsigned v : {0u, 0x20u}) w.U32(v);
  for (unsigned v : {0xFFFFu, 0u, 0xFFFFu, 0u}) w.U16(v);
  for (int i = 0; i < 4; ++i) w.U32(0);
  for (const auto& [name, data] : dialogs) {
    RawWriter header;
    header.U16(0xFFFF);
    header.U16(5);  // dialog
    header.Text(name);
    header.Align();
    header.U32(0);       // data version
    header.U16(0x1030);  // memory flags
    header.U16(0x0409);  // language
    header.U32(0);       // version
    header.U32(0);       // characteristics
    w.U32(static_cast<std::uint32_t>(data.size()));
    w.U32(static_cast<std::uint32_t>(header.bytes.size() + 8));
    w.bytes.insert(w.bytes.end(), header.bytes.begin(), header.bytes.end());
    w.bytes.insert(w.bytes.end(), data.begin(), data.end());
    w.Align();
  }
  std::optional<platform::ResourceFile> file = platform::ResourceFile::FromImage(w.bytes);
  return file ? std::move(*file) : platform::ResourceFile();
}

}  // namespace mox::settings_test
