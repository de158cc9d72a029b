// Reader of compiled resource files (.res): the entry walk and the parsers of the standard
// dialog, menu, accelerator, string-table, bitmap and icon formats. Every read goes through
// ByteReader, which checks bounds and turns any overrun into a failed parse.
#include "platform/resources/ResourceFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/resources/WinStyles.h"
#include "resources/EmbeddedResources.h"

namespace mox::platform {
namespace {

// Little-endian reads over a byte span. A read past the end marks the reader failed and
// returns 0; callers test ok() once at the end of a structure.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data, std::size_t pos = 0)
      : data_(data), pos_(pos), ok_(pos <= data.size()) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }

  bool Has(std::size_t count) const { return ok_ && data_.size() - pos_ >= count; }

  std::uint8_t U8() {
    if (!Has(1)) return Fail();
    return data_[pos_++];
  }
  std::uint16_t U16() {
    if (!Has(2)) return Fail();
    std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Has(4)) return Fail();
    std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) |
                      (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                      (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                      (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  void Skip(std::size_t count) {
    if (!Has(count)) {
      Fail();
      return;
    }
    pos_ += count;
  }
  // Aligns to a multiple of 4 counted from the start of the span.
  void AlignTo4() {
    std::size_t aligned = (pos_ + 3) & ~static_cast<std::size_t>(3);
    if (aligned > data_.size()) {
      // Padding at the very end of a resource may be cut off; only a read after it fails.
      pos_ = data_.size();
      return;
    }
    pos_ = aligned;
  }
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    if (!Has(count)) {
      Fail();
      return {};
    }
    auto bytes = data_.subspan(pos_, count);
    pos_ += count;
    return bytes;
  }

  // A zero-terminated UTF-16 string, as UTF-8.
  std::string Utf16z();
  // A zero-terminated UTF-16 string, or 0xFFFF followed by an ordinal.
  void StringOrOrdinal(std::string& text, std::optional<std::uint16_t>& ordinal) {
    text.clear();
    ordinal.reset();
    if (!Has(2)) {
      Fail();
      return;
    }
    if (data_[pos_] == 0xFF && data_[pos_ + 1] == 0xFF) {
      pos_ += 2;
      ordinal = U16();
      return;
    }
    text = Utf16z();
  }

 private:
  std::uint8_t Fail() {
    ok_ = false;
    pos_ = data_.size();
    return 0;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_;
  bool ok_;
};

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Converts UTF-16 code units to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::string ByteReader::Utf16z() {
  std::vector<std::uint16_t> units;
  for (;;) {
    std::uint16_t u = U16();
    if (!ok_ || u == 0) break;
    units.push_back(u);
  }
  return Utf16ToUtf8(units);
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string OrdinalText(std::uint16_t ordinal) {
  return "#" + std::to_string(ordinal);
}

std::string PredefinedClassName(std::uint16_t atom) {
  static const char* const kNames[] = {"BUTTON",  "EDIT",      "STATIC",
                                       "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  if (atom >= 0x80 && atom <= 0x85) return kNames[atom - 0x80];
  return OrdinalText(atom);
}

// Reads one level of a menu template into `items`; returns false on damage.
bool ReadMenuLevel(ByteReader& in, MenuTemplate& items, int depth) {
  // Real menus nest two or three levels; a deep chain is a damaged or hostile template.
  constexpr int kMaxDepth = 16;
  if (depth > kMaxDepth) return false;
  for (;;) {
    MenuItemTemplate item;
    std::uint16_t flags = in.U16();
    if (!(flags & MF_POPUP)) item.command = in.U16();
    item.text = in.Utf16z();
    if (!in.ok()) return false;
    item.flags = static_cast<std::uint16_t>(flags & ~MF_END);
    // The compiler writes a separator as an item with no text, no command and no flags;
    // the platform's menu loader treats it as MF_SEPARATOR, so the record says so.
    if (!(flags & (MF_POPUP | MF_SEPARATOR)) && item.command == 0 && item.text.empty()) {
      item.flags |= MF_SEPARATOR;
    }
    if (flags & MF_POPUP) {
      if (!ReadMenuLevel(in, item.children, depth + 1)) return false;
    }
    items.push_back(std::move(item));
    if (flags & MF_END) return true;
  }
}

bool SameName(const std::string& a, const std::string& b) {
  return UpperAscii(a) == UpperAscii(b);
}

}  // namespace

std::optional<ResourceFile> ResourceFile::FromImage(std::span<const std::uint8_t> image) {
  ResourceFile file;
  file.image_.assign(image.begin(), image.end());
  std::span<const std::uint8_t> bytes(file.image_);

  // A .res file starts with an empty 32-byte entry: no data, type and name ordinal 0.
  static const std::uint8_t kEmptyEntryStart[16] = {0,    0,    0, 0, 0x20, 0,    0, 0,
                                                    0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  if (bytes.size() < 32 || std::memcmp(bytes.data(), kEmptyEntryStart, 16) != 0) {
    return std::nullopt;
  }

  std::size_t pos = 32;
  while (pos < bytes.size()) {
    // Padding zeros may follow the last entry; any other short tail is a cut-off entry.
    if (bytes.size() - pos < 8) {
      bool padding = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end(),
                                 [](std::uint8_t b) { return b == 0; });
      if (!padding) return std::nullopt;
      break;
    }
    ByteReader in(bytes, pos);
    std::uint32_t dataSize = in.U32();
    std::uint32_t headerSize = in.U32();
    if (!in.ok() || headerSize < 16 + 16 || headerSize > bytes.size() - pos) return std::nullopt;
    // The header is read only within its own declared size.
    ByteReader header(bytes.subspan(pos, headerSize), 8);
    Entry entry;
    header.StringOrOrdinal(entry.typeName, entry.typeOrdinal);
    header.StringOrOrdinal(entry.name, entry.nameOrdinal);
    header.AlignTo4();
    header.U32();  // data version
    entry.memoryFlags = header.U16();
    entry.languageId = header.U16();
    header.U32();  // version
    header.U32();  // characteristics
    if (!header.ok()) return std::nullopt;
    entry.typeName = UpperAscii(entry.typeName);
    entry.name = UpperAscii(entry.name);
    std::size_t dataStart = pos + headerSize;
    if (dataSize > bytes.size() - dataStart) return std::nullopt;
    entry.dataOffset = dataStart;
    entry.dataSize = dataSize;
    file.entries_.push_back(std::move(entry));
    std::size_t next = dataStart + dataSize;
    next = (next + 3) & ~static_cast<std::size_t>(3);
    pos = std::min(next, bytes.size());
  }
  return file;
}

const ResourceFile& ResourceFile::Program() {
  static const ResourceFile program = [] {
    auto parsed = FromImage(mox::resources::EmbeddedResourceImage());
    if (parsed) return std::move(*parsed);
    // Only a broken build gets here; the program then runs without its resources.
    std::fputs("moxtally: the embedded resource image is damaged\n", stderr);
    return ResourceFile();
  }();
  return program;
}

std::optional<std::span<const std::uint8_t>> ResourceFile::Raw(ResourceType type,
                                                               const ResourceId& id) const {
  auto typeNumber = static_cast<std::uint16_t>(type);
  for (const Entry& entry : entries_) {
    if (entry.typeOrdinal != typeNumber) continue;
    bool match = id.IsOrdinal() ? entry.nameOrdinal == id.Ordinal()
                                : (!entry.nameOrdinal && SameName(entry.name, id.Name()));
    if (match)
      return std::span<const std::uint8_t>(image_).subspan(entry.dataOffset, entry.dataSize);
  }
  return std::nullopt;
}

std::optional<DialogTemplate> ResourceFile::Dialog(const ResourceId& id) const {
  auto data = Raw(ResourceType::Dialog, id);
  if (!data) return std::nullopt;
  return ParseDialog(*data);
}

std::optional<MenuTemplate> ResourceFile::Menu(const ResourceId& id) const {
  auto data = Raw(ResourceType::Menu, id);
  if (!data) return std::nullopt;
  return ParseMenu(*data);
}

std::optional<std::vector<AcceleratorEntry>> ResourceFile::Accelerators(
    const ResourceId& id) const {
  auto data = Raw(ResourceType::Accelerator, id);
  if (!data) return std::nullopt;
  return ParseAccelerators(*data);
}

std::optional<std::string> ResourceFile::String(std::uint16_t id) const {
  auto block = Raw(ResourceType::String, static_cast<int>(id / 16 + 1));
  if (!block) return std::nullopt;
  ByteReader in(*block);
  for (int index = 0; index < 16; ++index) {
    std::uint16_t length = in.U16();
    std::vector<std::uint16_t> units(length);
    for (auto& unit : units) unit = in.U16();
    if (!in.ok()) return std::nullopt;
    if (index == id % 16) {
      if (length == 0) return std::nullopt;
      return Utf16ToUtf8(units);
    }
  }
  return std::nullopt;
}

std::optional<DibImage> ResourceFile::Bitmap(const ResourceId& id) const {
  auto data = Raw(ResourceType::Bitmap, id);
  if (!data) return std::nullopt;
  return ParseDib(*data);
}

std::optional<DibImage> ResourceFile::Icon(const ResourceId& id) const {
  auto group = Raw(ResourceType::GroupIcon, id);
  if (!group) return std::nullopt;
  ByteReader in(*group);
  in.U16();  // reserved
  std::uint16_t kind = in.U16();
  std::uint16_t count = in.U16();
  if (!in.ok() || kind != 1 || count == 0) return std::nullopt;
  std::optional<std::uint16_t> chosen;
  int chosenBits = -1;
  for (int i = 0; i < count; ++i) {
    std::uint8_t width = in.U8();
    std::uint8_t height = in.U8();
    in.Skip(4);  // colour count, reserved, planes
    std::uint16_t bits = in.U16();
    in.U32();  // bytes in resource
    std::uint16_t imageId = in.U16();
    if (!in.ok()) return std::nullopt;
    if (!chosen) chosen = imageId;
    if (width == 32 && height == 32 && bits > chosenBits) {
      chosen = imageId;
      chosenBits = bits;
    }
  }
  auto image = Raw(ResourceType::Icon, static_cast<int>(*chosen));
  if (!image) return std::nullopt;
  return ParseDib(*image, true);
}

std::optional<DialogTemplate> ResourceFile::ParseDialog(std::span<const std::uint8_t> data) {
  ByteReader in(data);
  DialogTemplate dialog;
  dialog.style = in.U32();
  dialog.exStyle = in.U32();
  std::uint16_t itemCount = in.U16();
  dialog.x = in.I16();
  dialog.y = in.I16();
  dialog.cx = in.I16();
  dialog.cy = in.I16();
  // An extended template starts with the words 1, 0xFFFF; this reader handles only the
  // standard form the program's resources use.
  if (!in.ok() || (dialog.style & 0xFFFF0000u) == 0xFFFF0000u) return std::nullopt;
  std::optional<std::uint16_t> ordinal;
  in.StringOrOrdinal(dialog.menu, ordinal);
  if (ordinal) dialog.menu = std::to_string(*ordinal);
  in.StringOrOrdinal(dialog.windowClass, ordinal);
  if (ordinal) dialog.windowClass = OrdinalText(*ordinal);
  dialog.caption = in.Utf16z();
  if (dialog.style & DS_SETFONT) {
    dialog.hasFont = true;
    dialog.pointSize = in.U16();
    dialog.faceName = in.Utf16z();
  }
  if (!in.ok()) return std::nullopt;
  // Each item needs at least 24 bytes; a count beyond what the data can hold is damage.
  if (itemCount > data.size() / 24 + 1) return std::nullopt;
  dialog.items.reserve(itemCount);
  for (int i = 0; i < itemCount; ++i) {
    in.AlignTo4();
    DialogItemTemplate item;
    item.style = in.U32();
    item.exStyle = in.U32();
    item.x = in.I16();
    item.y = in.I16();
    item.cx = in.I16();
    item.cy = in.I16();
    item.id = in.U16();
    std::optional<std::uint16_t> classAtom;
    in.StringOrOrdinal(item.className, classAtom);
    if (classAtom) item.className = PredefinedClassName(*classAtom);
    in.StringOrOrdinal(item.text, item.textOrdinal);
    // The word that follows counts the creation-data bytes after it.
    std::uint16_t extra = in.U16();
    auto creation = in.Bytes(extra);
    item.creationData.assign(creation.begin(), creation.end());
    if (!in.ok()) return std::nullopt;
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

std::optional<MenuTemplate> ResourceFile::ParseMenu(std::span<const std::uint8_t> data) {
  ByteReader in(data);
  std::uint16_t version = in.U16();
  std::uint16_t headerSize = in.U16();
  if (!in.ok() || version != 0) return std::nullopt;
  in.Skip(headerSize);
  MenuTemplate menu;
  if (!ReadMenuLevel(in, menu, 0)) return std::nullopt;
  return menu;
}

std::optional<std::vector<AcceleratorEntry>> ResourceFile::ParseAccelerators(
    std::span<const std::uint8_t> data) {
  // Each entry is 8 bytes: flags, key, command, padding; 0x80 in the flags marks the last.
  constexpr std::uint16_t kLastEntry = 0x80;
  ByteReader in(data);
  std::vector<AcceleratorEntry> table;
  while (in.Has(8)) {
    std::uint16_t flags = in.U16();
    AcceleratorEntry entry;
    entry.flags = static_cast<std::uint8_t>(flags & 0x7F);
    entry.key = in.U16();
    entry.command = in.U16();
    in.U16();
    table.push_back(entry);
    if (flags & kLastEntry) return table;
  }
  // A table whose end mark is missing is damaged.
  return std::nullopt;
}

std::optional<DibImage> ResourceFile::ParseDib(std::span<const std::uint8_t> data,
                                               bool isIconImage) {
  constexpr std::uint32_t kBiRgb = 0;
  constexpr std::int64_t kMaxSide = 16384;
  ByteReader in(data);
  std::uint32_t headerSize = in.U32();
  std::int32_t width = in.I32();
  std::int32_t height = in.I32();
  std::uint16_t planes = in.U16();
  std::uint16_t bits = in.U16();
  std::uint32_t compression = in.U32();
  in.Skip(12);  // image size, pixels per metre
  std::uint32_t coloursUsed = in.U32();
  in.U32();  // important colours
  if (!in.ok() || headerSize < 40 || headerSize > data.size() || planes != 1) return std::nullopt;
  if (compression != kBiRgb) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  bool topDown = height < 0;
  std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  if (isIconImage) {
    // The height of an icon image counts the colour bits and the mask.
    if (topDown || rows % 2 != 0) return std::nullopt;
    rows /= 2;
  }
  if (width <= 0 || rows <= 0 || width > kMaxSide || rows > kMaxSide) return std::nullopt;

  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    std::uint32_t entries = coloursUsed ? coloursUsed : (1u << bits);
    if (entries > 256) return std::nullopt;
    ByteReader colours(data, headerSize);
    for (std::uint32_t i = 0; i < entries; ++i) {
      std::uint8_t b = colours.U8(), g = colours.U8(), r = colours.U8();
      colours.U8();
      palette.push_back(0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
    }
    if (!colours.ok()) return std::nullopt;
  }

  std::size_t pixelStart = headerSize + palette.size() * 4;
  std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  std::size_t needed = stride * static_cast<std::size_t>(rows);
  if (isIconImage) needed += maskStride * static_cast<std::size_t>(rows);
  if (pixelStart > data.size() || data.size() - pixelStart < needed) return std::nullopt;

  DibImage image;
  image.width = width;
  image.height = static_cast<int>(rows);
  image.bitsPerPixel = bits;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
  bool anyAlpha = false;
  for (std::int64_t row = 0; row < rows; ++row) {
    std::int64_t y = topDown ? row : rows - 1 - row;
    const std::uint8_t* src = data.data() + pixelStart + stride * static_cast<std::size_t>(row);
    std::uint32_t* dst = image.pixels.data() + static_cast<std::size_t>(y) * width;
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0xFF000000u;
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          std::size_t bit = static_cast<std::size_t>(x) * bits;
          unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
          // An index past the palette shows black rather than reading beyond it.
          pixel = index < palette.size() ? palette[index] : 0xFF000000u;
          break;
        }
        case 24: {
          const std::uint8_t* p = src + static_cast<std::size_t>(x) * 3;
          pixel = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
          break;
        }
        case 32: {
          const std::uint8_t* p = src + static_cast<std::size_t>(x) * 4;
          std::uint32_t alpha = isIconImage ? p[3] : 0xFF;
          if (isIconImage && p[3] != 0) anyAlpha = true;
          pixel = (alpha << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
          break;
        }
      }
      dst[x] = pixel;
    }
  }
  if (isIconImage && !anyAlpha) {
    // Without an alpha channel the AND mask says which pixels are transparent.
    std::size_t maskStart = pixelStart + stride * static_cast<std::size_t>(rows);
    for (std::int64_t row = 0; row < rows; ++row) {
      std::int64_t y = rows - 1 - row;
      const std::uint8_t* mask =
          data.data() + maskStart + maskStride * static_cast<std::size_t>(row);
      std::uint32_t* dst = image.pixels.data() + static_cast<std::size_t>(y) * width;
      for (std::int32_t x = 0; x < width; ++x) {
        bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
        dst[x] = transparent ? (dst[x] & 0x00FFFFFFu) : (dst[x] | 0xFF000000u);
      }
    }
  }
  return image;
}

}  // namespace mox::platform
