// Tests of the compiled resources and their reader: every resource of moxtally.rc loads
// with the ids, texts, rectangles and styles the program relies on, and a damaged resource
// image or resource is rejected without reading outside its bytes.
#include "platform/resources/ResourceFile.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/resources/WinStyles.h"
#include "resources/EmbeddedResources.h"
#include "resources/resource.h"

namespace mox::platform {
namespace {

// Checks the program's compiled resources against tables of expected values, then gives the
// parsers damaged and hand-built bytes. The lookup tests go through Program(), which hands out the
// shared resource file, and compare the decoded records field by field and in resource order. The
// damage tests work on copies or shortened views, so the shared file stays as it was. ImageWith
// and Dib build small inputs whose right answer can be worked out by hand.
const ResourceFile& Program() {
  return ResourceFile::Program();
}

constexpr std::uint32_t kChildVisible = WS_CHILD | WS_VISIBLE;
// WS_VISIBLE is left out, so a dialog that is visible from the start adds it in its own row.
// DS_SETFONT says that the template carries a point size and a face name, which the dialog test
// then expects.
constexpr std::uint32_t kModalDialog =
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
constexpr std::uint32_t kPage = WS_POPUP | WS_VISIBLE | DS_SETFONT;

// One expected dialog. The id may be a number or a name, as ResourceId takes both, and label only
// marks the trace of a failure. Position and size are in dialog units, which scale with the
// dialog's font, so a changed font changes the size on screen even when these numbers match.
struct DialogCase {
  const char* label;
  ResourceId id;
  std::uint32_t style;
  const char* caption;
  int x, y, cx, cy;
  std::size_t items;
};

TEST(ResourceFileTest, EveryDialogIsAStandardTemplateWithItsFrame) {
  const DialogCase cases[] = {
      {"about", IDD_ABOUT, kModalDialog, "About MoxTALLY", 50, 40, 185, 127, 5},
      {"file type report", IDD_FILE_TYPE_REPORT, kModalDialog, "File Report", 0, 0, 213, 173, 22},
      {"path", IDD_PATH, kModalDialog, "MoxTALLY", 0, 0, 185, 83, 4},
      {"preferences", IDD_PREFERENCES, kModalDialog | WS_VISIBLE, "MoxTALLY Preferences", 0, 0, 215,
       148, 3},
      {"abort print", "ABORT_PRINT",
       DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT, "MoxTALLY", 0, 0, 193, 58,
       2},
      {"general page", "PREF-GENERAL", kPage, "", 0, 0, 194, 111, 6},
      {"sort page", "PREF-SORT", kPage, "", 0, 0, 194, 104, 3},
      {"font page", "PREF-FONT", kPage, "", 0, 0, 194, 116, 4},
      {"masks page", "PREF-MASKS", kPage, "", 0, 0, 194, 117, 12},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto dialog = Program().Dialog(c.id);
    // The lines below dereference the result, so a missing dialog has to end the test here.
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->style, c.style);
    EXPECT_EQ(dialog->exStyle, 0u);
    EXPECT_EQ(dialog->caption, c.caption);
    EXPECT_EQ(dialog->x, c.x);
    EXPECT_EQ(dialog->y, c.y);
    EXPECT_EQ(dialog->cx, c.cx);
    EXPECT_EQ(dialog->cy, c.cy);
    EXPECT_TRUE(dialog->menu.empty());
    EXPECT_TRUE(dialog->windowClass.empty());
    EXPECT_TRUE(dialog->hasFont);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->faceName, "MS Sans Serif");
    EXPECT_EQ(dialog->items.size(), c.items);
    // The page machinery reads the same template raw: item count at byte 8, and a
    // standard (not extended) header.
    auto raw = Program().Raw(ResourceType::Dialog, c.id);
    ASSERT_TRUE(raw.has_value());
    // The fixed head of a standard template is 18 bytes: style and extended style of 4 each, then
    // the item count, x, y, cx and cy of 2 each. The check also covers the bytes read below.
    ASSERT_GE(raw->size(), 18u);
    // The count is stored low byte first: the five items of the about box are 05 00, and 5 | (0 <<
    // 8) is 5.
    EXPECT_EQ((*raw)[8] | ((*raw)[9] << 8), static_cast<int>(c.items));
    // An extended template has the word 0xFFFF at bytes 2 and 3. In a standard one they are the
    // upper half of the style, which is not 0xFFFF for any style in the table.
    EXPECT_FALSE((*raw)[2] == 0xFF && (*raw)[3] == 0xFF);
  }
}

// One expected control, with its members in the order the tables below write them. The id is an
// int so that 0xFFFF, the id of controls that need none of their own, can be written plainly; the
// comparison narrows it to 16 bits.
struct ItemCase {
  const char* className;
  int id;
  const char* text;
  int x, y, cx, cy;
  std::uint32_t style;
};

