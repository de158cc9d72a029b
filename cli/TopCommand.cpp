// The command's largest directories; see TopCommand.h.
#include "TopCommand.h"

#include <new>

#include "OutOfMemory.h"
#include "TextOutput.h"
#include "scan/model/LargestDirectories.h"

namespace mox::cli {

// Picks the largest directories into a list, then has WriteCommandText save their lines;
// command.top must hold a value.
int WriteTop(const CommandLine& command, const ReportModel& model) {
  std::vector<LargeDirectory> largest;
  try {
    largest = LargestDirectories(model, *command.top);
  } catch (const std::bad_alloc&) {
    // Covers the picking alone: memory exhausted during the save is reported by WriteCommandText.
    return OutOfMemory(model.Size());
  }
  return WriteCommandText(
      command,
      [&](const std::function<bool(std::string_view)>& write) {
        return WriteLargestDirectories(largest, command.si, write);
      },
      model.Size());
}

}  // namespace mox::cli
