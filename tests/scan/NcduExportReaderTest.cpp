// Reading ncdu's JSON export: the figures of an export as ncdu writes it, in each way of
// counting, what is left out, escapes, any depth, and the refusal of damaged exports with
// their byte offset and line.
#include "scan/formats/NcduExportReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "TempTree.h"
#include "scan/formats/ReportFileReader.h"
#include "scan/sinks/ByteSums.h"

namespace mox {
namespace {

// Every directory's path and figures, in the order of the report's model.
std::vector<std::string> FiguresOf(const ReportModel& model) {
  std::vector<std::string> out;
  for (DirectoryIndex i = 0; i < model.Size(); ++i) {
    const std::string path(model.Name(i));
    const ReportModel::Directory& d = model.At(i);
    out.push_back(path + " " + std::to_string(d.ownBytes) + "/" + std::to_string(d.ownFiles) + " " +
                  std::to_string(d.subtreeBytes) + "/" + std::to_string(d.subtreeFiles) +
                  ((d.flags & ReportModel::kDenied) ? " denied" : ""));
  }
  return out;
}

// As ncdu 1.18 writes it: directories with their own sizes (which count nothing), hard links
// with ino, hlnkc and nlink (the second name in another directory), a link with notreg and
// no dsize, an unreadable directory with what it still lists, a mount point left out, a file
// excluded by a pattern, an escaped name and a field of an extended export.
const char kNcduExport[] = R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1700000000},
[{"name":"/srv/data","asize":4096,"dsize":4096,"dev":2049},
{"name":"a","asize":100,"dsize":4096,"ino":12,"hlnkc":true,"nlink":2},
{"name":"sym","asize":6,"notreg":true},
[{"name":"d","asize":4096,"dsize":4096,"mtime":1699999999},
{"name":"link to a","asize":100,"dsize":4096,"ino":12,"hlnkc":true,"nlink":2},
{"name":"b\"\\\u00e9\ud83d\udcc1","asize":7,"dsize":8}],
[{"name":"locked","asize":4096,"dsize":4096,"read_error":true},{"name":"x","asize":5}],
[{"name":"mnt","asize":4096,"dsize":4096,"dev":77,"excluded":"otherfs"},{"name":"y","asize":9}],
{"name":"skip.o","asize":1000,"excluded":"pattern"},
[{"name":"other","dev":77},{"name":"z","asize":3,"dsize":512,"ino":12,"nlink":2}]]]
)";

TEST(NcduExportReader, CountsAnExportAsAWalkCountsItsTree) {
  const struct {
    FileCounting counting;
    std::vector<std::string> figures;
  } cases[] = {
      {{true, false},
       {"/srv/data/ 106/2 116/4", "d 7/1 7/1", "locked 0/0 0/0 denied", "other 3/1 3/1"}},
      {{false, false},
       {"/srv/data/ 106/2 216/5", "d 107/2 107/2", "locked 0/0 0/0 denied", "other 3/1 3/1"}},
      {{true, true},
       {"/srv/data/ 4096/2 4616/4", "d 8/1 8/1", "locked 0/0 0/0 denied", "other 512/1 512/1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.counting.linksOnce) + std::to_string(c.counting.allocatedBytes));
    Report report;
    const ReportFileResult read = ParseNcduExport(kNcduExport, report, {}, c.counting);
    ASSERT_EQ(read.failure, ReportFileResult::Failure::None) << read.offset << ": " << read.reason;
    EXPECT_EQ(read.format, ReportFileFormat::NcduExport);
    EXPECT_EQ(FiguresOf(report.Model()), c.figures);
    EXPECT_EQ(report.Sums().fileCount, report.Model().At(0).subtreeFiles);
  }
  // The name as bytes: escapes decoded, a pair of surrogates as one character.
  Report escaped;
  const ReportFileResult read = ParseNcduExport(
      R"([1,0,{},[{"name":"\/r"},[{"name":"q\"\\\t\u00e9\ud83d\udcc1\udcff"}]]])", escaped);
  ASSERT_EQ(read.failure, ReportFileResult::Failure::None) << read.reason;
  EXPECT_EQ(escaped.Model().Name(0), "/r/");
  EXPECT_EQ(escaped.Model().Name(1), "q\"\\\t\xc3\xa9\xf0\x9f\x93\x81\xff");
}

