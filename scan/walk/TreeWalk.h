// A walk of a tree as its consumers see it: the calls of ReportSink.h and FileSink.h, in the
// single-threaded depth-first order, and the totals at the end. ScanDirectory is one; a walk
// whose directories are listed elsewhere (the ranks of an MPI job) is another that hands the
// sinks exactly the same calls, so a command written against TreeWalk writes the same bytes
// with either.
#pragma once

#include <functional>
#include <string>

#include "scan/walk/DirectoryScanner.h"

namespace mox {

// Walks the tree below root (ending in '/') as ScanDirectory does.
using TreeWalk =
    std::function<ScanTotals(const std::string& root, ReportSink& report, const ScanOptions&)>;

}  // namespace mox
