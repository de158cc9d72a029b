// Printer surfaces: the recording surface keeps texts at their exact positions, pages and
// escapes, applies its fixed metrics and honours the abort procedure; the QPrinter surface
// writes a PDF whose pages and text pdftotext finds where they were drawn, and leaves no
// file behind when the job is cancelled or cannot start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PrinterSurface.h"
#include "platform/graphics/RecordingPrinterSurface.h"

namespace mox::platform {
namespace {

using Kind = PrintRecord::Kind;

// Height is the only thing that varies, so differences between printer tests come from the height
// and not from the face or weight.
Font PrinterFont(int height) {
  LOGFONT logFont;
  logFont.lfHeight = height;
  logFont.lfWeight = 1;
  logFont.lfPitchAndFamily = 0x12;
  logFont.SetFaceName("Courier New");
  return Font(logFont);
}

// Reduces the records to their kinds, so one comparison checks the order of a whole job.
std::vector<Kind> KindsOf(const std::vector<PrintRecord>& records) {
  std::vector<Kind> kinds;
  for (const PrintRecord& record : records) kinds.push_back(record.kind);
  return kinds;
}

TEST(PrinterSurfaceRecording, FixedDeviceCapabilities) {
  RecordingPrinterSurface surface;
  // At 300 units per inch the sheet of 2550 is 8.5 inches wide, of which 2400 (8 inches) can be
  // printed on. The vertical offset of 75 is a quarter of an inch.
  EXPECT_EQ(surface.GetDeviceCaps(HORZRES), 2400);
  EXPECT_EQ(surface.GetDeviceCaps(VERTRES), 3150);
  EXPECT_EQ(surface.GetDeviceCaps(LOGPIXELSX), 300);
  EXPECT_EQ(surface.GetDeviceCaps(LOGPIXELSY), 300);
  EXPECT_EQ(surface.GetDeviceCaps(PHYSICALWIDTH), 2550);
  EXPECT_EQ(surface.GetDeviceCaps(PHYSICALOFFSETY), 75);
  EXPECT_EQ(surface.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
}

TEST(PrinterSurfaceRecording, FixedTextMetricsPerFontHeight) {
  struct MetricsCase {
    int height;
    int cell;
    int ascent;
    int charWidth;
  };
  // A negative height is the ascent, and the cell is five quarters of it, cut to a whole number:
  // 11 gives 13.75, so 13. A positive height is the cell, and the ascent is four fifths of it: 40
  // gives 32. A character is half the ascent wide, again cut: 11 gives 5. Height 0 stands for a
  // cell of 50.
  const MetricsCase cases[] = {
      {-44, 55, 44, 22}, {40, 40, 32, 16}, {-11, 13, 11, 5}, {0, 50, 40, 20}};
  RecordingPrinterSurface surface;
  for (const MetricsCase& c : cases) {
    Font font = PrinterFont(c.height);
    surface.DC().SelectObject(&font);
    const TEXTMETRIC tm = surface.DC().GetTextMetrics();
    EXPECT_EQ(tm.tmHeight, c.cell) << c.height;
    EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
    // "Page 12" has seven characters, the space included, each of the same width: at height -44
    // that is 7 × 22 = 154.
    EXPECT_EQ(surface.DC().GetTextExtent("Page 12"), (SIZE{7 * c.charWidth, c.cell})) << c.height;
    // The font dies at the end of this pass, so a stock font takes its place in the context first.
    surface.DC().SelectObject(GetStockObject(SYSTEM_FONT));
  }
}

TEST(PrinterSurfaceRecording, RecordsTextsAtTheirPositionsWithPagesAndEscapesInOrder) {
  RecordingPrinterSurface surface;
  DeviceContext& dc = surface.DC();
  Font font = PrinterFont(-44);
  dc.SelectObject(&font);
  int abortCalls = 0;
  // The procedure receives the surface's own context and the code 0. It captures abortCalls by
  // reference, so the counter has to outlive the job.
  surface.SetAbortProc([&](DeviceContext& procDc, int code) {
    EXPECT_EQ(&procDc, &surface.DC());
    EXPECT_EQ(code, 0);
    ++abortCalls;
    return true;
  });
  ASSERT_GT(surface.StartDoc("MoxTALLY Report"), 0);

  // The fixed metrics make this 22 for a height of -44, and the cell is 55 high; the positions
  // below are built from these two numbers.
  const int cw = dc.GetTextExtent("5").cx;
  dc.SetTextAlign(TA_LEFT);
  dc.TextOut(120, 179, "MoxTALLY Report");
  dc.SetTextAlign(TA_RIGHT);
  // The reference point is 120 + 12 × 22 = 384 across and 179 + 275 = 454 down. The record keeps
  // this point and the alignment, not the left edge of the text, which would be 384 - 5 × 22 =
  // 274.
  dc.TextOut(120 + 12 * cw, 179 + 5 * 55, "1,024");
  EXPECT_GT(surface.NewFrame(), 0);
  dc.SetTextAlign(TA_CENTER);
  dc.TextOut(1200, 179, "22-12-2026");
  EXPECT_GT(surface.NewFrame(), 0);
  EXPECT_GT(surface.EndDoc(), 0);

  // The abort procedure is asked once after each page has ended and not by EndDoc, so two pages
  // make two calls.
  EXPECT_EQ(KindsOf(surface.Records()),
            (std::vector<Kind>{Kind::SetAbortProc, Kind::StartDoc, Kind::Text, Kind::Text,
                               Kind::EndPage, Kind::AbortProcCall, Kind::Text, Kind::EndPage,
                               Kind::AbortProcCall, Kind::EndDoc}));
  // Entry 0 is the SetAbortProc escape; entry 1 is StartDoc, which keeps the document title as its
  // text.
  EXPECT_EQ(surface.Records()[1].text, "MoxTALLY Report");
  EXPECT_EQ(abortCalls, 2);
  EXPECT_EQ(surface.PagesPrinted(), 2);
  EXPECT_TRUE(surface.Finished());

  // Pages count from 1. Without an argument, Texts returns the texts of the whole job.
  const auto page1 = surface.Texts(1);
  ASSERT_EQ(page1.size(), 2u);
  EXPECT_EQ(page1[0].text, "MoxTALLY Report");
  EXPECT_EQ(page1[0].x, 120);
  EXPECT_EQ(page1[0].y, 179);
  EXPECT_EQ(page1[0].align, TA_LEFT);
  // Each text carries the logical font it was drawn with, so the height keeps its sign as it was
  // asked for.
  EXPECT_EQ(page1[0].font.lfHeight, -44);
  EXPECT_EQ(page1[0].font.FaceName(), "Courier New");
  EXPECT_EQ(page1[1].x, 120 + 12 * 22);
  EXPECT_EQ(page1[1].y, 179 + 275);
  EXPECT_EQ(page1[1].align, TA_RIGHT);
  const auto page2 = surface.Texts(2);
  ASSERT_EQ(page2.size(), 1u);
  EXPECT_EQ(page2[0].text, "22-12-2026");
  EXPECT_EQ(page2[0].align, TA_CENTER);
  EXPECT_EQ(surface.Texts().size(), 3u);
}

TEST(PrinterSurfaceRecording, AFalseAnswerOfTheAbortProcedureDiscardsTheRestOfTheJob) {
  RecordingPrinterSurface surface;
  DeviceContext& dc = surface.DC();
  // Drawn before StartDoc, so it belongs to no page: it is recorded but marked as discarded.
  dc.TextOut(0, 0, "before the job");
  int abortCalls = 0;
  surface.SetAbortProc([&](DeviceContext&, int) {
    ++abortCalls;
    return false;
  });
  ASSERT_GT(surface.StartDoc("MoxTALLY Report"), 0);
  dc.TextOut(10, 10, "page 1");
  // NewFrame asks the procedure, and its false answer aborts the job. The text of page 1 was drawn
  // before that answer, so it still counts as accepted.
  EXPECT_EQ(surface.NewFrame(), SP_APPABORT);
  EXPECT_TRUE(surface.IsAborted());
  dc.TextOut(10, 10, "page 2");
  // Once aborted, the surface answers SP_APPABORT without asking again, which is why abortCalls
  // stays at 1.
  EXPECT_EQ(surface.NewFrame(), SP_APPABORT);
  EXPECT_EQ(surface.EndDoc(), SP_APPABORT);

  EXPECT_EQ(abortCalls, 1);
  // The page whose NewFrame was refused does not count as printed.
  EXPECT_EQ(surface.PagesPrinted(), 0);
  const auto texts = surface.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "page 1");
  // The discarded calls are still on the record, marked.
  int discarded = 0;
  for (const PrintRecord& record : surface.Records()) {
    if (record.kind == Kind::Text && record.discarded) ++discarded;
  }
  // The two are "before the job" and "page 2".
  EXPECT_EQ(discarded, 2);
}

TEST(PrinterSurfaceRecording, AbortDocEndsTheJob) {
  RecordingPrinterSurface surface;
  ASSERT_GT(surface.StartDoc("x"), 0);
  EXPECT_GT(surface.AbortDoc(), 0);
  EXPECT_TRUE(surface.IsAborted());
  EXPECT_EQ(surface.EndDoc(), SP_APPABORT);
  // An aborted surface takes no further job; a new one needs a new surface.
  EXPECT_EQ(surface.StartDoc("again"), SP_APPABORT);
}

// Runs the tool to its end and returns its standard output. A tool that cannot start or runs
// longer than 60 seconds gives an empty string, so the caller's checks on the text fail.
QString RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PrinterSurfacePdf, WritesPagesWhoseTextPdftotextFindsWhereItWasDrawn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  auto surface = MakePdfPrinterSurface(path.toStdString(), 300, /*letter=*/true);
  ASSERT_NE(surface, nullptr);
  DeviceContext& dc = surface->DC();
  EXPECT_EQ(surface->GetDeviceCaps(LOGPIXELSY), 300);
  // Letter paper is 8.5 × 11 inches, at 300 units per inch 2550 × 3300.
  EXPECT_EQ(surface->GetDeviceCaps(PHYSICALWIDTH), 2550);
  EXPECT_EQ(surface->GetDeviceCaps(PHYSICALHEIGHT), 3300);
  const int horzRes = surface->GetDeviceCaps(HORZRES);
  const int offsetX = surface->GetDeviceCaps(PHYSICALOFFSETX);
  EXPECT_GT(horzRes, 2000);
  // The left and right margins are equal, so the printable width and twice the offset make up the
  // sheet. Drawing coordinates start at the printable edge, not at the edge of the paper.
  EXPECT_EQ(horzRes + 2 * offsetX, 2550);