// Compares the controls position by position, so a reordered template fails even with the same
// controls in it. Styles are compared whole: one extra or missing bit is a failure. A failed
// ASSERT leaves only this function, and the calling test goes on with its next dialog.
void ExpectItems(const ResourceId& dialogId, const std::vector<ItemCase>& expected) {
  auto dialog = Program().Dialog(dialogId);
  ASSERT_TRUE(dialog.has_value());
  // Keeps the index in the loop below within both lists.
  ASSERT_EQ(dialog->items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i) + " " + expected[i].text);
    const DialogItemTemplate& item = dialog->items[i];
    EXPECT_EQ(item.className, expected[i].className);
    EXPECT_EQ(item.id, static_cast<std::uint16_t>(expected[i].id));
    EXPECT_EQ(item.text, expected[i].text);
    EXPECT_EQ(item.x, expected[i].x);
    EXPECT_EQ(item.y, expected[i].y);
    EXPECT_EQ(item.cx, expected[i].cx);
    EXPECT_EQ(item.cy, expected[i].cy);
    EXPECT_EQ(item.style, expected[i].style);
    EXPECT_EQ(item.exStyle, 0u);
    EXPECT_TRUE(item.creationData.empty());
  }
}

TEST(ResourceFileTest, PathDialogHasItsFourControls) {
  // The height of a combo box takes in the list it drops down, which is why 33 + 90 = 123 runs
  // past the dialog's own height of 83.
  ExpectItems(
      IDD_PATH,
      {
          {"BUTTON", 0xFFFF, "&Type the path you'd like to examine", 8, 15, 169, 36,
           kChildVisible | BS_GROUPBOX},
          {"COMBOBOX", 1030, "", 16, 33, 154, 90,
           kChildVisible | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL},
          {"BUTTON", 1, "OK", 103, 60, 34, 14, kChildVisible | WS_TABSTOP | BS_DEFPUSHBUTTON},
          {"BUTTON", 2, "Cancel", 142, 60, 34, 14, kChildVisible | WS_TABSTOP | BS_PUSHBUTTON},
      });
}

