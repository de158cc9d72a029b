// The preferences dialog, run modally through the modal seam as the main frame runs it: the
// pages filled from the record, OK copying them back (masks as typed, at most 8
// characters; the name box ignored), Cancel keeping the record but a font confirmed in the
// scripted font chooser, Clear Masks, and Save Settings Now writing the record as it stands.
#include <gtest/gtest.h>

#include <functional>

#include "TabDialogTestSupport.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/store/KeyValueStore.h"
#include "settings/PreferencesDialog.h"
#include "settings/TabKeyHook.h"

namespace mox {
namespace {

using namespace platform;

// A frame whose rectangle "Save Settings Now" stores.
class FixedFrame : public FrameRectangle {
 public:
  RECT GetWindowRect() const override { return RECT{30, 40, 530, 440}; }
  bool MoveWindow(int, int, int, int, bool) override { return true; }
};

class PreferencesDialogTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    KeyValueStore::ReopenUser();
    InstallTabKeyHook();
    settings = DefaultSettings();
  }
  void TearDown() override {
    RemoveTabKeyHook();
    KeyValueStore::ReopenUser();
    GuiTest::TearDown();
  }

  // Runs the dialog; inDialog works it, fontAnswer answers the font chooser (cancel when
  // empty). Returns the dialog's result.
  int Run(const std::function<void(PreferencesDialog&)>& inDialog,
          const std::function<int(LOGFONT&)>& fontAnswer = nullptr) {
    ScopedModalScript script([&](const ModalRequest& request) {
      if (request.kind == ModalKind::ChooseFont) {
        EXPECT_EQ(request.flags, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
        EXPECT_EQ(request.owner, shown);  // the preferences dialog
        return ModalAnswer(fontAnswer ? fontAnswer(*request.font) : IDCANCEL);
      }
      EXPECT_EQ(request.kind, ModalKind::Dialog);
      EXPECT_EQ(request.caption, "MoxTALLY Preferences");
      shown = static_cast<PreferencesDialog*>(request.dialog);
      EXPECT_TRUE(ShowAndActivate(shown));
      inDialog(*shown);
      return ModalAnswer(IDCANCEL);
    });
    PreferencesDialog dialog(nullptr, settings, &frame);
    return dialog.DoModal();
  }
  // A button press as the user makes it: the button's click.
  static void Press(PreferencesDialog& dialog, int id) {
    auto* button = dynamic_cast<ButtonControl*>(dialog.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    button->Click();
  }
  static void TypeInto(PreferencesDialog& dialog, int tab, int id, const std::string& text) {
    dialog.SelectTab(tab);
    dialog.GetDlgItem(id)->SetFocus();
    TypeText(text);
  }
  std::optional<KeyValueStore::Value> Stored(const char* name) {
    KeyValueStore store(KeyValueStore::DefaultPath());
    KeyHandle key{};
    if (store.OpenKey(HKEY_CURRENT_USER, "Software\\MOX Applications\\MoxTALLY", KEY_READ, &key) !=
        ERROR_SUCCESS)
      return std::nullopt;
    auto value = store.GetValue(key, name);
    store.CloseKey(key);
    return value;
  }

  Settings settings;
  FixedFrame frame;
  PreferencesDialog* shown = nullptr;
};

TEST_F(PreferencesDialogTest, OpensOnGeneralWithTheFocusOnTheStripAndThePagesFilled) {
  struct Case {
    std::int32_t sortBy;
    int alphabetically, bySize;
  };
  const Case cases[] = {{1, 1, 0}, {2, 0, 1}, {3, 0, 0}, {4, 0, 0}, {9, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sortBy);
    settings.SortBy = c.sortBy;
    settings.SaveOnExit = 0;
    settings.MinimizeOnUse = 5;
    settings.RestoreOnCompletion = 1;
    settings.SetMaskText(0, ".log");
    settings.SetMaskText(4, "core");
    settings.ReportFont.SetFaceName("Arial");
    Run([&](PreferencesDialog& d) {
      EXPECT_EQ(d.CurrentTab(), 0);
      EXPECT_EQ(Window::GetFocus(), d.Title());
      EXPECT_TRUE(settings_test::Shown(d.GetDlgItem(IDC_SAVE_ON_EXIT)));
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_SORT_ALPHABETICALLY), c.alphabetically);
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_SORT_BY_SIZE), c.bySize);
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_SAVE_ON_EXIT), 0);
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_MINIMIZE_WHILE_WORKING), 1);
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_RESTORE_WHEN_FINISHED), 1);
      EXPECT_EQ(d.GetDlgItemText(IDC_MASK1), ".log");
      EXPECT_EQ(d.GetDlgItemText(IDC_MASK2), "");
      EXPECT_EQ(d.GetDlgItemText(IDC_MASK5), "core");
      EXPECT_EQ(d.GetDlgItemText(IDC_FONT_NAME), "Arial");
      // Ctrl+Tab moves to "Sort".
      KeyClick(Qt::Key_Tab, Qt::ControlModifier);
      EXPECT_EQ(d.CurrentTab(), 1);
    });
  }
}