  Font font = PrinterFont(-44);
  dc.SelectObject(&font);
  int abortCalls = 0;
  surface->SetAbortProc([&](DeviceContext&, int) {
    ++abortCalls;
    return true;
  });
  // The font is measured in printer units before the document starts.
  const SIZE extent = dc.GetTextExtent("5");
  EXPECT_EQ(extent.cy, dc.GetTextMetrics().tmHeight);
  // A height of -44 asks for the characters alone; the cell adds the leading and so cannot be
  // smaller.
  EXPECT_GE(extent.cy, 44);
  ASSERT_GT(surface->StartDoc("MoxTALLY Report"), 0);
  dc.TextOut(600, 300, "MoxTALLY Report");
  dc.SetTextAlign(TA_RIGHT);
  dc.TextOut(horzRes - 120, 300, "Page 1");
  EXPECT_GT(surface->NewFrame(), 0);
  dc.SetTextAlign(TA_LEFT);
  // The title differs from that of page 1, so the text found on each page shows that NewFrame
  // really separated them.
  dc.TextOut(600, 300, "MoxTALLY File Types Report");
  EXPECT_GT(surface->NewFrame(), 0);
  EXPECT_GT(surface->EndDoc(), 0);
  EXPECT_EQ(abortCalls, 2);
  // The surface is destroyed before the tools read the file, so nothing still holds it open for
  // writing.
  surface.reset();