// A chain of directories, each with a file of one byte, as a file read through LoadReportFile
// in pieces of a MiB: padding moves the pieces' ends over every byte of an item.
TEST(NcduExportReader, ReadsAnyDepthInPiecesAndTellsAnExportFromASavedReport) {
  test::TempTree dir;
  const auto readChain = [&](int depth, size_t padding) {
    std::string text = "[1,2,{}," + std::string(padding, ' ') + "\n[{\"name\":\"/deep\"}";
    for (int i = 0; i < depth; ++i) text += ",[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":1}";
    text += std::string(static_cast<size_t>(depth) + 1, ']') + "]";
    const std::string name = dir.Path("chain.json");
    FILE* f = std::fopen(name.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return LoadReportFile(name);
  };
  constexpr int kDepth = 100000;
  const ReportFileResult read = readChain(kDepth, 0);
  ASSERT_TRUE(read.report) << read.offset << ": " << read.reason;
  EXPECT_EQ(read.report->Format(), ReportFileFormat::NcduExport);
  EXPECT_EQ(read.report->Model().Size(), static_cast<DirectoryIndex>(kDepth + 1));
  EXPECT_EQ(read.report->Model().At(0).subtreeBytes, static_cast<std::uint64_t>(kDepth));
  EXPECT_EQ(read.report->Model().At(kDepth).subtreeFiles, 1u);
  const size_t item = std::string(",[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":1}").size();
  for (size_t padding = 1; padding < item; ++padding) {
    const ReportFileResult padded = readChain(30000, padding);
    ASSERT_TRUE(padded.report) << padding << " " << padded.offset << ": " << padded.reason;
    EXPECT_EQ(padded.report->Model().At(0).subtreeBytes, 30000u) << padding;
  }

  for (const std::string start : {"[1,", " \n[ 1 ,", "[10000,", "\xEF\xBB\xBF[1,"})
    EXPECT_EQ(LooksLikeNcduExport(start, false), ExportStart::Yes) << start;
  EXPECT_EQ(LooksLikeNcduExport("\xEF\xBB", false), ExportStart::NeedMore);
  Report marked;  // a byte-order mark in front, as an editor may put it
  EXPECT_EQ(ParseNcduExport("\xEF\xBB\xBF[1,0,{},[{\"name\":\"/r\"}]]", marked).failure,
            ReportFileResult::Failure::None);
  for (const std::string start : {"(   1)", "[a", "[1]", "{", ""})
    EXPECT_EQ(LooksLikeNcduExport(start, true), ExportStart::No) << start;
  EXPECT_EQ(LooksLikeNcduExport("  [ 12", false), ExportStart::NeedMore);
}

TEST(NcduExportReader, RefusesADamagedExportAtItsFirstByteOutOfTheFormat) {
  const std::string head = "[1,2,{\"progname\":\"x\"},\n";
  const struct {
    std::string text;
    std::uint64_t offset, line;
    std::string reason;
  } cases[] = {
      {"[2,0,{},[{\"name\":\"/\"}]]", 1, 1, "major version 2 of the format (this reads 1)"},
      {"[1,10001,{},[{\"name\":\"/\"}]]", 3, 1, "expected a version number from 0 to 10000"},
      {"[1,2,[],[{\"name\":\"/\"}]]", 5, 1, "expected the metadata object"},
      {head + "[{\"name\":\"/r\"},\n{\"asize\":1}]]", 39, 3, "an item without a name"},
      {head + "[{\"name\":\"/r\\u0000x\"}]]", 24, 2,
       "the root directory's name is empty or holds NUL"},
      {head + "[{\"name\":\"\"}]]", 24, 2, "the root directory's name is empty or holds NUL"},
      {head + "[{\"name\":\"/r\"},\n[{\"name\":\"a/b\"}]]", 40, 3,
       "a directory's name is empty, \".\", \"..\" or holds '/' or NUL"},
      {head + "[{\"name\":\"/r\"},\n{\"name\":\"f\",\"asize\":-1}]]", 59, 3,
       "expected a whole number of 0 or more"},
      {head + "[{\"name\":\"/r\"},\n{\"name\":\"f\",\"asize\":1.5}]]", 60, 3,
       "expected a whole number of 0 or more"},
      {head + "[{\"name\":\"/r\"},\n{\"name\":\"f\",\"asize\":18446744073709551616}]]", 78, 3,
       "a number past 18,446,744,073,709,551,615"},
      {head + "[{\"name\":\"/r\"},\n{\"name\":\"f\\x\"}]]", 50, 3, "an unknown escape in a string"},
      {head + "[{\"name\":\"/r\"},\n{\"name\":\"f\"} {}]]", 52, 3, "expected ',' or ']'"},
      {head + "[{\"name\":\"/r\"},\n{\"name\":\"f\"}", 51, 3, "the export ends early"},
      {head + "[{\"name\":\"/r\"}]] x", 40, 2, "expected the end of the export"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Report report;
    const ReportFileResult read = ParseNcduExport(c.text, report);
    EXPECT_NE(read.failure, ReportFileResult::Failure::None);
    EXPECT_EQ(read.format, ReportFileFormat::NcduExport);
    EXPECT_EQ(read.offset, c.offset);
    EXPECT_EQ(read.line, c.line);
    EXPECT_EQ(read.reason, c.reason);
  }
}

// Sizes that add up past the largest sum, as an export of huge sparse files holds them: read,
// the sums stopping at that figure.
TEST(NcduExportReader, SumsPastTheLargestFigureStopThere) {
  Report report;
  const ReportFileResult read = ParseNcduExport(
      "[1,2,{},[{\"name\":\"/r\"},{\"name\":\"a\",\"asize\":18446744073709551615},"
      "{\"name\":\"b\",\"asize\":1},[{\"name\":\"d\"},{\"name\":\"c\",\"asize\":2}]]]",
      report);
  ASSERT_EQ(read.failure, ReportFileResult::Failure::None) << ReadFailureText("x.json", read);
  const ReportModel& model = report.Model();
  EXPECT_EQ(model.At(0).ownBytes, kLargestSum);
  EXPECT_EQ(model.At(0).subtreeBytes, kLargestSum);
  EXPECT_EQ(model.At(1).subtreeBytes, 2u);
  EXPECT_EQ(report.Sums().fileCount, 3u);
}

}  // namespace
}  // namespace mox