TEST_F(PreferencesDialogTest, OkCopiesThePagesIntoTheRecordWithMasksAsTypedAndWritesNothing) {
  const int result = Run([](PreferencesDialog& d) {
    TypeInto(d, 3, IDC_MASK1, ".log");
    TypeInto(d, 3, IDC_MASK3, "abcdefghij");
    EXPECT_EQ(d.GetDlgItemText(IDC_MASK3), "abcdefgh");  // the box takes 8 characters
    TypeInto(d, 2, IDC_FONT_NAME, "Garbage");            // not read
    d.SelectTab(1);
    Press(d, IDC_SORT_BY_SIZE);
    d.SelectTab(0);
    Press(d, IDC_SAVE_ON_EXIT);
    Press(d, IDC_MINIMIZE_WHILE_WORKING);
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(settings.MaskText(0), ".log");
  EXPECT_EQ(settings.MaskText(2), "abcdefgh");
  EXPECT_EQ(settings.MaskText(1), "");
  EXPECT_EQ(settings.SortBy, 2);
  EXPECT_EQ(settings.SaveOnExit, 0);
  EXPECT_EQ(settings.MinimizeOnUse, 1);
  EXPECT_EQ(settings.RestoreOnCompletion, 0);
  EXPECT_EQ(settings.ReportFont.FaceName(), "Courier New");
  EXPECT_FALSE(std::filesystem::exists(KeyValueStore::DefaultPath()));

  // A mode only a stored value reaches stays when neither sort button is touched.
  settings.SortBy = 4;
  Run([](PreferencesDialog& d) { Press(d, IDOK); });
  EXPECT_EQ(settings.SortBy, 4);
}

// What a mask box shows is what OK stores: the boxes hold 8 bytes, so typing stops where the
// next character would not fit whole; and a stored mask that is not UTF-8 comes back byte for
// byte when its box is left as it is (an edited one is what the box then shows).
TEST_F(PreferencesDialogTest, MaskBoxesHoldWhatOkStores) {
  const std::string e = "\xC3\xA9";      // é, two bytes
  settings.SetMaskText(1, "\xE9t\xE9");  // Latin-1, not UTF-8
  settings.SetMaskText(2, "\xFF\xFE");
  Run([&](PreferencesDialog& d) {
    TypeInto(d, 3, IDC_MASK1, e + e + e + e + e + "ab");
    EXPECT_EQ(d.GetDlgItemText(IDC_MASK1), e + e + e + e);
    TypeInto(d, 3, IDC_MASK4, "abcdefg" + e);  // the é would end past the 8th byte
    EXPECT_EQ(d.GetDlgItemText(IDC_MASK4), "abcdefg");
    TypeInto(d, 3, IDC_MASK3, "x");
    Press(d, IDOK);
  });
  EXPECT_EQ(settings.MaskText(0), e + e + e + e);
  EXPECT_EQ(settings.MaskText(1), "\xE9t\xE9");
  EXPECT_EQ(settings.MaskText(3), "abcdefg");
  EXPECT_EQ(settings.MaskText(2), "\xEF\xBF\xBD\xEF\xBF\xBDx");  // edited: as it was shown
}

// The sort buttons of the "Sort" page are one group: the arrows move between them and
// choose the one they reach.
TEST_F(PreferencesDialogTest, TheArrowsChooseBetweenTheSortButtons) {
  Run([](PreferencesDialog& d) {
    d.SelectTab(1);
    KeyClick(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Window::GetFocus(), d.GetDlgItem(IDC_SORT_ALPHABETICALLY));
    KeyClick(Qt::Key_Down);
    EXPECT_EQ(Window::GetFocus(), d.GetDlgItem(IDC_SORT_BY_SIZE));
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_SORT_BY_SIZE), BST_CHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_SORT_ALPHABETICALLY), BST_UNCHECKED);
    Press(d, IDOK);
  });
  EXPECT_EQ(settings.SortBy, 2);
}

