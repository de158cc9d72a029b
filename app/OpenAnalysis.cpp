// Opening a saved report in a report window; see OpenAnalysis.h.
#include "app/OpenAnalysis.h"

#include <sys/stat.h>

#include <memory>

#include "app/InterfaceLock.h"
#include "app/MainFrame.h"
#include "app/ReportFilePlaces.h"
#include "app/ReportFileReading.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "app/SharedState.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/OpenFileDialog.h"

namespace mox {

using namespace platform;

namespace {

// The dialog's file-name field holds this many characters, as Save As's does.
constexpr std::size_t kFileNameField = 250;

}  // namespace

std::string ReportTitle(std::string_view shownRoot, const FileCounting& counting) {
  const std::string difference = counting.Difference();
  return "Report for : " + std::string(shownRoot) +
         (difference.empty() ? "" : " (" + difference + ")");
}

std::string OpenedReportTitle(std::string_view root, const FileCounting& counting,
                              const std::string& fileName) {
  const std::string title = ReportTitle(root, counting);
  // A title that already ends in a space gets no second one: an empty root gives "Report for :
  // (NAME)", while the root "/srv/" gives "Report for : /srv/ (NAME)".
  return title + (title.ends_with(' ') ? "(" : " (") + ShownFileName(fileName) + ")";
}

std::string AskForReportFile(MainFrame* frame, const std::string& title) {
  OpenFileName request;
  request.owner = frame;
  request.filters = {{"All Files (*.*)  ", "*.*"}};
  request.maxFileName = kFileNameField;
  request.title = title;
  request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  request.defaultExtension = "TXT";
  request.initialDir = DialogStartFolder();
  // Cancelling returns before the folder is remembered, so the next dialog starts where this one
  // did.
  if (!GetOpenFileName(request)) return {};
  RememberDialogFolder(request.fileName);
  return request.fileName;
}

ReportWindow* OpenReportFileLocked(const std::string& fileName, HWND driveList) {
  const ReadReportFile read = ReadReportFileLocked(fileName);
  // When the program is ending the interface is left locked and no window is created.
  if (read.quit) return nullptr;
  // Unlocked before the report is tested, so a file that could not be read leaves the interface
  // usable too.
  UnlockInterface(driveList);
  if (!read.report) return nullptr;
  auto* report =
      new ReportWindow(ReportOfFile(read.report), g_settings, g_mainFrame);  // owns itself
  report->SetBaseTitle(OpenedReportTitle(read.report->Root(), read.report->Counting(), fileName));
  // Reached only once the report has been read, so a failed file never enters the recent files
  // here.
  RememberReportFile(fileName);
  if (g_mainFrame != nullptr) g_mainFrame->MDIActivate(report);
  // The focus is set after the activation, which would otherwise move it away from the list.
  if (report->reportList != nullptr) report->reportList->SetFocus();
  return report;
}

ReportWindow* OpenReportFile(const std::string& fileName) {
  // The handle is fetched once and passed along, so the list that was hidden is the one shown
  // again.
  const HWND driveList = DriveListHandle();
  LockInterface(driveList);
  return OpenReportFileLocked(fileName, driveList);
}

void RunOpenAnalysis(MainFrame* frame) {
  const std::string fileName = AskForReportFile(frame, "Open");
  if (!fileName.empty()) OpenReportFile(fileName);
}

bool NamesReportFile(const std::string& name) {
  struct stat st;
  // stat follows symbolic links: a link to a directory counts as a directory, and a broken link as
  // nothing there. Both give false.
  return !name.empty() && stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace mox
