// The print run: the printer font height, the Print dialog (its request, and its cancel with
// "Operation Cancelled."), the job's escapes in order, the ABORT_PRINT dialog and the main
// frame while pages print, a cancel from ABORT_PRINT stopping the job, and a job that cannot
// start reported once the run is put back. The modal seam answers the dialogs; the job is
// recorded on the recording surface.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "PrintTestSupport.h"
#include "output/AbortPrint.h"
#include "output/PrintPages.h"
#include "output/PrintReport.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/graphics/RecordingPrinterSurface.h"
#include "platform/windowing/Window.h"
#include "resources/resource.h"

namespace mox {
namespace {

using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;
using platform::PrintRecord;
using platform::RecordingPrinterSurface;
using testing::ForwardingPrinterSurface;
using testing::ReportOfRows;
using Kind = PrintRecord::Kind;

TEST(PrinterFontHeight, WholePointsOnTheDisplayTimesPrinterDotsPerPoint) {
  struct HeightCase {
    int height, displayDpi, printerDpi, expected;
  };
  const HeightCase cases[] = {
      {-16, 96, 300, -44},  // -11 points: the factor is a little more than 1/72
      {-16, 72, 300, -60},  // -15 points
      {-16, 96, 600, -88}, {-16, 96, 72, -11},
      {-16, 96, 71, 0},     // fewer than 72 dots per inch: no whole dots per point
      {-12, 96, 300, -32},  // -8.99999... points truncate to -8
      {14, 96, 300, 40},    // a positive cell height scales the same way
      {0, 96, 300, 0},
  };
  for (const HeightCase& c : cases) {
    EXPECT_EQ(PrinterFontHeight(c.height, c.displayDpi, c.printerDpi), c.expected)
        << c.height << " at " << c.displayDpi << " and " << c.printerDpi;
  }
}

TEST(AbortDialogProcedure, AnyCommandCancelsAndIsTaken) {
  printCancelled = false;
  EXPECT_FALSE(AbortDialogProc(nullptr, platform::WM_PAINT, 0, 0));
  EXPECT_FALSE(printCancelled);
  EXPECT_TRUE(AbortDialogProc(nullptr, platform::WM_COMMAND, IDCANCEL, 0));
  EXPECT_TRUE(printCancelled);
  printCancelled = false;
}

class PrintReportTest : public platform::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(frame.Create("", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             platform::RECT{20, 20, 620, 420}, nullptr));
    ASSERT_TRUE(
        report.Create("", "Report", WS_CHILD | WS_VISIBLE, platform::RECT{0, 0, 300, 200}, &frame));
    reportFont.lfHeight = -16;
    reportFont.lfWeight = 400;
    reportFont.lfPitchAndFamily = 0x12;
    reportFont.SetFaceName("Courier New");
  }
  void TearDown() override {
    report.DestroyWindow();
    frame.DestroyWindow();
    GuiTest::TearDown();
  }

  // Answers the Print dialog with the recording surface (or cancels it) and every message
  // box with OK, keeping a copy of each request.
  platform::ScopedModalScript Script(bool choosePrinter, std::function<void(int)> onPageEnd = {},
                                     std::function<void(int)> onQuery = {}) {
    return platform::ScopedModalScript([this, choosePrinter, onPageEnd,
                                        onQuery](const ModalRequest& r) {
      requests.push_back(r);
      if (r.kind == ModalKind::Print && choosePrinter) {
        ModalAnswer answer(IDOK);
        answer.printer = std::make_unique<ForwardingPrinterSurface>(*surface, onPageEnd, onQuery);
        return answer;
      }
      return ModalAnswer(r.kind == ModalKind::MessageBox ? IDOK : IDCANCEL);
    });
  }
  int Count(ModalKind kind) const {
    int n = 0;
    for (const ModalRequest& r : requests) n += r.kind == kind ? 1 : 0;
    return n;
  }
  // One message box was shown, the last modal: text, titled MoxTALLY, owned by the frame,
  // with an OK button only.
  void ExpectOneMessage(const std::string& text) {
    ASSERT_EQ(Count(ModalKind::MessageBox), 1);
    const ModalRequest& box = requests.back();
    EXPECT_EQ(box.kind, ModalKind::MessageBox);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "MoxTALLY");
    EXPECT_EQ(box.owner, &frame);
    EXPECT_EQ(box.flags & 0xF, platform::MB_OK);
  }
  void Print(const std::unique_ptr<Report>& printed) {
    PrintReport(&frame, &report, *printed, reportFont);
  }

  platform::Window frame;
  platform::Window report;
  platform::LOGFONT reportFont;
  std::unique_ptr<RecordingPrinterSurface> surface = std::make_unique<RecordingPrinterSurface>();
  std::vector<ModalRequest> requests;
};

