// A report printed through the real printer surface into a PDF file, read back with
// pdftotext's layout mode: the header, the column titles and each row's figures and path
// stand where a reader expects them, a 183 GB total stands whole inside the margin (the page
// drawn by pdftoppm has no ink left of it), and the file types page follows. (pdftotext shows
// a run of blanks inside a text as one.)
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

// A page drawn by pdftoppm in shades of grey.
struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  int LeftmostInk() const {
    int leftmost = width;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < leftmost; ++x)
        if (static_cast<unsigned char>(pixels[static_cast<size_t>(y * width + x)]) < 128)
          leftmost = x;
    return leftmost;
  }
};

Gray PagePicture(const std::string& pdf, int page) {
  const std::string out = pdf + "-" + std::to_string(page);
  const std::string command = "pdftoppm -gray -r 100 -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " -singlefile '" + pdf + "' '" + out + "'";
  Gray gray;
  if (std::system(command.c_str()) != 0) return gray;
  std::ifstream in(out + ".pgm", std::ios::binary);
  std::string magic;
  int depth = 0;
  in >> magic >> gray.width >> gray.height >> depth;
  in.get();
  gray.pixels.resize(static_cast<size_t>(gray.width) * static_cast<size_t>(gray.height));
  in.read(gray.pixels.data(), static_cast<std::streamsize>(gray.pixels.size()));
  if (magic != "P5" || depth != 255 || !in) gray.width = 0;
  return gray;
}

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
  // Unsorted: /usr/share/, its denied directory, its big one, then its subtree line.
  const auto shown = testing::ReportOf(3,
                                       {{"/usr/share/", 1234, 3},
                                        {"/usr/share/big/", 183609850670, 417},
                                        {"/usr/share/lost/", 0, 0, true}},
                                       {".so", "", "", "", ""});
  Report& report = *shown;
  report.Sums().maskBytes = {1234567, 0, 0, 0, 0};
  report.Sums().shownFileCount = 12345;

  platform::Window frame;
  ASSERT_TRUE(frame.Create("", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           platform::RECT{20, 20, 620, 420}, nullptr));
  platform::LOGFONT font;
  font.lfHeight = -16;
  font.lfPitchAndFamily = 0x12;
  font.SetFaceName("Courier New");
  PrintReport(&frame, &frame, report, font);
  frame.DestroyWindow();

  const std::vector<std::string> page1 = PageLines(pdf, 1);
  std::vector<std::size_t> header, titles, row, subtree, denied;
  EXPECT_NE(LineWith(page1, {"MoxTALLY Report", "-", "Page 1"}, &header), nullptr);
  ASSERT_NE(LineWith(page1, {"Space (bytes)", "Files", "Directory Name"}, &titles), nullptr);
  ASSERT_NE(LineWith(page1, {"1,234", "3", "/usr/share/"}, &row), nullptr);
  ASSERT_NE(LineWith(page1, {"183,609,851,904", "420", "*", "/usr/share/"}, &subtree), nullptr);
  ASSERT_NE(LineWith(page1, {"0", "0", "/usr/share/lost/", "*Access Denied*"}, &denied), nullptr);
  // Figures end under the ends of their titles; paths start under theirs.
  auto near = [](std::size_t a, std::size_t b) { return a + 1 >= b && b + 1 >= a; };
  const std::size_t sizeEnd = titles[0] + std::string("Space (bytes)").size();
  const std::size_t filesEnd = titles[1] + std::string("Files").size();
  EXPECT_TRUE(near(row[0] + 5, sizeEnd)) << row[0];
  EXPECT_TRUE(near(subtree[0] + 15, sizeEnd)) << subtree[0];
  EXPECT_TRUE(near(row[1] + 1, filesEnd)) << row[1];
  EXPECT_TRUE(near(subtree[1] + 3, filesEnd)) << subtree[1];
  EXPECT_TRUE(near(row[2], titles[2])) << row[2];
  EXPECT_TRUE(near(subtree[3], titles[2])) << subtree[3];
  EXPECT_TRUE(near(denied[2], titles[2])) << denied[2];
  EXPECT_LT(subtree[2], subtree[3]);
  for (const std::string& line : page1) EXPECT_EQ(line.find("}}"), std::string::npos) << line;
  // Nothing is drawn left of the margin, 5 percent of the width in.
  const Gray picture = PagePicture(pdf, 1);
  ASSERT_GT(picture.width, 0);
  EXPECT_GE(picture.LeftmostInk(), picture.width * 45 / 1000);

  const std::vector<std::string> page2 = PageLines(pdf, 2);
  EXPECT_NE(LineWith(page2, {"MoxTALLY Report", "Page 2"}), nullptr);
  EXPECT_NE(LineWith(page2, {"MoxTALLY File Types Report"}), nullptr);
  EXPECT_NE(LineWith(page2, {"Mask #1", ".so", "1,234,567 bytes"}), nullptr);
  EXPECT_NE(LineWith(page2, {"Total Files : 12,345"}), nullptr);
  EXPECT_EQ(LineWith(page2, {"Space (bytes)"}), nullptr);
}

}  // namespace
}  // namespace mox
