// Help contents and help quit on the platform's help viewer.
#include "output/HelpContents.h"

#include <filesystem>
#include <system_error>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/HelpViewer.h"

namespace mox {

namespace {

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string HelpFilePath(const std::string& programDir) {
  const std::string beside = programDir + "/" + kHelpFileName;
  if (IsFile(beside)) return beside;
  // The build defines the way from the bin folder to the data folder.
  const std::string installed =
      (std::filesystem::path(programDir + "/" MOXTALLY_DATA_DIR_FROM_BINDIR) / kHelpFileName)
          .lexically_normal()
          .string();
  return IsFile(installed) ? installed : beside;
}

void ShowHelpContents(platform::Window* mainWindow, const std::string& programDir) {
  platform::WinHelp(mainWindow, HelpFilePath(programDir), platform::HELP_CONTENTS, 0);
}

void CloseHelp(platform::Window* mainWindow) {
  platform::WinHelp(mainWindow, std::string(), platform::HELP_QUIT, 0);
}

}  // namespace mox
