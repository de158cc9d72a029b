// The limits of a report's file masks, defined once for the whole program, and the words that
// say them: how many masks a report sums, how many bytes a mask's text may hold and how many a
// mask box of the preferences takes. The walk, the report, the saved file's mask section, the
// settings record, the preferences and file type report dialogs and moxtally-report's options
// and help all size themselves by these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mox {

inline constexpr std::size_t kMaskCount = 5;
// A mask is a text of at most this many bytes (a settings slot holds it with its terminator).
inline constexpr std::size_t kMaxMaskLength = 9;
// A mask box of the preferences takes at most this many bytes (the edit limit counts the
// text's bytes), so what it shows is what OK keeps.
inline constexpr std::size_t kMaskBoxLength = 8;

// Why a mask is refused: "mask '0123456789' is longer than 9 bytes".
inline std::string MaskTooLongText(std::string_view mask) {
  return "mask '" + std::string(mask) + "' is longer than " + std::to_string(kMaxMaskLength) +
         " bytes";
}

// Why a further mask is refused: "at most 5 masks may be given".
inline std::string TooManyMasksText() {
  return "at most " + std::to_string(kMaskCount) + " masks may be given";
}

}  // namespace mox
