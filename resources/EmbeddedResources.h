// Access to the program's compiled resource image (moxtally.res), embedded in the binary at
// build time. Read by platform/resources/ResourceFile (ResourceFile::Program()); nothing else
// should need it.
#pragma once

#include <cstdint>
#include <span>

namespace mox::resources {

// The bytes of the .res file, exactly as the resource compiler wrote them.
std::span<const std::uint8_t> EmbeddedResourceImage();

}  // namespace mox::resources
