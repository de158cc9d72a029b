// PreferencesDialog: the modal tabbed dialog (template 121) in which the user edits the
// Settings record: "General" (the three behaviour flags, how new reports count files and
// "Save Settings Now"), "Sort"
// (the display mode of new reports), "Font" (the report font, through the font chooser)
// and "Masks" (the five file masks, with "Clear Masks"), each page built from its template
// (PREF-GENERAL, PREF-SORT, PREF-FONT, PREF-MASKS). It opens on "General" with the focus
// on the tab strip.
//
// It edits the record in memory only: OK copies the page values into it; Cancel leaves it
// as it was, except for a font already confirmed in the font chooser, which goes into the
// record at once. Nothing reaches the settings store but through "Save Settings Now" (the
// record as it stands, without the unconfirmed page values) or at exit; report windows
// already open are left as they are, new ones read the record again.
// The main frame's Preferences command runs it (RunPreferencesDialog). Relies on TabDialog,
// the settings store and the platform's font chooser.
#pragma once

#include "settings/FrameRectangle.h"
#include "settings/Settings.h"
#include "settings/TabDialog.h"

namespace mox {

class PreferencesDialog : public TabDialog {
 public:
  // frame: the window rectangle "Save Settings Now" stores with the record (may be null).
  PreferencesDialog(platform::Window* parent, Settings& settings, const FrameRectangle* frame);

 protected:
  DECLARE_MESSAGE_MAP()
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnChooseFont();
  void OnClearMasks();
  void OnSaveSettingsNow();

  Settings& settings_;
  const FrameRectangle* frame_;
};

// Runs the dialog modally over parent; its result does not matter.
void RunPreferencesDialog(platform::Window* parent, Settings& settings,
                          const FrameRectangle* frame);

}  // namespace mox
