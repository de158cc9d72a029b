// The file type report: every field shows its whole text within the template's size (the
// example from the field, a sum of 15,679,297 bytes, and the largest figures there are), and
// a report whose texts fit keeps the fonts as they are. Run through the modal seam; the
// fields are read as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "output/FileTypeReportDialog.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/resources/WinStyles.h"

namespace mox {
namespace {

// The platform's vocabulary (messages, colours, rectangles) reads as in the program.
using namespace platform;

using platform::Dialog;
using platform::ModalAnswer;
using platform::ModalRequest;
using platform::ScopedModalScript;

constexpr std::uint64_t kLargest = 18446744073709551615ull;

// What one field shows: its text, how wide that text is in the field's font (leading blanks
// aside), the room the field draws text in, and where its ink lies.
struct FieldView {
  std::string text;
  Font* font = nullptr;
  int textWidth = 0;
  RECT area{};       // the formatting rectangle, in the dialog's client coordinates
  int inkLeft = -1;  // first and last column with ink inside the area
  int inkRight = -1;
};

FieldView ViewField(Dialog& dialog, const QImage& client, int id) {
  FieldView view;
  Window* field = dialog.GetDlgItem(id);
  view.text = field->GetWindowText();
  view.font = reinterpret_cast<Font*>(field->SendMessage(WM_GETFONT));
  auto dc = DeviceContext::CreateScreenDC();
  dc->SelectObject(view.font);
  const std::size_t first = view.text.find_first_not_of(' ');
  view.textWidth = first == std::string::npos ? 0 : dc->GetTextExtent(view.text.substr(first)).cx;
  field->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&view.area));
  RECT placed = field->GetWindowRect();
  dialog.ScreenToClient(&placed);
  view.area = RECT{placed.left + view.area.left, placed.top + view.area.top,
                   placed.left + view.area.right, placed.top + view.area.bottom};
  for (int x = view.area.left; x < view.area.right; ++x) {
    for (int y = view.area.top; y < view.area.bottom; ++y) {
      if (qRed(client.pixel(x, y)) >= 128) continue;
      if (view.inkLeft < 0) view.inkLeft = x;
      view.inkRight = x;
    }
  }
  return view;
}

class FileTypeReportDialogTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(parent_.Create("", "Report", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{10, 10, 600, 400}, nullptr));
    fixedFont_.CreateFont(16, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 0x31, "Courier New");
  }
  void TearDown() override {
    parent_.DestroyWindow();
    GuiTest::TearDown();
  }

  // Runs the dialog on fields and views every edit (1011 to 1021) as shown.
  std::vector<FieldView> Show(const Report& report) {
    std::vector<FieldView> views;
    ScopedModalScript script([&](const ModalRequest& request) {
      if (request.dialog != nullptr) {
        const QImage client = GrabClient(request.dialog);
        for (int id = 1011; id <= 1021; ++id)
          views.push_back(ViewField(*request.dialog, client, id));
      }
      return ModalAnswer(IDCANCEL);
    });
    ShowFileTypeReport(&parent_, report, &fixedFont_);
    return views;
  }

  Window parent_;
  Font fixedFont_;
};

TEST_F(FileTypeReportDialogTest, EveryFieldShowsItsWholeText) {
  Report example(DisplayMode::ByPath, {".log", "", "", "", ""});
  example.Sums().maskBytes[0] = 15679297;
  example.Sums().shownFileCount = 12345;
  Report largest(DisplayMode::ByPath,
                 {"WWWWWWWWW", "WWWWWWWWW", "WWWWWWWWW", "WWWWWWWWW", "WWWWWWWWW"});
  largest.Sums().maskBytes.fill(kLargest);
  largest.Sums().shownFileCount = kLargest;

  for (const Report* report : {&example, &largest}) {
    const std::vector<FieldView> views = Show(*report);
    ASSERT_EQ(views.size(), 11u);
    // The texts themselves are as they always were.
    EXPECT_EQ(views[5].text, FileTypeReportDialog::BytesText(report->Sums().maskBytes[0]));
    for (const FieldView& view : views) {
      SCOPED_TRACE(view.text);
      EXPECT_LE(view.textWidth, view.area.right - view.area.left);
      if (view.textWidth == 0) continue;
      // Drawn whole: the ink spans the text's width, inside the field, less the blank
      // sides of the first and last character cells (faint at the smallest sizes).
      const int cell = view.textWidth / static_cast<int>(view.text.size()) + 1;
      EXPECT_GE(view.inkRight - view.inkLeft + 1, view.textWidth - 2 * cell);
      EXPECT_GT(view.inkLeft, view.area.left - 1);
      EXPECT_LT(view.inkRight, view.area.right);
    }
    // The byte fields share one font, so their figures still line up.
    for (std::size_t i = 6; i < 10; ++i) EXPECT_EQ(views[i].font, views[5].font);
  }
}

TEST_F(FileTypeReportDialogTest, TextsThatFitKeepTheirFonts) {
  Report report(DisplayMode::ByPath, {".log", "", "", "", ""});
  report.Sums().maskBytes[0] = 100;
  report.Sums().shownFileCount = 3;
  const std::vector<FieldView> views = Show(report);
  ASSERT_EQ(views.size(), 11u);
  for (std::size_t i = 5; i < 10; ++i) EXPECT_EQ(views[i].font, &fixedFont_);
  EXPECT_EQ(views[5].text, "           100 bytes");
  EXPECT_EQ(views[0].font, views[10].font);  // masks and total: the dialog's own font
}

}  // namespace
}  // namespace mox
