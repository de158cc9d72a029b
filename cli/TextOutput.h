// Where the command writes a text other than the saved analysis (a comparison, the largest
// directories): to FILE of -o, complete or not at all, or to standard output; and what it
// says when that fails.
#pragma once

#include <cstdint>

#include "CommandLine.h"
#include "scan/formats/SavedAnalysis.h"

namespace mox::cli {

// Writes the text produce makes; returns the exit status: 0 written (what the replaced file
// had that could not be kept said), 1 not (the reason said, or the out-of-memory message with
// directories, the directories the run holds).
int WriteCommandText(const CommandLine& command, const TextProducer& produce,
                     std::uint64_t directories);

}  // namespace mox::cli
