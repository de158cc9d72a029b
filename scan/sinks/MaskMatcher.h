// Which of a report's masks occur in a file name: each mask is an exact, case-sensitive
// substring (not a wildcard); an empty mask matches nothing. The walk's listings match every
// file name they stat, an export read back every file name it holds (FileTally.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "scan/sinks/MaskLimits.h"

namespace mox {

// The byte sums of each mask.
using MaskSums = std::array<std::uint64_t, kMaskCount>;

class MaskMatcher {
  static_assert(kMaskCount <= 8, "a file's matches are kept as the bits of one byte");

 public:
  MaskMatcher() = default;
  explicit MaskMatcher(const std::array<std::string, kMaskCount>& masks) : masks_(masks) {
    for (const std::string& mask : masks_) any_ = any_ || !mask.empty();
  }
  bool Any() const { return any_; }
  // Bit k set when mask k occurs in name.
  std::uint8_t Match(std::string_view name) const {
    if (!any_) return 0;
    std::uint8_t bits = 0;
    for (size_t k = 0; k < masks_.size(); ++k)
      if (!masks_[k].empty() && name.find(masks_[k]) != std::string_view::npos)
        bits |= static_cast<std::uint8_t>(1u << k);
    return bits;
  }

 private:
  std::array<std::string, kMaskCount> masks_;
  bool any_ = false;
};

}  // namespace mox
