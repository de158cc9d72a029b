// The Settings record's mask accessors and the start-up defaults.
#include "settings/Settings.h"

#include <algorithm>

#include "settings/SettingsTable.h"

namespace mox {

std::string Settings::MaskText(std::size_t index) const {
  // An index of kMaskCount or more throws std::out_of_range here, before any byte is read.
  const MaskSlot& slot = Masks.at(index);
  // The search stops at kMaskTextMax, so a slot without a terminator still gives a bounded text.
  const auto end = std::find(slot.begin(), slot.begin() + kMaskTextMax, '\0');
  return std::string(slot.begin(), end);
}

void Settings::SetMaskText(std::size_t index, std::string_view text) {
  MaskSlot& slot = Masks.at(index);
  // Zeroing first ends a shorter text properly and leaves nothing of a longer old one; the copy
  // below never reaches the slot's last byte.
  slot.fill('\0');
  std::copy_n(text.begin(), std::min(text.size(), kMaskTextMax), slot.begin());
}

namespace {

// Puts item first in list (an earlier place of it goes), keeping the first most.
void PutFirst(std::vector<std::string>& list, const std::string& item, std::size_t most) {
  if (item.empty()) return;
  // Removing before inserting keeps a repeat from pushing another entry out: with most 4, A B C D
  // and item C give C A B D, while a new E gives E A B C.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
  list.insert(list.begin(), item);
  if (list.size() > most) list.resize(most);
}

}  // namespace

void RememberPath(Settings& settings, const std::string& path) {
  PutFirst(settings.PathHistory, path, kPathHistoryMax);
}

void RememberRecentFile(Settings& settings, const std::string& path) {
  PutFirst(settings.RecentFiles, path, kRecentFilesMax);
}

void ForgetRecentFile(Settings& settings, const std::string& path) {
  std::vector<std::string>& files = settings.RecentFiles;
  // Paths match byte for byte; one not in the list changes nothing.
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

void SetGeneralDefaults(Settings& settings) {
  SetDefaults(settings, SettingGroup::General);
}

void SetReportFontDefaults(Settings& settings) {
  SetDefaults(settings, SettingGroup::Font);
}

void ClearMasks(Settings& settings) {
  SetDefaults(settings, SettingGroup::Masks);
}

Settings DefaultSettings() {
  // Members start zero or empty, and a further setting group would need its own call here.
  Settings settings;
  SetGeneralDefaults(settings);
  SetReportFontDefaults(settings);
  ClearMasks(settings);
  return settings;
}

}  // namespace mox