TEST(ResourceFileTest, PreferencesFrameAndPagesHaveTheirControls) {
  // Masks keep the letter case typed: no ES_UPPERCASE.
  constexpr std::uint32_t kMaskEdit = kChildVisible | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  // WS_GROUP on a label starts a new group there, so it is part of the exact style expected.
  constexpr std::uint32_t kLabel = kChildVisible | WS_GROUP | SS_LEFT;
  // Cancel is listed without BS_PUSHBUTTON, which makes no difference to the comparison because
  // that style is 0.
  ExpectItems(
      IDD_PREFERENCES,
      {
          {"BUTTON", 1, "OK", 97, 130, 50, 14, kChildVisible | WS_TABSTOP | BS_DEFPUSHBUTTON},
          {"BUTTON", 2, "Cancel", 153, 130, 50, 14, kChildVisible | WS_TABSTOP},
          {"BUTTON", 1031, "", 8, 2, 196, 118, kChildVisible | BS_GROUPBOX},
      });
  // The rows follow the template, not the screen: control 1034 comes third although it sits
  // lowest, at y 97. The order matters because it is also the order in which Tab moves through the
  // controls.
  ExpectItems("PREF-GENERAL",
              {
                  {"BUTTON", 1032, "Save Settings On Exit", 9, 15, 91, 12,
                   kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX},
                  {"BUTTON", 1033, "Minimize While Working", 9, 31, 91, 12,
                   kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX},
                  {"BUTTON", 1034, "Save Settings Now", 9, 97, 75, 14, kChildVisible | WS_TABSTOP},
                  {"BUTTON", 1035, "Restore When Finished", 9, 47, 91, 12,
                   kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX},
                  {"BUTTON", 1036, "Count Hard Links Once", 9, 63, 120, 12,
                   kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX},
                  {"BUTTON", 1037, "Allocated Size (Disk Usage)", 9, 79, 120, 12,
                   kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX},
              });
  // The group box opens the group with WS_GROUP and the two radio buttons do not carry it. They
  // therefore share one group, in which checking one clears the other.
  ExpectItems("PREF-SORT", {
                               {"BUTTON", 0xFFFF, "&Report Sort Options", 6, 14, 111, 54,
                                kChildVisible | WS_GROUP | BS_GROUPBOX},
                               {"BUTTON", 1009, "Sorted &Alphabetically", 15, 28, 92, 14,
                                kChildVisible | BS_AUTORADIOBUTTON},
                               {"BUTTON", 1010, "Sorted By &Size", 15, 46, 92, 14,
                                kChildVisible | BS_AUTORADIOBUTTON},
                           });
  // The label has to stand directly before the edit: a static control takes no focus, so its Alt+N
  // passes to the next control.
  ExpectItems(
      "PREF-FONT",
      {
          {"BUTTON", 0xFFFF, "&Font In Report Window", 6, 13, 142, 57, kChildVisible | BS_GROUPBOX},
          {"STATIC", 0xFFFF, "&Name", 14, 37, 22, 11, kLabel},
          {"EDIT", 1023, "", 39, 37, 98, 13,
           kChildVisible | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {"BUTTON", 1025, "Ch&oose...", 95, 53, 43, 13, kChildVisible | WS_TABSTOP},
      });
  // The rows are 16 units apart, from y 22 to y 86. The ids do not follow them: Mask 2 is 1013 and
  // Mask 3 is 1012, so code that counts up from 1011 would swap those two.
  ExpectItems("PREF-MASKS",
              {
                  {"BUTTON", 0xFFFF, "File &Groups To Report On", 5, 6, 126, 99,
                   kChildVisible | BS_GROUPBOX},
                  {"STATIC", 0xFFFF, "Mask &1", 17, 22, 36, 11, kLabel},
                  {"EDIT", 1011, "", 68, 22, 50, 12, kMaskEdit},
                  {"STATIC", 0xFFFF, "Mask &2", 17, 38, 36, 11, kLabel},
                  {"EDIT", 1013, "", 68, 38, 50, 12, kMaskEdit},
                  {"STATIC", 0xFFFF, "Mask &3", 17, 54, 36, 11, kLabel},
                  {"EDIT", 1012, "", 68, 54, 50, 12, kMaskEdit},
                  {"STATIC", 0xFFFF, "Mask &4", 17, 70, 36, 11, kLabel},
                  {"EDIT", 1014, "", 68, 70, 50, 12, kMaskEdit},
                  {"STATIC", 0xFFFF, "Mask &5", 17, 86, 36, 11, kLabel},
                  {"EDIT", 1015, "", 68, 86, 50, 12, kMaskEdit},
                  {"BUTTON", 3, "C&lear Masks", 140, 90, 49, 14, kChildVisible | WS_TABSTOP},
              });
}

TEST(ResourceFileTest, AboutAbortAndFileTypeDialogsHaveTheirControls) {
  auto about = Program().Dialog(IDD_ABOUT);
  ASSERT_TRUE(about.has_value());
  ASSERT_EQ(about->items.size(), 5u);
  const DialogItemTemplate& icon = about->items[0];
  EXPECT_EQ(icon.className, "STATIC");
  EXPECT_EQ(icon.style, kChildVisible | SS_ICON);
  // The icon control names its picture by number instead of by text, and the reader keeps that
  // number apart from the text.
  EXPECT_EQ(icon.textOrdinal, std::optional<std::uint16_t>(1));
  EXPECT_EQ(icon.x, 83);
  EXPECT_EQ(icon.y, 7);
  EXPECT_EQ(icon.cx, 18);
  EXPECT_EQ(icon.cy, 20);
  EXPECT_EQ(about->items[1].text, "MoxTALLY V2.5");
  // The mask keeps only the bits that hold the kind of static control, so other style bits may
  // change without failing this line.
  EXPECT_EQ(about->items[3].style & SS_TYPEMASK, static_cast<std::uint32_t>(SS_CENTER));
  // Id 1 is IDOK, the command Enter gives. The file type report further down gives its own Close
  // button id 2, which is IDCANCEL, the command of Escape.
  EXPECT_EQ(about->items[4].id, 1);
  EXPECT_EQ(about->items[4].text, "Close");

  // Here Cancel has id 1, not 2 as in the other dialogs, so code handling this dialog must not go
  // by the usual id. Id 1035 is also a check box of PREF-GENERAL; ids need to be unique only
  // within one dialog.
  ExpectItems("ABORT_PRINT", {
                                 {"STATIC", 1035, "Printing Report...", 7, 12, 178, 13,
                                  kChildVisible | WS_GROUP | SS_CENTER},
                                 {"BUTTON", 1, "Cancel", 72, 41, 50, 14,
                                  kChildVisible | WS_TABSTOP | BS_DEFPUSHBUTTON},
                             });

  auto report = Program().Dialog(IDD_FILE_TYPE_REPORT);
  ASSERT_TRUE(report.has_value());
  // The fixed indexes below reach up to 21, so the count has to be exact before they are used.
  ASSERT_EQ(report->items.size(), 22u);
  EXPECT_EQ(report->items[0].id, 2);
  EXPECT_EQ(report->items[0].text, "Close");
  EXPECT_EQ(report->items[0].style & BS_TYPEMASK, static_cast<std::uint32_t>(BS_DEFPUSHBUTTON));
  // The mask edits from top to bottom, then the byte edits and the total.
  const int editIds[] = {1011, 1013, 1012, 1014, 1015, 1016, 1017, 1018, 1019, 1020};
  for (int i = 0; i < 10; ++i) {
    // The ten edits are items 9 to 18, in two runs of five that share the same rows. For i = 7
    // this is item 16 with id 1018, at y 41 + 16 * (7 % 5) = 73, the third row.
    const DialogItemTemplate& edit = report->items[9 + i];
    SCOPED_TRACE(editIds[i]);
    EXPECT_EQ(edit.id, editIds[i]);
    EXPECT_EQ(edit.className, "EDIT");
    EXPECT_EQ(edit.y, 41 + 16 * (i % 5));
    EXPECT_TRUE(edit.style & ES_READONLY);
    EXPECT_TRUE(edit.style & ES_AUTOHSCROLL);
    EXPECT_FALSE(edit.style & ES_UPPERCASE);  // a mask shows as it was typed
  }
  EXPECT_EQ(report->items[21].id, 1021);
  EXPECT_EQ(report->items[21].x, 67);
}

TEST(ResourceFileTest, MenuHasItsPopupsAndCommands) {
  auto menu = Program().Menu("MOX_MENU");
  ASSERT_TRUE(menu.has_value());
  struct Expected {
    const char* popup;
    std::vector<std::pair<int, const char*>> items;  // command 0 with "" is a separator
  };
  const Expected expected[] = {
      {"&File",
       {{108, "&Open Analysis...\tCtrl+O"},
        {107, "Save Analysis\tCtrl+S"},
        {109, "Co&mpare With Saved Report..."},
        {1001, "&Print\tCtrl+P"},
        {0, ""},
        {1002, "E&xit\tCtrl+Q"}}},
      {"&Options",
       {{2002, "Show &Drive Window\tCtrl+D"},
        {104, "&Preferences...\tCtrl+E"},
        {105, "Show File Type Report\tCtrl+F"},
        {0, ""},
        {130, "Sort &Alphabetically"},
        {131, "Sort by &Size"},
        {132, "&Largest First"},
        {0, ""},
        {133, "&Find...\tCtrl+Shift+F"},
        {134, "Find &Next\tF3"}}},
      {"&Window", {{8001, "Tile Windows"}, {8002, "Cascade Windows"}, {8003, "Arrange Icons"}}},
      {"&Help", {{102, "&Contents\tF1"}, {103, "&About MoxTALLY"}}},
  };
  // Both loops index the expected table by the position in the menu, so the sizes are asserted
  // first, here and for each popup.
  ASSERT_EQ(menu->size(), std::size(expected));
  for (std::size_t p = 0; p < menu->size(); ++p) {
    const MenuItemTemplate& popup = (*menu)[p];
    SCOPED_TRACE(expected[p].popup);
    EXPECT_EQ(popup.text, expected[p].popup);
    // In the resource the last entry of a level also carries an end mark in its flags. Comparing
    // with plain MF_POPUP requires the reader to drop that mark, as the Help popup is the last
    // one.
    EXPECT_EQ(popup.flags, MF_POPUP);
    ASSERT_EQ(popup.children.size(), expected[p].items.size());
    for (std::size_t i = 0; i < popup.children.size(); ++i) {
      const MenuItemTemplate& item = popup.children[i];
      EXPECT_EQ(item.command, expected[p].items[i].first);
      EXPECT_EQ(item.text, expected[p].items[i].second);
      EXPECT_EQ(item.flags, expected[p].items[i].first == 0 ? MF_SEPARATOR : 0);
      // The menu is one level deep: none of the commands opens a further popup.
      EXPECT_TRUE(item.children.empty());
    }
  }
}

TEST(ResourceFileTest, AcceleratorTableHasItsKeysAndNoCtrlD) {
  auto table = Program().Accelerators("ACCEL");
  ASSERT_TRUE(table.has_value());
  // With FVIRTKEY the key is a virtual-key code rather than a character. For letters that code
  // equals the capital's ASCII value, so 'E' can be written as it is.
  constexpr std::uint8_t kCtrl = FVIRTKEY | FNOINVERT | FCONTROL;
  // The order counts, since the entries are compared by index. Ctrl+F and Ctrl+Shift+F have the
  // same key and differ only in FSHIFT, so the flags decide between commands 105 and 133.
  const std::vector<AcceleratorEntry> expected = {
      {kCtrl, 'E', 104},
      {kCtrl, 'F', 105},
      {kCtrl, 'O', 108},
      {kCtrl, 'P', 1001},
      {kCtrl, 'Q', 1002},
      {kCtrl, 'S', 107},
      {kCtrl, 'T', 112},
      {kCtrl | FSHIFT, 'F', 133},
      {FVIRTKEY | FNOINVERT, VK_F3, 134},
      {FVIRTKEY | FNOINVERT, VK_F1, 102},
  };
  ASSERT_EQ(table->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    // The last entry of the resource is marked by an extra flag bit. The F1 row expects none, so
    // the reader has to take it off.
    EXPECT_EQ((*table)[i].flags, expected[i].flags);
    EXPECT_EQ((*table)[i].key, expected[i].key);
    EXPECT_EQ((*table)[i].command, expected[i].command);
  }
  // Checked apart from the list above, so that adding a Ctrl+D row to both the resource and the
  // list still fails, as does giving the drive window's command any other key.
  for (const AcceleratorEntry& entry : *table) {
    EXPECT_NE(entry.key, 'D');
    EXPECT_NE(entry.command, ID_OPTIONS_SHOW_DRIVE_WINDOW);
  }
}

TEST(ResourceFileTest, StringTableHoldsEachTextExactly) {
  const std::pair<int, const char*> expected[] = {
      {2, "MSG Bar Creation failed."},
      {3, "Creation of Main Window Failed."},
      {4, "You must activate a report window first."},
      {5, "Error Saving Report.\nReport wasn't saved."},
      {6, "MoxTALLY File Mask Report."},
      {8, "Operation Cancelled."},
      {9, "Error Creating BubbleHelp Class"},
      {10, "MoxTALLY V2.5"},
      {11, "%s is neither a saved report nor an ncdu export (line %s)."},
      {13, "Cannot read %s: %s."},
      {14, "Out of memory while reading %s."},
      {15, "Reading %s"},
      {16, "Subtree &Totals\tCtrl+T"},
      {17, "Changes since %s"},
      {18, " (subtree totals)"},
      {19, "%s is not a readable ncdu export: byte offset %s (line %s): %s."},
      {35,
       "CTL3DV2.DLL has been incorrectly installed. \n\nMoxTALLY uses this library for display "
       "purposes.\n\nIt should exist *only* in your Windows System\n directory - nowhere "
       "else.\n\nPlease make sure CTL3DV2.DLL isn't in\nyour MoxTALLY directory."},
  };
  for (const auto& [id, text] : expected) {
    SCOPED_TRACE(id);
    // The whole text is compared, with its line breaks, tabs and %s places; a lost %s would drop a
    // value from the finished message.
    EXPECT_EQ(Program().String(static_cast<std::uint16_t>(id)), std::optional<std::string>(text));
  }
  auto startup = Program().String(1);
  ASSERT_TRUE(startup.has_value());
  EXPECT_FALSE(startup->empty());
  EXPECT_LE(startup->size(), 99u);  // fits a message-bar pane
  // The gaps cover two cases. Strings are stored in blocks of 16, so 7, 20, 34 and 36 are empty
  // slots beside texts that exist, while 5000 would be in block 5000 / 16 + 1 = 313. Either way
  // the answer is nullopt, not an empty string.
  for (int missing : {0, 7, 20, 34, 36, 5000}) {
    EXPECT_EQ(Program().String(static_cast<std::uint16_t>(missing)), std::nullopt) << missing;
  }
}

TEST(ResourceFileTest, BitmapsHaveTheirSizesDepthsAndLightGreyBackground) {
  struct BitmapCase {
    const char* name;
    int width, height, bits;
  };
  const BitmapCase cases[] = {
      {"DRIVE", 32, 24, 4},     {"SINGLEFOLDER", 16, 15, 4}, {"OPENFOLDER", 16, 15, 4},
      {"PRINTICON", 28, 22, 4}, {"HELPICON", 28, 24, 8},     {"EXITICON", 28, 24, 8},
      {"OPTICON", 28, 24, 4},   {"EYEICON", 28, 24, 4},      {"DISKETTE", 28, 24, 4},
  };
  for (const BitmapCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = Program().Bitmap(c.name);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
    EXPECT_EQ(bitmap->bitsPerPixel, c.bits);
    // Whatever the stored depth, the reader gives one 32-bit value per pixel: 32 * 24 = 768 for
    // DRIVE.
    ASSERT_EQ(bitmap->pixels.size(), static_cast<std::size_t>(c.width * c.height));
    int grey = 0;
    for (std::uint32_t pixel : bitmap->pixels) {
      // The top byte is the opacity, and a bitmap, unlike an icon, has no transparent pixels.
      EXPECT_EQ(pixel >> 24, 0xFFu);
      // Adds 1 for a pixel of exactly the light grey background; a shade that is off by one does
      // not count.
      grey += pixel == 0xFFC0C0C0u;
    }
    // A picture on the button face: some background, and something drawn on it.
    EXPECT_GT(grey, 0);
    EXPECT_LT(grey, c.width * c.height);
  }
  // Names compare without regard to case, as resource names do.
  EXPECT_TRUE(Program().Bitmap("drive").has_value());
  EXPECT_FALSE(Program().Bitmap("NOSUCHBITMAP").has_value());
}

TEST(ResourceFileTest, ApplicationIconIs32By32WithATransparentSurround) {
  auto icon = Program().Icon(IDI_MOXTALLY);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->height, 32);
  ASSERT_EQ(icon->pixels.size(), 32u * 32u);
  EXPECT_EQ(icon->pixels.front() >> 24, 0u);           // a corner is transparent
  // Pixels are stored row after row, so row 16, column 16 is at index 16 * 32 + 16 = 528.
  EXPECT_EQ(icon->pixels[16 * 32 + 16] >> 24, 0xFFu);  // the centre is drawn
}