// How new reports count files: the two boxes of the General page, each file once and
// apparent sizes at first; OK stores them, Cancel does not.
TEST_F(PreferencesDialogTest, TheCountingBoxesShowAndSetHowNewReportsCount) {
  Run([](PreferencesDialog& d) {
    EXPECT_TRUE(settings_test::Shown(d.GetDlgItem(IDC_COUNT_LINKS_ONCE)));
    EXPECT_TRUE(settings_test::Shown(d.GetDlgItem(IDC_ALLOCATED_SIZE)));
    EXPECT_EQ(d.GetDlgItemText(IDC_COUNT_LINKS_ONCE), "Count Hard Links Once");
    EXPECT_EQ(d.GetDlgItemText(IDC_ALLOCATED_SIZE), "Allocated Size (Disk Usage)");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_COUNT_LINKS_ONCE), 1);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_ALLOCATED_SIZE), 0);
    Press(d, IDC_COUNT_LINKS_ONCE);
    Press(d, IDC_ALLOCATED_SIZE);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(settings.CountHardLinksOnce, 1);
  EXPECT_EQ(settings.AllocatedSize, 0);

  Run([](PreferencesDialog& d) {
    Press(d, IDC_COUNT_LINKS_ONCE);
    Press(d, IDC_ALLOCATED_SIZE);
    Press(d, IDOK);
  });
  EXPECT_EQ(settings.CountHardLinksOnce, 0);
  EXPECT_EQ(settings.AllocatedSize, 1);

  settings.AllocatedSize = 7;  // any nonzero value ticks its box
  Run([](PreferencesDialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_COUNT_LINKS_ONCE), 0);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_ALLOCATED_SIZE), 1);
    Press(d, IDOK);
  });
  EXPECT_EQ(settings.AllocatedSize, 1);
}

TEST_F(PreferencesDialogTest, CancelKeepsTheRecordExceptAFontConfirmedInTheChooser) {
  settings.SetMaskText(1, ".tmp");
  const Settings before = settings;
  const int result = Run(
      [](PreferencesDialog& d) {
        d.SelectTab(2);
        Press(d, IDC_CHOOSE_FONT);
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_NAME), "Liberation Serif");
        d.SelectTab(3);
        Press(d, IDC_CLEAR_MASKS);
        for (int box : {IDC_MASK1, IDC_MASK2, IDC_MASK3, IDC_MASK4, IDC_MASK5})
          EXPECT_EQ(d.GetDlgItemText(box), "");
        Press(d, IDCANCEL);
      },
      [](LOGFONT& font) {
        EXPECT_EQ(font.FaceName(), "Courier New");  // it opens on the record's font
        font.SetFaceName("Liberation Serif");
        font.lfHeight = -16;
        return IDOK;
      });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(settings.Masks, before.Masks);
  EXPECT_EQ(settings.SortBy, before.SortBy);
  EXPECT_EQ(settings.ReportFont.FaceName(), "Liberation Serif");
  EXPECT_EQ(settings.ReportFont.lfHeight, -16);
}

TEST_F(PreferencesDialogTest, ACancelledChooserRewritesTheNameBoxAndClearMasksThenOkEmptiesAll) {
  settings.SetMaskText(0, ".log");
  settings.SetMaskText(4, "core");
  Run([](PreferencesDialog& d) {
    TypeInto(d, 2, IDC_FONT_NAME, "Garbage");
    Press(d, IDC_CHOOSE_FONT);
    EXPECT_EQ(d.GetDlgItemText(IDC_FONT_NAME), "Courier New");
    d.SelectTab(3);
    Press(d, IDC_CLEAR_MASKS);
    Press(d, IDOK);
  });
  for (std::size_t slot = 0; slot < kMaskCount; ++slot)
    EXPECT_EQ(settings.MaskText(slot), "") << slot;
  EXPECT_EQ(settings.ReportFont.FaceName(), "Courier New");
}

// Save Settings Now stores the record as it stands: a mask edited but not confirmed is not
// in it; the dialog stays open.
TEST_F(PreferencesDialogTest, SaveSettingsNowWritesTheRecordAsItStandsAndStaysOpen) {
  settings.SetMaskText(0, ".old");
  Run([&](PreferencesDialog& d) {
    TypeInto(d, 3, IDC_MASK1, "x");
    d.SelectTab(0);
    Press(d, IDC_SAVE_SETTINGS_NOW);
    EXPECT_FALSE(d.HasEnded());
    Press(d, IDCANCEL);
  });
  const auto mask = Stored("Mask#1");
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->type, REG_SZ);
  EXPECT_EQ(std::string(mask->data.begin(), mask->data.end()), ".old");
  const auto italic = Stored("FontItalic");
  ASSERT_TRUE(italic);
  EXPECT_EQ(italic->type, REG_DWORD);
  EXPECT_EQ(italic->data.size(), 1u);
  const auto left = Stored("Left");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->data, (std::vector<std::uint8_t>{30, 0, 0, 0}));
  EXPECT_EQ(settings.MaskText(0), ".old");
  EXPECT_LT(settings.ReportFont.lfHeight, 0);  // a save leaves the height negative
}

}  // namespace
}  // namespace mox