  const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
  // The word boundary keeps a count such as 20 from passing as 2.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))))
      << info.toStdString();
  // The options -f and -l name the first and last page, and the final "-" sends the text to
  // standard output.
  const QString page1 = RunTool(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", path, "-"});
  const QString page2 = RunTool(QStringLiteral("pdftotext"), {"-f", "2", "-l", "2", path, "-"});
  EXPECT_TRUE(page1.contains(QStringLiteral("MoxTALLY Report"))) << page1.toStdString();
  EXPECT_TRUE(page1.contains(QStringLiteral("Page 1"))) << page1.toStdString();
  EXPECT_TRUE(page2.contains(QStringLiteral("MoxTALLY File Types Report"))) << page2.toStdString();

  // The first word starts at the drawn x, in points: (offset + 600) / 300 × 72; its box is
  // about as tall as a 44-unit font (10.56 points) at 300 dots per inch.
  const QString boxes =
      RunTool(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", path, "-"});
  // Group 1 is the left edge, 2 the top and 3 the bottom of the word; the right edge is matched
  // but not captured.
  const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">MoxTALLY<"));
  const auto match = word.match(boxes);
  ASSERT_TRUE(match.hasMatch()) << boxes.toStdString();
  // With an offset of 75, for example, the word starts at 675 / 300 × 72 = 162 points. The
  // tolerance of 1.5 points is about 6 printer units.
  EXPECT_NEAR(match.captured(1).toDouble(), (offsetX + 600) / 300.0 * 72.0, 1.5);
  const double height = match.captured(3).toDouble() - match.captured(2).toDouble();
  EXPECT_GT(height, 9.0);
  EXPECT_LT(height, 15.0);
}

TEST(PrinterSurfacePdf, ACancelledJobLeavesNoFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("cancelled.pdf"));
  auto surface = MakePdfPrinterSurface(path.toStdString());
  surface->SetAbortProc([](DeviceContext&, int) { return false; });
  ASSERT_GT(surface->StartDoc("MoxTALLY Report"), 0);
  surface->DC().TextOut(100, 100, "never printed");
  EXPECT_EQ(surface->NewFrame(), SP_APPABORT);
  surface->DC().TextOut(100, 100, "after the cancel");
  EXPECT_EQ(surface->EndDoc(), SP_APPABORT);
  // The file is looked for only after the surface is gone, so its destructor must not leave one
  // behind either.
  surface.reset();
  EXPECT_FALSE(QFile::exists(path));
}