// A .res image with one resource, as the resource compiler lays it out.
std::vector<std::uint8_t> ImageWith(std::uint16_t type, std::uint16_t name,
                                    std::vector<std::uint8_t> data) {
  // A 32-bit .res file opens with an empty entry of 32 bytes: no data, a header size of 0x20, and
  // type and name both given as the number 0. The resize fills its remaining fields with zeros.
  std::vector<std::uint8_t> image = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  image.resize(32, 0);
  // Appends the value low byte first, as the format stores numbers: 0x04091030 becomes 30 10 09
  // 04.
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // The size counts the data alone; the padding added at the end is not part of it.
  put32(static_cast<std::uint32_t>(data.size()));
  // The header is the eight 4-byte values written here, 32 bytes in all, as a numeric type and
  // name take 4 bytes each.
  put32(32);
  // The word 0xFFFF says that a number follows instead of a name. Type 6 is therefore stored as FF
  // FF 06 00.
  put32(0xFFFFu | (std::uint32_t{type} << 16));
  put32(0xFFFFu | (std::uint32_t{name} << 16));
  put32(0);
  // Two 16-bit fields written at once: the memory flags in the lower half and the language in the
  // upper.
  put32(0x04091030u);
  put32(0);
  put32(0);
  image.insert(image.end(), data.begin(), data.end());
  while (image.size() % 4) image.push_back(0);
  return image;
}

