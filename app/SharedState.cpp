// The shared state's storage, the string-table loader and the program directory.
#include "app/SharedState.h"

#include <filesystem>
#include <system_error>

#include "platform/resources/ResourceFile.h"

namespace mox {

// Defines the program-wide variables, null or default-built until other code fills them, and turns
// string-table numbers and program paths into text.
MainFrame* g_mainFrame = nullptr;
platform::HWND g_mainWindowHandle = nullptr;
platform::HWND g_mdiClientHandle = nullptr;
MessageBar* g_messageBar = nullptr;
platform::HWND g_driveWindowHandle = nullptr;
std::string g_programDir;

platform::Bitmap g_driveBitmap;
platform::Bitmap g_folderBitmap;
platform::Bitmap g_openFolderBitmap;
platform::Font g_fixedFont;
platform::Font g_driveFont;

std::string g_resText;

Settings g_settings;

// Each call overwrites the one shared string, so a caller that keeps two returned references reads
// the second text through both; copy the first.
const std::string& LoadResString(int id) {
  std::optional<std::string> text;
  // Checked before the cast, which would wrap 65536 to 0 and load another entry's text.
  if (id >= 0 && id <= 0xFFFF)
    text = platform::ResourceFile::Program().String(static_cast<std::uint16_t>(id));
  g_resText = text ? std::move(*text) : std::string("Error");
  return g_resText;
}

std::string ProgramDirectoryOf(const std::string& programPath) {
  const std::size_t slash = programPath.rfind('/');
  if (slash == std::string::npos) return programPath;
  // "/opt/mox/moxtally" gives "/opt/mox", while "/moxtally" gives an empty string.
  return programPath.substr(0, slash);
}

std::string RunningProgramDirectory() {
  std::error_code error;
  // The error-code overload reports a failed read without throwing, and the current directory then
  // stands in.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return ProgramDirectoryOf(exe.string());
}

}  // namespace mox
