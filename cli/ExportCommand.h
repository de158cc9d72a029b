// moxtally-report --format ncdu: walks DIR and writes its export in ncdu's JSON format
// (scan/formats/NcduExport.h) while it walks, or reads an export FILE and writes it again
// while it reads (as ncdu -f FILE -o does), to standard output or the --output file. The file
// is written like every report: under a temporary name, renamed into place once complete, so
// an interrupt, a full disk, an unreadable DIR or a damaged FILE leaves no partial file and an
// old one untouched. (To standard output, what came before the damage is written.) A saved
// report holds no files, so it is refused.
#pragma once

#include <string>

#include "CommandLine.h"
#include "scan/walk/TreeWalk.h"

namespace mox::cli {

// Walks DIR with walk, or reads FILE. Returns the exit status: 0 written; 1 DIR or FILE could not
// be read, a directory below DIR could not be read for a reason other than permission (the rest
// written all the same), the export could not be written or memory ran out; 2 FILE is not an
// export. version is the program's, for the export's metadata.
int RunExport(const CommandLine& command, const std::string& version, const TreeWalk& walk);

}  // namespace mox::cli