TEST(ResourceFileTest, TruncatedImagesAreRejected) {
  auto image = mox::resources::EmbeddedResourceImage();
  ASSERT_TRUE(ResourceFile::FromImage(image).has_value());
  EXPECT_FALSE(ResourceFile::FromImage({}).has_value());
  // One byte short of the empty entry that opens the file.
  EXPECT_FALSE(ResourceFile::FromImage(image.first(31)).has_value());
  // Cut anywhere inside an entry's header or data, the image is refused as a whole.
  std::size_t accepted = 0;
  // Starting at 33 skips the boundary right after the opening entry. Entries are aligned to 4
  // bytes, and a step of 7 lets the cuts fall on all four remainders rather than just on aligned
  // lengths.
  for (std::size_t length = 33; length < image.size(); length += 7) {
    auto parsed = ResourceFile::FromImage(image.first(length));
    if (parsed) {
      ++accepted;
      // Only a cut on an entry boundary can parse, and then it holds whole entries.
      for (const auto& entry : parsed->Entries())
        EXPECT_LE(entry.dataOffset + entry.dataSize, length);
    }
  }
  // About size / 7 cuts are tried and fewer than a quarter of them may parse. For an image of
  // 28,000 bytes that is about 4,000 cuts, with under 1,000 accepted.
  EXPECT_LT(accepted, image.size() / 7 / 4);
  std::vector<std::uint8_t> notRes(image.begin(), image.end());
  // Byte 4 is the low byte of the opening entry's header size, 0x20 in a proper file, so this one
  // change spoils the mark by which the format is known.
  notRes[4] = 0x21;
  EXPECT_FALSE(ResourceFile::FromImage(notRes).has_value());
}

