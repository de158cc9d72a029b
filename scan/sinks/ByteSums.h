// Sums that never wrap: a sum that would pass the largest 64-bit figure,
// 18,446,744,073,709,551,615, stays at that figure, as du shows "Infinity". Anyone may make
// sparse files of 2^63 - 1 bytes, and two of them would otherwise wrap a directory's sum to a
// small remainder that sorts to the bottom of the report. The walk adds every byte so, and the
// readers and the comparison add their figures so, since whatever the program writes it must
// read back: a figure at the limit is one whose bytes passed it.
#pragma once

#include <cstdint>
#include <limits>

namespace mox {

inline constexpr std::uint64_t kLargestSum = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > kLargestSum - b ? kLargestSum : a + b;
}

constexpr void AddSaturating(std::uint64_t& sum, std::uint64_t value) {
  sum = SaturatingSum(sum, value);
}

}  // namespace mox
