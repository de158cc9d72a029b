// The comparison of two reports as text, as moxtally-report writes it: where the reports'
// roots differ a line that names them, then one line per changed directory, then an empty line
// and the summary. It is a display for terminals and scripts,
// not a saved report: lines end with LF, so awk, cut and xargs take them as they are, and a
// path is written as the reports write it, any control byte a report from elsewhere holds raw
// written \xHH.
//
//        +3,145,728        1,048,576        4,194,304  /home/user/Downloads/
//           -12,345           12,345                -  /home/user/tmp/
//
// The three numbers are grouped like the report's numbers and right-aligned in their columns
// (15 wide, or as wide as the widest number of the column), "-" where the directory is absent,
// each followed by two blanks; the path is written as the reports write it. The summary gives the
// total change with both totals in the same columns, then the number of new, vanished, grown
// and shrunk directories, and, when only the largest changes are listed, how many of them.
// The lines and their fields are made by ComparisonLines.h, which a window draws from too.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "scan/compare/ReportComparison.h"

namespace mox {

// Hands the text to write in pieces; returns false as soon as a write fails.
bool WriteComparisonText(const ReportComparison& comparison,
                         const std::function<bool(std::string_view)>& write);

// The whole text in memory.
std::string ComparisonText(const ReportComparison& comparison);

}  // namespace mox