// A PDF file that cannot be created starts no job, says why and leaves nothing behind.
TEST(PrinterSurfacePdf, AFileThatCannotBeCreatedRefusesTheJobWithTheReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString();
  // An ordinary file, used below as if it were a folder, to provoke "Not a directory".
  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {base + "/missing folder/report.pdf", "No such file or directory"},
      {base + "/plain/report.pdf", "Not a directory"},
      {base, "Is a directory"},
  };
  for (const Case& c : cases) {
    auto surface = MakePdfPrinterSurface(c.path);
    // Making the surface reports nothing; the path is only found unusable by StartDoc.
    EXPECT_EQ(surface->ErrorText(), "");
    EXPECT_EQ(surface->StartDoc("MoxTALLY Report"), SP_ERROR) << c.path;
    EXPECT_EQ(surface->ErrorText(), c.path + ": " + c.reason);
    // The later calls answer SP_ERROR and not SP_APPABORT, so a job that never started can be told
    // from a cancelled one.
    EXPECT_EQ(surface->NewFrame(), SP_ERROR);
    EXPECT_EQ(surface->EndDoc(), SP_ERROR);
  }
  // Only the file made by the test remains: the missing folder was not created and no partial PDF
  // was left.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{QStringLiteral("plain")});
}

}  // namespace
}  // namespace mox::platform
