// The preferences dialog: filling the pages from the record, OK, and the page buttons.
#include "settings/PreferencesDialog.h"

#include <array>

#include "platform/dialogs/FontChooser.h"
#include "resources/resource.h"
#include "settings/SettingsStore.h"

namespace mox {

using namespace platform;

namespace {

// The mask box of each slot, slot 1 first; each takes kMaskBoxLength bytes.
constexpr std::array<int, kMaskCount> kMaskBoxes{IDC_MASK1, IDC_MASK2, IDC_MASK3, IDC_MASK4,
                                                 IDC_MASK5};

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(PreferencesDialog, TabDialog)
  MapCommand(IDC_CHOOSE_FONT, &PreferencesDialog::OnChooseFont),
  MapCommand(IDC_CLEAR_MASKS, &PreferencesDialog::OnClearMasks),
  MapCommand(IDC_SAVE_SETTINGS_NOW, &PreferencesDialog::OnSaveSettingsNow),
END_MESSAGE_MAP()
    // clang-format on

    PreferencesDialog::PreferencesDialog(Window* parent, Settings& settings,
                                         const FrameRectangle* frame)
    : TabDialog(ResourceId(IDD_PREFERENCES), parent, 0, false),
      settings_(settings),
      frame_(frame) {}

bool PreferencesDialog::OnInitDialog() {
  SetPages({"General", "Sort", "Font", "Masks"},
           {"PREF-GENERAL", "PREF-SORT", "PREF-FONT", "PREF-MASKS"}, IDC_PAGE_PLACEHOLDER, -1);
  // Lays the strip out, builds all four pages and puts the focus on the tab strip.
  TabDialog::OnInitDialog();

  switch (settings_.SortBy) {
    case 1:
      CheckDlgButton(IDC_SORT_ALPHABETICALLY, BST_CHECKED);
      CheckDlgButton(IDC_SORT_BY_SIZE, BST_UNCHECKED);
      break;
    case 2:
      CheckDlgButton(IDC_SORT_BY_SIZE, BST_CHECKED);
      CheckDlgButton(IDC_SORT_ALPHABETICALLY, BST_UNCHECKED);
      break;
    case 3:
    case 4:
      CheckDlgButton(IDC_SORT_ALPHABETICALLY, BST_UNCHECKED);
      CheckDlgButton(IDC_SORT_BY_SIZE, BST_UNCHECKED);
      break;
    default:
      break;
  }
  for (std::size_t slot = 0; slot < kMaskBoxes.size(); ++slot) {
    SendDlgItemMessage(kMaskBoxes[slot], EM_LIMITTEXT, kMaskBoxLength);
    SetDlgItemText(kMaskBoxes[slot], settings_.MaskText(slot));
  }
  SetDlgItemText(IDC_FONT_NAME, settings_.ReportFont.FaceName());
  if (settings_.SaveOnExit != 0) CheckDlgButton(IDC_SAVE_ON_EXIT, BST_CHECKED);
  if (settings_.MinimizeOnUse != 0) CheckDlgButton(IDC_MINIMIZE_WHILE_WORKING, BST_CHECKED);
  if (settings_.RestoreOnCompletion != 0) CheckDlgButton(IDC_RESTORE_WHEN_FINISHED, BST_CHECKED);
  if (settings_.CountHardLinksOnce != 0) CheckDlgButton(IDC_COUNT_LINKS_ONCE, BST_CHECKED);
  if (settings_.AllocatedSize != 0) CheckDlgButton(IDC_ALLOCATED_SIZE, BST_CHECKED);
  return false;
}

void PreferencesDialog::OnOK() {
  // Neither sort button ticked (a stored mode 3 or 4) keeps the mode.
  if (IsDlgButtonChecked(IDC_SORT_ALPHABETICALLY) == BST_CHECKED) settings_.SortBy = 1;
  if (IsDlgButtonChecked(IDC_SORT_BY_SIZE) == BST_CHECKED) settings_.SortBy = 2;
  settings_.SaveOnExit = IsDlgButtonChecked(IDC_SAVE_ON_EXIT) == BST_CHECKED ? 1 : 0;
  settings_.MinimizeOnUse = IsDlgButtonChecked(IDC_MINIMIZE_WHILE_WORKING) == BST_CHECKED ? 1 : 0;
  settings_.RestoreOnCompletion =
      IsDlgButtonChecked(IDC_RESTORE_WHEN_FINISHED) == BST_CHECKED ? 1 : 0;
  settings_.CountHardLinksOnce = IsDlgButtonChecked(IDC_COUNT_LINKS_ONCE) == BST_CHECKED ? 1 : 0;
  settings_.AllocatedSize = IsDlgButtonChecked(IDC_ALLOCATED_SIZE) == BST_CHECKED ? 1 : 0;
  // At most the bytes a box takes, as a buffer one longer holds them; a box left as it was
  // gives back its mask byte for byte. The name box is not read: the font changes only
  // through the font chooser.
  for (std::size_t slot = 0; slot < kMaskBoxes.size(); ++slot)
    settings_.SetMaskText(slot, GetDlgItemText(kMaskBoxes[slot], kMaskBoxLength + 1));
  TabDialog::OnOK();
}

void PreferencesDialog::OnChooseFont() {
  // The chooser edits the record's font itself: a confirmed font is in the record at once.
  ChooseFontRequest request;
  request.owner = this;
  request.logFont = &settings_.ReportFont;
  request.flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  ChooseFont(request);
  SetDlgItemText(IDC_FONT_NAME, settings_.ReportFont.FaceName());
}

void PreferencesDialog::OnClearMasks() {
  for (int box : kMaskBoxes) SetDlgItemText(box, "");
}

void PreferencesDialog::OnSaveSettingsNow() {
  SaveSettings(settings_, frame_);
}

void RunPreferencesDialog(Window* parent, Settings& settings, const FrameRectangle* frame) {
  PreferencesDialog dialog(parent, settings, frame);
  dialog.DoModal();
}

}  // namespace mox