TEST_F(PrintReportTest, PrintsTheJobWithThePrinterFontAndPutsEverythingBack) {
  bool frameEnabledWhilePrinting = true;
  bool dialogShown = false;
  std::string dialogCaption, dialogText;
  auto script = Script(true, [&](int page) {
    if (page != 1) return;
    frameEnabledWhilePrinting = frame.IsWindowEnabled();
    if (AbortPrintDialog* dialog = RunningAbortPrintDialog()) {
      dialogShown = dialog->IsWindowVisible();
      dialogCaption = dialog->GetWindowText();
      dialogText = dialog->GetDlgItemText(IDC_PRINTING_TEXT);
    }
  });
  const platform::Font* fontBefore = surface->DC().CurrentFont();
  const auto printed = ReportOfRows(60, {".so", "", "", "", ""});
  const PrintDate before = LocalPrintDate();
  Print(printed);
  const PrintDate after = LocalPrintDate();

  ASSERT_EQ(Count(ModalKind::Print), 1);
  EXPECT_EQ(requests[0].owner, nullptr);
  EXPECT_EQ(requests[0].flags, 0x10010Cu);
  EXPECT_EQ(Count(ModalKind::MessageBox), 0);

  EXPECT_FALSE(frameEnabledWhilePrinting);
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(dialogCaption, "MoxTALLY");
  EXPECT_EQ(dialogText, "Printing Report...");
  EXPECT_TRUE(frame.IsWindowEnabled());
  EXPECT_EQ(RunningAbortPrintDialog(), nullptr);
  EXPECT_EQ(surface->DC().CurrentFont(), fontBefore);

  // The abort procedure is registered before the job starts; every row and page end asks it.
  std::vector<Kind> escapes;
  int abortCalls = 0;
  for (const PrintRecord& record : surface->Records()) {
    if (record.kind == Kind::AbortProcCall) {
      ++abortCalls;
      EXPECT_TRUE(record.answer);
    } else if (record.kind != Kind::Text) {
      escapes.push_back(record.kind);
    }
  }
  EXPECT_EQ(escapes, (std::vector<Kind>{Kind::SetAbortProc, Kind::StartDoc, Kind::EndPage,
                                        Kind::EndPage, Kind::EndPage, Kind::EndDoc}));
  EXPECT_EQ(abortCalls, 60 + 3);
  EXPECT_EQ(surface->Records()[1].text, "MoxTALLY Report");
  EXPECT_TRUE(surface->Finished());
  EXPECT_EQ(surface->PagesPrinted(), 3);

  const std::vector<PrintRecord> texts = surface->Texts();
  ASSERT_FALSE(texts.empty());
  for (const PrintRecord& text : texts) {
    EXPECT_EQ(text.font.lfHeight, -44) << text.text;
    EXPECT_EQ(text.font.FaceName(), "Courier New");
    EXPECT_EQ(text.font.lfPitchAndFamily, 0x12);
  }
  // The same date on every page.
  const std::string today = FormatPrintDate(before);
  const std::string date = testing::FindText(texts, today) ? today : FormatPrintDate(after);
  for (int page = 1; page <= 3; ++page)
    EXPECT_NE(testing::FindText(surface->Texts(page), date), nullptr) << page;
  EXPECT_EQ(reportFont.lfHeight, -16);
}

TEST_F(PrintReportTest, CancelAtThePrintDialogSaysSoAndKeepsTheFont) {
  const platform::LOGFONT fontBefore = reportFont;
  auto script = Script(false);
  Print(ReportOfRows(5));
  ExpectOneMessage("Operation Cancelled.");
  EXPECT_EQ(std::memcmp(&reportFont, &fontBefore, sizeof reportFont), 0);
  EXPECT_TRUE(frame.IsWindowEnabled());
  EXPECT_TRUE(surface->Records().empty());
}

