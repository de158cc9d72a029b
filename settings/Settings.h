// The Settings record: the one process-wide set of user preferences (three behaviour flags,
// the display mode of new reports, how new reports count files, five file masks, the
// report font, the paths last typed in the path dialog, the folder the file dialogs used last
// and the report files opened or saved last), and the start-up
// defaults put into it before the stored settings are loaded. Start-up sets the defaults,
// the settings store (SettingsStore.h) loads and saves the record, the preferences dialog
// edits it, and the scan run, report windows and printing read it. Relies only on the
// logical-font record of the graphics layer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/GdiTypes.h"
#include "scan/sinks/MaskLimits.h"

namespace mox {

// A mask slot holds a NUL-terminated text of at most kMaxMaskLength bytes.
inline constexpr std::size_t kMaskTextMax = kMaxMaskLength;
inline constexpr std::size_t kMaskSlotBytes = kMaskTextMax + 1;
// The face name of a logical font holds at most 31 bytes before its terminator.
inline constexpr std::size_t kFaceNameMax = platform::LF_FACESIZE - 1;
// The path dialog offers this many of the paths typed last.
inline constexpr std::size_t kPathHistoryMax = 10;
// The File menu lists this many of the report files opened or saved last.
inline constexpr std::size_t kRecentFilesMax = 4;

using MaskSlot = std::array<char, kMaskSlotBytes>;

struct Settings {
  std::int32_t SaveOnExit = 0;  // nonzero: the settings are saved when the main frame closes
  std::int32_t RestoreOnCompletion = 0;  // nonzero: the main frame is restored after a scan
  std::int32_t MinimizeOnUse = 0;        // nonzero: the main frame is minimised during a scan
  std::int32_t SortBy = 0;  // display mode of new reports: 1 path, 2 size, 3 unsorted, 4 compact
  // nonzero: in new reports a file with several names (hard links) counts once, at its first
  // name; zero: at every name
  std::int32_t CountHardLinksOnce = 0;
  // nonzero: new reports count the bytes allocated on the disk instead of apparent sizes
  std::int32_t AllocatedSize = 0;
  // Mask slot n (1 to kMaskCount) is Masks[n - 1].
  std::array<MaskSlot, kMaskCount> Masks{};
  // The font of the report windows and the printed report. A negative height is a
  // character height, a positive one a cell height.
  platform::LOGFONT ReportFont{};
  // The paths typed in the path dialog, the latest first, each once, at most
  // kPathHistoryMax (as typed: bytes, not necessarily UTF-8).
  std::vector<std::string> PathHistory;
  // The folder Open and Save As were used in last, where they start; empty until then.
  std::string LastFolder;
  // The report files opened or saved last, the latest first, each once, at most
  // kRecentFilesMax, as full paths.
  std::vector<std::string> RecentFiles;

  // The text of Masks[index]: up to its terminator, never more than kMaskTextMax bytes.
  std::string MaskText(std::size_t index) const;
  // Sets Masks[index] to text cut to kMaskTextMax bytes; the rest of the slot is zeroed.
  void SetMaskText(std::size_t index, std::string_view text);
};

// Puts a typed path first in the history (an earlier typing of it goes), keeping the latest
// kPathHistoryMax. An empty path is not kept.
void RememberPath(Settings& settings, const std::string& path);
// Puts a report file first among the recent files, the same way, keeping kRecentFilesMax.
void RememberRecentFile(Settings& settings, const std::string& path);
// Takes a report file out of the recent files (one that can no longer be opened).
void ForgetRecentFile(Settings& settings, const std::string& path);

// The start-up defaults, a group at a time, as the table of settings gives them
// (SettingsTable.h): the flags, the sort order and the way files count (each file once, its
// apparent bytes); the report font ("Courier New", a cell height of 14; the fields that are
// never stored 0); the masks (all five empty).
void SetGeneralDefaults(Settings& settings);
void SetReportFontDefaults(Settings& settings);
void ClearMasks(Settings& settings);
// A record holding every start-up default at once.
Settings DefaultSettings();

}  // namespace mox
