// Start-up and exit of the desktop program, step by step in their order.
#include "app/ScanApp.h"

#include <cstdio>

#include "app/DesktopCommandLine.h"
#include "app/MainFrame.h"
#include "app/ReportFilePlaces.h"
#include "app/SharedState.h"
#include "platform/dialogs/Ctl3d.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/ResourceFile.h"
#include "resources/resource.h"
#include "settings/SettingsStore.h"
#include "settings/TabKeyHook.h"
#include "widgets/BubbleHelp.h"
#include "widgets/ButtonBar.h"
#include "widgets/MessageBar.h"

namespace mox {

using namespace platform;

namespace {

struct BarButtonSpec {
  int command;
  int x;
  const char* bitmap;
  const char* bubbleText;
};
constexpr BarButtonSpec kBarButtons[] = {
    {ID_FILE_PRINT, 86, "PRINTICON", "Print Report"},
    {ID_HELP_CONTENTS, 182, "HELPICON", "MoxTALLY Online Help"},
    {ID_FILE_EXIT, 220, "EXITICON", "Exit MoxTALLY"},
    {ID_OPTIONS_PREFERENCES, 10, "OPTICON", "Preferences"},
    {ID_OPTIONS_FILE_TYPE_REPORT, 48, "EYEICON", "Display File Type Report"},
    {ID_FILE_SAVE_ANALYSIS, 124, "DISKETTE", "Save Report"},
};

void LoadPicture(Bitmap& bitmap, const char* name) {
  if (auto dib = ResourceFile::Program().Bitmap(ResourceId(name))) bitmap.LoadFromDib(*dib);
}

}  // namespace

ScanApp::ScanApp(std::string mountTable)
    : Application("MoxTALLY"), mountTable_(std::move(mountTable)) {}

bool ScanApp::InitInstance() {
  // The command line first: a usage error ends the program before anything is made.
  const DesktopCommandLine line = ParseDesktopCommandLine(Arguments());
  if (!line.error.empty()) {
    ReportUsageError(line.error);
    usageError_ = true;
    return false;
  }

  // 1. The general settings' defaults.
  g_settings = Settings{};
  SetGeneralDefaults(g_settings);

  // 2. The program's directory, where the help file lives.
  g_programDir = RunningProgramDirectory();

  // 3. The 3D look. Registration cannot fail here, and the warning about an old platform
  // version never applies; automatic 3D drawing of dialogs is switched on in every case.
  InstallClassicLook();
  Ctl3d::Register(this);
  Ctl3d::AutoSubclass(this);

  // 4. No shared text buffer: the text helpers return their own strings.

  // 5. The tab-key hook and the tab-title window class.
  InstallTabKeyHook();

  // 6. The pictures of the drive list and the report lines.
  LoadPicture(g_driveBitmap, "DRIVE");
  LoadPicture(g_folderBitmap, "SINGLEFOLDER");
  LoadPicture(g_openFolderBitmap, "OPENFOLDER");

  // 7. The two fixed fonts.
  g_fixedFont.CreateFont(16, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 0x31, "Courier New");
  g_driveFont.CreateFont(24, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 2, 0x12, "Times New Roman");

  // 8, 9. The default report font and empty masks.
  SetReportFontDefaults(g_settings);
  ClearMasks(g_settings);

  // 10. The main frame, with its message bar and drive window.
  auto* frame = new MainFrame(mountTable_);
  SetMainWindow(frame);

  // 11. The stored settings; a stored position moves the frame before it is seen. The File
  // menu lists the report files opened or saved last.
  LoadSettings(g_settings, frame);
  ShowRecentFilesInMainFrame();

  // 12. Show the frame and paint it at once.
  frame->ShowWindow(CmdShow());
  frame->UpdateWindow();

  // 13. The bubble help's window class.
  RegisterBubbleClass();

  // 14. The button bar with its six buttons, added in this order; from left to right they
  // read preferences, file type report, print, save, then after a wider gap help and exit.
  g_buttonBar = new ButtonBar(frame, MainFrame::kButtonBarHeight);
  if (IsWindow(g_buttonBar->Handle())) {
    for (const BarButtonSpec& b : kBarButtons)
      g_buttonBar->AddButton("Button", b.command, b.x, 3, 34, 28, b.bitmap, b.bitmap, "Y", "Y",
                             b.bubbleText);
  }

  // 15. The start-up line.
  if (g_messageBar != nullptr) g_messageBar->SetPaneText(1, LoadResString(IDS_STARTUP_TEXT));

  // The directories, saved reports and comparisons of the command line, each once the
  // message loop runs.
  frame->RunAtStartUp(line.items);

  // A logout, a kill or Ctrl+C in the terminal ends the program through the frame's close,
  // as Exit does, so the settings are saved when SaveOnExit asks for it.
  CloseMainWindowOnTerminationSignals();
  return true;
}

void ScanApp::DisplayUnavailable(const std::string& reason) {
  std::fprintf(stderr, "moxtally: cannot open the display (%s)\n", reason.c_str());
}

int ReportUsageError(const std::string& error) {
  std::fprintf(stderr, "moxtally: %s\nTry 'moxtally --help' for more information.\n",
               error.c_str());
  return 2;
}

int ScanApp::ExitInstance() {
  // A usage error made nothing that needs releasing.
  if (usageError_) return 2;
  // 1. No shared text buffer to free.
  // 2. The tab-key hook.
  RemoveTabKeyHook();
  // 3. The pictures.
  g_driveBitmap.DeleteObject();
  g_openFolderBitmap.DeleteObject();
  g_folderBitmap.DeleteObject();
  // The fonts go with the shared state; deleting them here keeps them from outliving the
  // platform's font machinery.
  g_driveFont.DeleteObject();
  g_fixedFont.DeleteObject();
  // 4. The 3D look.
  Ctl3d::Unregister(this);
  // 5. The framework's own exit processing.
  return Application::ExitInstance();
}

}  // namespace mox
