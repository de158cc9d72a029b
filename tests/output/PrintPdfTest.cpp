// A report printed through the real printer surface into a PDF file, read back with
// pdftotext's layout mode: the header, the column titles and each row's figures and path
// stand where a reader expects them, and the file types page follows. (pdftotext shows a
// run of blanks inside a text as one.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "PrintTestSupport.h"
#include "output/PrintReport.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/graphics/PrinterSurface.h"
#include "platform/windowing/Window.h"
#include "scan/ReportLine.h"

namespace mox {
namespace {

using platform::ModalAnswer;
using platform::ModalKind;
using platform::ModalRequest;

class PrintPdfTest : public platform::testing::GuiTest {
 protected:
  // The text of one page as pdftotext lays it out, one entry per line.
  std::vector<std::string> PageLines(const std::string& pdf, int page) {
    const std::string out = TempDir() + "/page" + std::to_string(page) + ".txt";
    const std::string command = "pdftotext -layout -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// The first line holding every text in order; npos-free columns of each in found.
const std::string* LineWith(const std::vector<std::string>& lines,
                            const std::vector<std::string>& texts,
                            std::vector<std::size_t>* columns = nullptr) {
  for (const std::string& line : lines) {
    std::vector<std::size_t> at;
    std::size_t from = 0;
    for (const std::string& text : texts) {
      const std::size_t pos = line.find(text, from);
      if (pos == std::string::npos) break;
      at.push_back(pos);
      from = pos + text.size();
    }
    if (at.size() == texts.size()) {
      if (columns) *columns = at;
      return &line;
    }
  }
  return nullptr;
}

TEST_F(PrintPdfTest, TextsStandWhereAReaderExpectsThem) {
  const std::string pdf = TempDir() + "/report.pdf";
  platform::ScopedModalScript script([&](const ModalRequest& request) {
    if (request.kind != ModalKind::Print) return ModalAnswer(IDOK);
    ModalAnswer answer(IDOK);
    answer.printer = platform::MakePdfPrinterSurface(pdf, 300);
    return answer;
  });
  Report report = testing::ReportOf(
      3, {BuildDirectoryLine(3, "/usr/share/", 1234, 3),
          BuildSubtreeLine(3, "/usr/share/", 7654321, 420), BuildDeniedLine(3, "/usr/lost/")});
  report.Fields().masks = {".so", "", "", "", ""};
  report.Fields().maskBytes = {1234567, 0, 0, 0, 0};
  report.Fields().shownFileCount = 12345;

  platform::Window frame;
  ASSERT_TRUE(frame.Create("", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           platform::RECT{20, 20, 620, 420}, nullptr));
  platform::LOGFONT font;
  font.lfHeight = -16;
  font.lfPitchAndFamily = 0x12;
  font.SetFaceName("Courier New");
  PrintReport(&frame, &frame, report.Lines(), report.Fields(), font);
  frame.DestroyWindow();

  const std::vector<std::string> page1 = PageLines(pdf, 1);
  std::vector<std::size_t> header, titles, row, subtree, denied;
  EXPECT_NE(LineWith(page1, {"MoxTALLY Report", "-", "Page 1"}, &header), nullptr);
  ASSERT_NE(LineWith(page1, {"Space (bytes)", "Files", "Directory Name"}, &titles), nullptr);
  ASSERT_NE(LineWith(page1, {"1,234", "3", "/usr/share/"}, &row), nullptr);
  ASSERT_NE(LineWith(page1, {"7,654,321", "420", "*", "/usr/share/"}, &subtree), nullptr);
  ASSERT_NE(LineWith(page1, {"0", "0", "/usr/lost/", "*Access Denied*"}, &denied), nullptr);
  // Figures end under the ends of their titles; paths start under theirs.
  auto near = [](std::size_t a, std::size_t b) { return a + 1 >= b && b + 1 >= a; };
  const std::size_t sizeEnd = titles[0] + std::string("Space (bytes)").size();
  const std::size_t filesEnd = titles[1] + std::string("Files").size();
  EXPECT_TRUE(near(row[0] + 5, sizeEnd)) << row[0];
  EXPECT_TRUE(near(subtree[0] + 9, sizeEnd)) << subtree[0];
  EXPECT_TRUE(near(row[1] + 1, filesEnd)) << row[1];
  EXPECT_TRUE(near(subtree[1] + 3, filesEnd)) << subtree[1];
  EXPECT_TRUE(near(row[2], titles[2])) << row[2];
  EXPECT_TRUE(near(subtree[3], titles[2])) << subtree[3];
  EXPECT_TRUE(near(denied[2], titles[2])) << denied[2];
  EXPECT_LT(subtree[2], subtree[3]);
  for (const std::string& line : page1) EXPECT_EQ(line.find("}}"), std::string::npos) << line;

  const std::vector<std::string> page2 = PageLines(pdf, 2);
  EXPECT_NE(LineWith(page2, {"MoxTALLY Report", "Page 2"}), nullptr);
  EXPECT_NE(LineWith(page2, {"MoxTALLY File Types Report"}), nullptr);
  EXPECT_NE(LineWith(page2, {"Mask #1", ".so", "1,234,567 bytes"}), nullptr);
  EXPECT_NE(LineWith(page2, {"Total Files : 12,345"}), nullptr);
  EXPECT_EQ(LineWith(page2, {"Space (bytes)"}), nullptr);
}

}  // namespace
}  // namespace mox
