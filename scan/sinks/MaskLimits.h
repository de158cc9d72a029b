// The limits of a report's file masks, defined once for the whole program: how many masks a
// report sums and how many bytes a mask's text may hold. The walk, the report, the saved file's
// mask section, the settings record, the preferences and file type report dialogs and
// moxtally-report's options all size themselves by these.
#pragma once

#include <cstddef>

namespace mox {

inline constexpr std::size_t kMaskCount = 5;
// A mask is a text of at most this many bytes (a settings slot holds it with its terminator).
inline constexpr std::size_t kMaxMaskLength = 9;

}  // namespace mox
