// The command's text output; see TextOutput.h.
#include "TextOutput.h"

#include <unistd.h>

#include <cstdio>

#include "OutOfMemory.h"

namespace mox::cli {

int WriteCommandText(const CommandLine& command, const TextProducer& produce,
                     std::uint64_t directories) {
  const SaveResult saved = command.outputFile
                               ? SaveTextToFile(*command.outputFile, produce)
                               : SaveTextToDescriptor(STDOUT_FILENO, "standard output", produce);
  if (saved.outOfMemory) return OutOfMemory(directories);
  if (!saved.ok) {
    std::fprintf(stderr, "moxtally-report: %s\n", saved.error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace mox::cli
