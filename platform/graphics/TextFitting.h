// Texts fitted to a width by leaving a part out behind an ellipsis, as the platform's text
// drawing does for labels and paths: the end of a text kept after the ellipsis (a mount point
// in the drive list, whose end tells it from the others), and a path compacted in the middle
// (a printed path, whose first and last components show). Widths are measured by the caller,
// in the units and the font it draws with, so a device context and a recording surface with
// fixed metrics fit alike; texts are cut at UTF-8 character starts only.
// Callers: the drive list's drawing and the printed report's and comparison's rows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mox::platform {

// The width of a text as the caller draws it.
using TextWidth = std::function<int(std::string_view)>;

// The whole text when it is at most width wide; else ellipsis followed by the longest end of
// the text for which the whole is (the ellipsis alone when no end fits).
std::string KeepEnd(std::string_view text, int width, const TextWidth& measure,
                    std::string_view ellipsis);

// A path fitted to width, cut in the middle: the whole path when it fits; else its head (up
// to its second '/', as "/home/") and ellipsis in front of the longest end that fits, while the
// head and the ellipsis take at most a third of the width, so the end keeps the rest; beyond
// that, KeepEnd.
std::string CompactPath(std::string_view path, int width, const TextWidth& measure,
                        std::string_view ellipsis = "...");

}  // namespace mox::platform
