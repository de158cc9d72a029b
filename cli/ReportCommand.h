// The whole run of moxtally-report, from its arguments to its exit status: the saved analysis of
// a tree or of a report file read as if its tree had been walked, its export in ncdu's format,
// or a comparison (see main.cpp for what each writes). The walk of the tree is given, so that
// the same options, outputs, messages and exit statuses serve every program that walks a tree
// in the engine's order: moxtally-report with the engine's ScanDirectory, moxtally-report-mpi
// with the walk the ranks of an MPI job share.
#pragma once

#include <string>

#include "scan/walk/TreeWalk.h"

namespace mox::cli {

// Returns the exit status: 0 written, 1 a report could not be read or written, the directory
// could not be read or memory ran out, or a directory below it could not be read for a reason
// other than permission (the rest written all the same), 2 a usage error or a file that is not a
// saved report or not one that serves (130, interrupted, ends the process from its signal
// handler). version is the program's, for --version and the export's metadata. A report file
// is read by the calling process alone: walk is not called for it.
int RunReportCommand(int argc, char** argv, const std::string& version, const TreeWalk& walk);

}  // namespace mox::cli
