// Help contents and help quit on the platform's help viewer.
#include "output/HelpContents.h"

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/HelpViewer.h"

namespace mox {

std::string HelpFilePath(const std::string& programDir) {
  return programDir + "/" + kHelpFileName;
}

void ShowHelpContents(platform::Window* mainWindow, const std::string& programDir) {
  platform::WinHelp(mainWindow, HelpFilePath(programDir), platform::HELP_CONTENTS, 0);
}

void CloseHelp(platform::Window* mainWindow) {
  platform::WinHelp(mainWindow, std::string(), platform::HELP_QUIT, 0);
}

}  // namespace mox
