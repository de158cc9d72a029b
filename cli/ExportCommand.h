// moxtally-report --format ncdu: walks DIR and writes its export in ncdu's JSON format
// (scan/NcduExport.h) while it walks, to standard output or the --output file. The file is
// written like every report: under a temporary name, renamed into place once complete, so an
// interrupt, a full disk or an unreadable DIR leaves no partial file and an old one untouched.
#pragma once

#include <string>

#include "CommandLine.h"
#include "scan/walk/TreeWalk.h"

namespace mox::cli {

// Walks DIR with walk. Returns the exit status: 0 written; 1 DIR could not be read, the export
// could not be written or memory ran out. version is the program's, for the export's metadata.
int RunExport(const CommandLine& command, const std::string& version, const TreeWalk& walk);

}  // namespace mox::cli
