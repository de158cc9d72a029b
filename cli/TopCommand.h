// moxtally-report --top N of a scanned tree: the N directories with the largest subtree totals,
// largest first, with their sizes in a unit people read (--si: powers of 1000) and in bytes
// (LargestDirectories.h), to standard output or a file written as a report is.
#pragma once

#include "CommandLine.h"
#include "scan/model/ReportModel.h"

namespace mox::cli {

// Writes the lines of model; returns the exit status (0 written, 1 not, with the reason said).
int WriteTop(const CommandLine& command, const ReportModel& model);

}  // namespace mox::cli
