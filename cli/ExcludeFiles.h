// The files of moxtally-report --exclude-from FILE: one shell pattern a line, as du reads
// them (an empty line holds none), added to the patterns of --exclude.
#pragma once

#include <string>

#include "CommandLine.h"

namespace mox::cli {

// Reads the patterns of every file of command.excludeFrom into command.excluded. Returns the
// empty text, or what is wrong: a file that cannot be read, or a line that is no pattern of
// names ("FILE, line 3: ...").
std::string ReadExcludeFiles(CommandLine& command);

}  // namespace mox::cli