TEST(ResourceFileTest, DamagedImagesNeverReadOutOfBounds) {
  auto original = mox::resources::EmbeddedResourceImage();
  // The fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> image(original.begin(), original.end());
    // Between 1 and 20 bytes are overwritten: one in round 0, twenty in round 19, then one again
    // in round 20. Light damage often leaves the entry headers whole, so the parsers behind them
    // are reached as well.
    for (int flips = 0; flips < 1 + round % 20; ++flips) {
      image[random() % image.size()] = static_cast<std::uint8_t>(random());
    }
    auto parsed = ResourceFile::FromImage(image);
    if (!parsed) continue;
    // Whatever survives parses or fails cleanly (the sanitizer build checks the reads).
    for (int id : {101, 106, 113, 121}) (void)parsed->Dialog(id);
    for (const char* name :
         {"ABORT_PRINT", "PREF-GENERAL", "PREF-SORT", "PREF-FONT", "PREF-MASKS"}) {
      (void)parsed->Dialog(name);
    }
    (void)parsed->Menu("MOX_MENU");
    (void)parsed->Accelerators("ACCEL");
    // Ids 0 to 39 lie in string blocks 1 to 3, which hold all the texts the string test expects.
    for (int id = 0; id < 40; ++id) (void)parsed->String(static_cast<std::uint16_t>(id));
    for (const char* name : {"DRIVE", "SINGLEFOLDER", "HELPICON", "EXITICON", "DISKETTE"}) {
      (void)parsed->Bitmap(name);
    }
    (void)parsed->Icon(1);
  }
}

