// The file dialogs' folder, Save As's offered name and the recent files; see ReportFilePlaces.h.
#include "app/ReportFilePlaces.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/MainFrame.h"
#include "app/OpenAnalysis.h"
#include "app/SharedState.h"
#include "platform/graphics/TextFitting.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Window.h"
#include "resources/resource.h"
#include "scan/model/TextHelpers.h"

namespace mox {

using namespace platform;

namespace {

namespace fs = std::filesystem;

// A menu entry's path is cut to this many characters.
constexpr int kMenuPathCharacters = 50;

bool IsDirectory(const std::string& path) {
  struct stat st;
  // A symbolic link to a directory passes, since stat follows it; an empty or unreadable path does
  // not.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The command of the recent file at index, and back.
UINT CommandOf(std::size_t index) {
  // Relies on the menu's command numbers being consecutive: index 2 is ID_FILE_MRU_FILE1 + 2. The
  // range test below needs the same.
  return ID_FILE_MRU_FILE1 + static_cast<UINT>(index);
}
bool IsRecentFileCommand(UINT command) {
  return command >= ID_FILE_MRU_FILE1 && command <= ID_FILE_MRU_FILE4;
}

int Characters(std::string_view text) {
  int count = 0;
  // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "é" is
  // 0xC3 0xA9, of which only 0xC3 counts.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string DialogStartFolder() {
  // A remembered folder that has since been removed gives an empty string, not a path that leads
  // nowhere.
  return IsDirectory(g_settings.LastFolder) ? g_settings.LastFolder : std::string();
}

void RememberDialogFolder(const std::string& fileName) {
  std::error_code error;
  // Made absolute first, so a bare "a.txt" remembers the current directory. On an error the old
  // folder stays.
  const fs::path file = fs::absolute(fs::path(fileName), error);
  if (!error && file.has_parent_path()) g_settings.LastFolder = file.parent_path().string();
}

std::string OfferedReportName(std::string_view root, const PrintDate& date) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  // "/srv/data/" has lost its last slash by now and gives "data". "/" is kept by the size test
  // above, leaves nothing after its slash and becomes "root".
  const std::size_t slash = root.rfind('/');
  std::string name(slash == std::string_view::npos ? root : root.substr(slash + 1));
  if (name.empty()) name = "root";
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  // Exactly enough for a four-digit year: 11 characters of date with its dashes, 4 of ".txt" and
  // the terminator.
  char day[16];
  std::snprintf(day, sizeof day, "-%04d-%02d-%02d.txt", date.year, date.month, date.day);
  return name + day;
}

void RememberReportFile(const std::string& fileName) {
  std::error_code error;
  const fs::path file = fs::absolute(fs::path(fileName), error);
  // The normal form drops "." and ".." by text alone, without resolving links. If no absolute path
  // can be made, the name is kept as given.
  RememberRecentFile(g_settings, error ? fileName : file.lexically_normal().string());
  ShowRecentFilesInMainFrame();
}

std::string RecentFileOfCommand(UINT command) {
  if (!IsRecentFileCommand(command)) return {};
  const std::size_t index = command - ID_FILE_MRU_FILE1;
  return index < g_settings.RecentFiles.size() ? g_settings.RecentFiles[index] : std::string();
}

void OpenRecentFile(UINT command) {
  // A copy, because opening the file changes the list that the name comes from.
  const std::string fileName = RecentFileOfCommand(command);
  if (fileName.empty()) return;
  // An entry that failed to open is forgotten, but not when the main window has gone: then the
  // program is ending, which says nothing about the file.
  if (OpenReportFile(fileName) != nullptr || !IsWindow(g_mainWindowHandle)) return;
  ForgetRecentFile(g_settings, fileName);
  ShowRecentFilesInMainFrame();
}

std::string RecentFileMenuText(std::size_t index, const std::string& fileName) {
  // The path is shortened before ampersands are doubled, so the doubling neither uses up the 50
  // characters nor gets cut in half. "/a&b" at index 0 becomes "&1 /a&&b", with 1 as the access
  // key.
  const std::string shown =
      CompactPath(EscapeControlBytes(fileName), kMenuPathCharacters, Characters);
  std::string text = "&" + std::to_string(index + 1) + " ";
  for (char c : shown) {
    if (c == '&') text.push_back('&');
    text.push_back(c);
  }
  return text;
}

void ShowRecentFiles(Menu* fileMenu) {
  if (fileMenu == nullptr) return;
  // What was shown before: the entries, and the separator right above the first of them.
  for (int position = 0; position < fileMenu->GetMenuItemCount(); ++position) {
    if (!IsRecentFileCommand(fileMenu->GetMenuItemID(position))) continue;
    // With the first entry at position 5, the separator at 4 goes first; the entries then move up
    // to 4 one after another, and the loop deletes there until another item arrives.
    fileMenu->DeleteMenu(static_cast<UINT>(position - 1), MF_BYPOSITION);
    while (position - 1 < fileMenu->GetMenuItemCount() &&
           IsRecentFileCommand(fileMenu->GetMenuItemID(position - 1)))
      fileMenu->DeleteMenu(static_cast<UINT>(position - 1), MF_BYPOSITION);
    break;
  }
  const std::vector<std::string>& files = g_settings.RecentFiles;
  if (files.empty()) return;
  // Above the separator before Exit: that separator, then the entries, then it again.
  int exit = 0;
  while (exit < fileMenu->GetMenuItemCount() && fileMenu->GetMenuItemID(exit) != ID_FILE_EXIT)
    ++exit;
  // With Exit at 7 and a separator at 6, insertion starts at 6: the new separator goes there, the
  // entries follow from 7, and the old separator is pushed down to stay above Exit.
  const UINT at =
      static_cast<UINT>(exit > 0 && fileMenu->GetMenuItemID(exit - 1) == 0 ? exit - 1 : exit);
  fileMenu->InsertMenu(at, MF_BYPOSITION | MF_SEPARATOR, 0, "");
  for (std::size_t i = 0; i < files.size() && i < kRecentFilesMax; ++i)
    fileMenu->InsertMenu(at + 1 + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, CommandOf(i),
                         RecentFileMenuText(i, files[i]));
}

void ShowRecentFilesInMainFrame() {
  if (g_mainFrame == nullptr || g_mainFrame->GetMenu() == nullptr) return;
  ShowRecentFiles(g_mainFrame->GetMenu()->GetSubMenu(0));
}

}  // namespace mox
