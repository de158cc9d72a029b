// Embeds moxtally.res (its path comes from the build as MOXTALLY_RESOURCE_IMAGE) with the
// assembler's .incbin, so the bytes land in read-only data without a generated source file.
#include "resources/EmbeddedResources.h"

// clang-format off
__asm__(
    ".section .rodata\n"
    ".balign 16\n"
    ".hidden mox_resource_image_begin\n"
    ".hidden mox_resource_image_end\n"
    "mox_resource_image_begin:\n"
    ".incbin \"" MOXTALLY_RESOURCE_IMAGE "\"\n"
    "mox_resource_image_end:\n"
    ".byte 0\n"
    ".previous\n");
// clang-format on

extern "C" __attribute__((visibility("hidden"))) const std::uint8_t mox_resource_image_begin[];
extern "C" __attribute__((visibility("hidden"))) const std::uint8_t mox_resource_image_end[];

namespace mox::resources {

std::span<const std::uint8_t> EmbeddedResourceImage() {
  return {mox_resource_image_begin, mox_resource_image_end};
}

}  // namespace mox::resources
