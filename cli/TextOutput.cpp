// The command's text output; see TextOutput.h.
#include "TextOutput.h"

#include <unistd.h>

#include "OutOfMemory.h"
#include "SaveMessages.h"

namespace mox::cli {

// Saves the produced text to the -o file or to standard output, then turns the save's result into
// messages and the exit status.
int WriteCommandText(const CommandLine& command, const TextProducer& produce,
                     std::uint64_t directories) {
  const SaveResult saved = command.outputFile
                               ? SaveTextToFile(*command.outputFile, produce)
                               : SaveTextToDescriptor(STDOUT_FILENO, "standard output", produce);
  // Tested before SaySaved, which does not report exhausted memory.
  if (saved.outOfMemory) return OutOfMemory(directories);
  return SaySaved(saved);
}

}  // namespace mox::cli
