// The Settings record's mask accessors and the start-up defaults.
#include "settings/Settings.h"

#include <algorithm>

#include "settings/SettingsTable.h"

namespace mox {

std::string Settings::MaskText(std::size_t index) const {
  const MaskSlot& slot = Masks.at(index);
  const auto end = std::find(slot.begin(), slot.begin() + kMaskTextMax, '\0');
  return std::string(slot.begin(), end);
}

void Settings::SetMaskText(std::size_t index, std::string_view text) {
  MaskSlot& slot = Masks.at(index);
  slot.fill('\0');
  std::copy_n(text.begin(), std::min(text.size(), kMaskTextMax), slot.begin());
}

void RememberPath(Settings& settings, const std::string& path) {
  if (path.empty()) return;
  std::vector<std::string>& history = settings.PathHistory;
  history.erase(std::remove(history.begin(), history.end(), path), history.end());
  history.insert(history.begin(), path);
  if (history.size() > kPathHistoryMax) history.resize(kPathHistoryMax);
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
  Settings settings;
  SetGeneralDefaults(settings);
  SetReportFontDefaults(settings);
  ClearMasks(settings);
  return settings;
}

}  // namespace mox
