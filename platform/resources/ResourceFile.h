// Reader of a compiled resource file (.res): the program's menus, accelerator tables,
// dialog templates, string table, bitmaps and icon. The windowing and dialog layers call
// it to build what they show; ResourceFile::Program() reads the image that the build
// compiles from resources/moxtally.rc and embeds in the binary. Plain C++, no Qt.
//
// Every read is bounds-checked: a damaged image or a damaged resource gives an empty
// result (std::nullopt), never a read outside the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/ResourceTypes.h"

namespace mox::platform {

class ResourceFile {
 public:
  // One entry of the image. A type or name is either an ordinal or an (upper-case) text.
  struct Entry {
    std::optional<std::uint16_t> typeOrdinal;
    std::string typeName;
    std::optional<std::uint16_t> nameOrdinal;
    std::string name;
    std::uint16_t languageId = 0;
    std::uint16_t memoryFlags = 0;
    std::size_t dataOffset = 0;  // into the image
    std::size_t dataSize = 0;
  };

  // An empty file: every lookup fails.
  ResourceFile() = default;

  // Parses a whole .res image (the bytes are copied). Returns std::nullopt when the image is
  // not a resource file or any entry's header or data lies outside it.
  static std::optional<ResourceFile> FromImage(std::span<const std::uint8_t> image);

  // The program's own resources, parsed once from the embedded image.
  static const ResourceFile& Program();

  const std::vector<Entry>& Entries() const { return entries_; }

  // The data bytes of a resource, first language found, valid as long as this object.
  // Names compare case-insensitively.
  std::optional<std::span<const std::uint8_t>> Raw(ResourceType type, const ResourceId& id) const;

  std::optional<DialogTemplate> Dialog(const ResourceId& id) const;
  std::optional<MenuTemplate> Menu(const ResourceId& id) const;
  std::optional<std::vector<AcceleratorEntry>> Accelerators(const ResourceId& id) const;
  // Text number id of the string table, UTF-8. std::nullopt when the table has no such text
  // (an empty slot counts as absent, as the platform's string loader treats it).
  std::optional<std::string> String(std::uint16_t id) const;
  std::optional<DibImage> Bitmap(const ResourceId& id) const;
  // The 32x32 image of a group icon (the first image when it has no 32x32 one), with the
  // AND mask turned into alpha 0.
  std::optional<DibImage> Icon(const ResourceId& id) const;

  // The parsers behind the lookups, for data that comes from elsewhere.
  static std::optional<DialogTemplate> ParseDialog(std::span<const std::uint8_t> data);
  static std::optional<MenuTemplate> ParseMenu(std::span<const std::uint8_t> data);
  static std::optional<std::vector<AcceleratorEntry>> ParseAccelerators(
      std::span<const std::uint8_t> data);
  // A BITMAPINFOHEADER device-independent bitmap (as stored in a bitmap resource, without
  // the file header). With isIconImage the height counts XOR and AND mask together and the
  // AND mask that follows the colour bits gives the transparent pixels.
  static std::optional<DibImage> ParseDib(std::span<const std::uint8_t> data,
                                          bool isIconImage = false);

 private:
  std::vector<std::uint8_t> image_;
  std::vector<Entry> entries_;
};

}  // namespace mox::platform