TEST(ResourceFileTest, DamagedResourcesParseToNothing) {
  auto dialog = Program().Raw(ResourceType::Dialog, IDD_PATH);
  ASSERT_TRUE(dialog.has_value());
  // The cuts run from nothing up to two bytes short of the whole. The complete resource and the
  // cut of a single byte are not tried.
  for (std::size_t length = 0; length + 1 < dialog->size(); ++length) {
    EXPECT_FALSE(ResourceFile::ParseDialog(dialog->first(length)).has_value()) << length;
  }
  auto menu = Program().Raw(ResourceType::Menu, "MOX_MENU");
  ASSERT_TRUE(menu.has_value());
  for (std::size_t length = 0; length + 1 < menu->size(); ++length) {
    EXPECT_FALSE(ResourceFile::ParseMenu(menu->first(length)).has_value()) << length;
  }
  auto accel = Program().Raw(ResourceType::Accelerator, "ACCEL");
  ASSERT_TRUE(accel.has_value());
  // An entry takes 8 bytes, so this removes exactly the last one. What remains is made of whole
  // entries but none is marked as the last, and that alone has to be enough for a refusal.
  EXPECT_FALSE(ResourceFile::ParseAccelerators(accel->first(accel->size() - 8)).has_value());
  auto bitmap = Program().Raw(ResourceType::Bitmap, "HELPICON");
  ASSERT_TRUE(bitmap.has_value());
  // A step of 13 puts cuts in the header, the palette and the pixels; the full length is never
  // reached.
  for (std::size_t length = 0; length < bitmap->size(); length += 13) {
    EXPECT_FALSE(ResourceFile::ParseDib(bitmap->first(length)).has_value()) << length;
  }

  // A menu of popups nested without end is refused rather than followed.
  std::vector<std::uint8_t> deepMenu = {0, 0, 0, 0};
  // Six bytes make one popup: its flags, the letter x and the ending zero, 2 bytes each. A popup
  // has no command id, so the next six bytes are read as its first child, and the hundred popups
  // nest a hundred deep.
  for (int i = 0; i < 100; ++i) deepMenu.insert(deepMenu.end(), {MF_POPUP, 0, 'x', 0, 0, 0});
  EXPECT_FALSE(ResourceFile::ParseMenu(deepMenu).has_value());

  // A dialog that claims more items than it holds.
  std::vector<std::uint8_t> header(18 + 6, 0);
  header[8] = 0xFF;
  header[9] = 0xFF;
  EXPECT_FALSE(ResourceFile::ParseDialog(header).has_value());
}

// Builds a bitmap as a resource holds it: a 40-byte header, the palette and the rows, with no file
// header in front. The caller passes the rows already padded to 4 bytes and in stored order. A
// negative height goes through the cast as its two's complement, so -2 is stored as 0xFFFFFFFE and
// asks for top-down rows.
std::vector<std::uint8_t> Dib(int width, int height, int bits, std::vector<std::uint32_t> palette,
                              std::vector<std::uint8_t> pixels) {
  std::vector<std::uint8_t> data;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(static_cast<std::uint32_t>(bits), 2);
  // Compression 0: the pixels are stored plainly.
  put(0, 4);
  put(static_cast<std::uint32_t>(pixels.size()), 4);
  put(0, 4);
  put(0, 4);
  // The number of palette colours in use, which tells a reader where the pixels begin.
  put(static_cast<std::uint32_t>(palette.size()), 4);
  put(0, 4);
  for (std::uint32_t colour : palette) put(colour, 4);  // 0x00RRGGBB is B, G, R, 0 in memory
  data.insert(data.end(), pixels.begin(), pixels.end());
  return data;
}

