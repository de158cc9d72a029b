// The order of a report's lines in its display mode, made from the tree of its directories.
//
//   sorted by path (mode 1, and any mode but 2, 3 and 4): the lines in ascending order of their
//       text compared without regard to ASCII letter case (bytes unsigned), texts that differ
//       only in letter case in the order of their bytes: the order of a list sorted by line
//       text, byte for byte, except that a byte total or a file count too wide for its field
//       orders by its value.
//   sorted by size (mode 2): by the byte total, then the file count, as numbers; lines with
//       equal figures in the order of the rest of their text, as above.
//   largest first: the order by size reversed, the largest total (the root's) at the top.
//   unsorted (mode 3): directory and denied lines in the reverse order the walk finished
//       their directories, then the subtree lines in that order.
//   compact (mode 4): one line a directory, in the reverse order the walk finished them.
//
// Text order is found from the tree, never by comparing whole lines: every line of a
// directory begins with its path, so lines of directories in different branches are ordered
// where their paths part, by the two names there. Directories whose names differ only in
// letter case are one branch for that comparison, and their lines are merged; a directory's
// own lines go among the branches below it by comparing what follows its path in its line (the
// padding to column 80, "(", the figures) with the names of the branches. Each name is compared
// with its siblings' once, so ordering costs the number of lines and their names, not their
// depth. (Only a name that spells out a line's figures and beyond could make a branch's lines
// fall on both sides of the line above it; such a branch is ordered by comparing whole lines.)
#pragma once

#include <functional>
#include <vector>

#include "scan/model/ReportLayout.h"
#include "scan/model/ReportModel.h"

namespace mox {

// Asked every few thousand lines while a long ordering runs; true stops it.
using StopRequested = std::function<bool()>;

// Orders the lines of a model the walk finished, for displayMode. False when stop ended it
// (rows is then incomplete). Throws std::bad_alloc when memory runs out.
bool OrderLines(const ReportModel& model, DisplayMode displayMode, std::vector<LineRef>& rows,
                const StopRequested& stop = {});

}  // namespace mox