TEST_F(PrintReportTest, AJobThatCannotStartSaysWhyOnceEverythingIsPutBack) {
  surface->FailStartDoc("/home/ann/gone/report.pdf: No such file or directory");
  bool frameEnabledAtTheMessage = false;
  bool abortDialogAtTheMessage = true;
  auto script = platform::ScopedModalScript([&](const ModalRequest& r) {
    requests.push_back(r);
    if (r.kind == ModalKind::Print) {
      ModalAnswer answer(IDOK);
      answer.printer = std::make_unique<ForwardingPrinterSurface>(*surface);
      return answer;
    }
    frameEnabledAtTheMessage = frame.IsWindowEnabled();
    abortDialogAtTheMessage = RunningAbortPrintDialog() != nullptr;
    return ModalAnswer(IDOK);
  });
  const platform::Font* fontBefore = surface->DC().CurrentFont();
  const auto printed = ReportOfRows(60, {".so", "", "", "", ""});
  Print(printed);

  ExpectOneMessage("Cannot print: /home/ann/gone/report.pdf: No such file or directory");
  EXPECT_TRUE(frameEnabledAtTheMessage);
  EXPECT_FALSE(abortDialogAtTheMessage);
  // Nothing is drawn or sent after the refused start.
  std::vector<Kind> kinds;
  for (const PrintRecord& record : surface->Records()) kinds.push_back(record.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::SetAbortProc, Kind::StartDoc}));
  EXPECT_EQ(surface->DC().CurrentFont(), fontBefore);
  EXPECT_TRUE(frame.IsWindowEnabled());
  EXPECT_EQ(RunningAbortPrintDialog(), nullptr);
}

TEST_F(PrintReportTest, CancelInAbortPrintStopsTheJobAtTheRowItIsPressedAt) {
  // Pressing Cancel: a command waiting in the queue (taken by the abort procedure's
  // pump), a click on the button itself, or Enter or Escape in the dialog; in the middle of
  // the first page, at its tenth row, of a report of a thousand rows.
  enum class Press { PostedCommand, Click, Enter, Escape };
  constexpr int kPressedAt = 10;
  for (const Press press : {Press::PostedCommand, Press::Click, Press::Enter, Press::Escape}) {
    SCOPED_TRACE(static_cast<int>(press));
    surface = std::make_unique<RecordingPrinterSurface>();
    requests.clear();
    auto script = Script(true, {}, [&](int query) {
      if (query != kPressedAt) return;
      AbortPrintDialog* dialog = RunningAbortPrintDialog();
      ASSERT_NE(dialog, nullptr);
      platform::Window* cancel = dialog->GetDlgItem(IDOK);
      ASSERT_NE(cancel, nullptr);
      switch (press) {
        case Press::PostedCommand:
          dialog->PostMessage(platform::WM_COMMAND,
                              platform::MAKEWPARAM(IDOK, platform::BN_CLICKED),
                              platform::HandleToLParam(cancel->Handle()));
          break;
        case Press::Click: {
          const platform::RECT area = cancel->GetClientRect();
          MouseClick(cancel, platform::POINT{area.right / 2, area.bottom / 2});
          break;
        }
        case Press::Enter:
          dialog->HandleNavigationKey(cancel, VK_RETURN);
          break;
        case Press::Escape:
          dialog->HandleNavigationKey(cancel, VK_ESCAPE);
          break;
      }
    });
    Print(ReportOfRows(1000));

    EXPECT_TRUE(printCancelled);
    EXPECT_TRUE(surface->IsAborted());
    EXPECT_FALSE(surface->Finished());
    // The procedure's answer at the row of the press is the job's last: the rows before it
    // were printed, and nothing was drawn (or asked) after it.
    std::vector<bool> answers;
    for (const PrintRecord& record : surface->Records())
      if (record.kind == Kind::AbortProcCall) answers.push_back(record.answer);
    std::vector<bool> expected(kPressedAt - 1, true);
    expected.push_back(false);
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(surface->Records().back().kind, Kind::EndDoc);
    EXPECT_EQ(surface->PagesPrinted(), 0);
    EXPECT_EQ(testing::FindText(surface->Texts(1), "/d0009/"), nullptr);
    EXPECT_NE(testing::FindText(surface->Texts(1), "/d0008/"), nullptr);
    // The run still ends normally: no message, the frame enabled, the dialog gone.
    EXPECT_EQ(Count(ModalKind::MessageBox), 0);
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(RunningAbortPrintDialog(), nullptr);
  }

  // The next run starts uncancelled.
  surface = std::make_unique<RecordingPrinterSurface>();
  auto script = Script(true);
  Print(ReportOfRows(3));
  EXPECT_FALSE(printCancelled);
  EXPECT_TRUE(surface->Finished());
  EXPECT_EQ(surface->PagesPrinted(), 1);
}

}  // namespace
}  // namespace mox