TEST(ResourceFileTest, DibsDecodeInEveryDepthAndRowOrder) {
  // 2x2 images; rows are padded to 4 bytes. Bottom-up unless the height is negative.
  struct Case {
    const char* label;
    std::vector<std::uint8_t> data;
  };
  // All but the first case hold the same picture, red and green above blue and black, so one
  // expected list serves four depths and both row orders.
  const Case cases[] = {
      {"1 bpp bottom-up",
       Dib(2, 2, 1, {0x000000, 0xFF0000}, {0b01000000, 0, 0, 0, 0b10000000, 0, 0, 0})},
      {"4 bpp top-down",
       Dib(2, -2, 4, {0, 0xFF0000, 0x00FF00, 0x0000FF}, {0x12, 0, 0, 0, 0x30, 0, 0, 0})},
      {"8 bpp bottom-up",
       Dib(2, 2, 8, {0, 0xFF0000, 0x00FF00, 0x0000FF}, {3, 0, 0, 0, 1, 2, 0, 0})},
      {"24 bpp bottom-up",
       Dib(2, 2, 24, {}, {0xFF, 0, 0, 0, 0, 0, 0, 0, /**/ 0, 0, 0xFF, 0, 0xFF, 0, 0, 0})},
      {"32 bpp top-down",
       Dib(2, -2, 32, {}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto image = ResourceFile::ParseDib(c.data);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->pixels.size(), 4u);
  }
  // The first stored row, bits 01, is the bottom one: black, red. The second, bits 10, is the top:
  // red, black. The result lists the top row first.
  auto one = ResourceFile::ParseDib(cases[0].data);
  EXPECT_EQ(one->pixels,
            (std::vector<std::uint32_t>{0xFFFF0000, 0xFF000000, 0xFF000000, 0xFFFF0000}));
  // The upper half of a byte is the left pixel: 0x12 is colour 1 then colour 2, red and green, and
  // 0x30 is blue and black.
  auto four = ResourceFile::ParseDib(cases[1].data);
  EXPECT_EQ(four->pixels,
            (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}));
  auto eight = ResourceFile::ParseDib(cases[2].data);
  EXPECT_EQ(eight->pixels,
            (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}));
  // Colours are stored as blue, green, red, so FF 00 00 is blue. Two pixels take 6 bytes and 2
  // more pad the row to 8; a reader that forgot the padding would go wrong from the second row on.
  auto rgb = ResourceFile::ParseDib(cases[3].data);
  EXPECT_EQ(rgb->pixels,
            (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}));
  // The fourth byte of each pixel is 0 in the data, yet the result is opaque: the reader has to
  // ignore that byte and set 0xFF itself.
  auto rgba = ResourceFile::ParseDib(cases[4].data);
  EXPECT_EQ(rgba->pixels,
            (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}));
  // A palette index past the palette shows black instead of reading beyond it.
  auto outside = ResourceFile::ParseDib(Dib(1, 1, 8, {0xFFFFFF}, {7, 0, 0, 0}));
  // The only palette colour is white, so index 7 cannot reach black by way of the palette.
  ASSERT_TRUE(outside.has_value());
  EXPECT_EQ(outside->pixels[0], 0xFF000000u);
  // Absurd sizes are refused before anything is allocated.
  EXPECT_FALSE(ResourceFile::ParseDib(Dib(1 << 30, 1 << 30, 24, {}, {})).has_value());
  // A width of 0 is refused even though pixel bytes are present.
  EXPECT_FALSE(ResourceFile::ParseDib(Dib(0, 1, 24, {}, {0, 0, 0, 0})).has_value());
}

TEST(ResourceFileTest, LookupsInASmallImage) {
  // String block 3 holds texts 32 to 47; text 35 is its fourth slot.
  std::vector<std::uint8_t> block;
  // A string block is always 16 slots, each a 16-bit length followed by that many UTF-16 units.
  // Empty slots still take their length word; without them the later texts would get wrong ids.
  for (int slot = 0; slot < 16; ++slot) {
    if (slot == 3) {
      // The length 2 counts UTF-16 units, not the 4 bytes they take.
      block.insert(block.end(), {2, 0, 'h', 0, 0xE9, 0});  // "h\u00e9"
    } else {
      block.insert(block.end(), {0, 0});
    }
  }
  // Type 6 is the string table and 3 the block number, so slot 3 gets the id (3 - 1) * 16 + 3 =
  // 35.
  auto file = ResourceFile::FromImage(ImageWith(6, 3, block));
  ASSERT_TRUE(file.has_value());
  // The reader returns UTF-8: U+00E9 becomes the two bytes C3 A9, so two units give three bytes.
  EXPECT_EQ(file->String(35), std::optional<std::string>("h\xC3\xA9"));
  EXPECT_EQ(file->String(34), std::nullopt);
  // Id 34 above is an empty slot of the block that is there; 48 is the first id of block 4, which
  // the image does not have.
  EXPECT_EQ(file->String(48), std::nullopt);
  // The number 3 exists here only as a string block, so a lookup has to match the type as well as
  // the name.
  EXPECT_FALSE(file->Raw(ResourceType::Bitmap, 3).has_value());
}

}  // namespace
}  // namespace mox::platform
