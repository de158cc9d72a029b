// The directory walk on trees built in temporary directories.
#include "scan/walk/DirectoryScanner.h"

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ReportTestSupport.h"
#include "TempTree.h"
#include "scan/formats/SavedAnalysis.h"
#include "scan/model/Report.h"
#include "scan/model/TextHelpers.h"
#include "scan/sinks/ByteSums.h"

namespace mox {
namespace {

using test::TempTree;

class RecordingProgress final : public ProgressSink {
 public:
  void SetPaneText(int pane, std::string_view text) override {
    texts.emplace_back(pane, std::string(text));
  }
  std::vector<std::pair<int, std::string>> texts;
};

class CallbackPump final : public MessagePump {
 public:
  explicit CallbackPump(std::function<PumpResult()> onPump) : onPump_(std::move(onPump)) {}
  PumpResult PumpMessages() override { return onPump_(); }

 private:
  std::function<PumpResult()> onPump_;
};

struct Scan {
  Report report;
  ScanTotals totals;
  RecordingProgress progress;
};

Scan Walk(const std::string& root, int mode, unsigned threads = 1,
          std::array<std::string, 5> masks = {}, MessagePump* pump = nullptr,
          bool pumpWhileWaiting = false, FileCounting counting = {}) {
  Scan scan{Report(DisplayModeOf(mode), masks, counting), {}, {}};
  ScanOptions options;
  options.masks = masks;
  options.counting = counting;
  options.progress = &scan.progress;
  options.pump = pump;
  options.threads = threads;
  options.pumpWhileWaiting = pumpWhileWaiting;
  options.helpersGiveWay = pumpWhileWaiting;  // as the desktop program walks
  scan.totals = ScanDirectory(root, scan.report, options);
  return scan;
}

std::vector<std::string> Texts(const Report& report) {
  return test::LineTexts(report);
}

// The report's lines in its order, each with its fields.
std::vector<ReportLine> Lines(const Report& report) {
  const std::vector<LineRef> rows = test::RowsOf(report.Model(), report.Mode());
  ReportLines lines(report.Model(), rows, report.Mode());
  std::vector<ReportLine> all;
  for (size_t i = 0; i < lines.Size(); ++i) all.push_back(lines.At(i));
  return all;
}

// root/a.txt (100 bytes) and root/D/b.txt (50 bytes).
void MakeSmallTree(const TempTree& tree) {
  tree.File("a.txt", 100);
  tree.Dir("D");
  tree.File("D/b.txt", 50);
}

TEST(DirectoryScanner, SortedByPathGivesDirectorySubtreeThenChildLines) {
  TempTree tree;
  MakeSmallTree(tree);
  const std::string& root = tree.Root();
  Scan scan = Walk(root, 1);
  EXPECT_EQ(Texts(scan.report), (std::vector<std::string>{
                                    test::DirectoryLine(1, root, 100, 1),
                                    test::SubtreeLine(1, root, 150, 2),
                                    test::DirectoryLine(1, root + "D/", 50, 1),
                                }));
  EXPECT_EQ(scan.report.Sums().fileCount, 2u);
  EXPECT_EQ(scan.report.Sums().shownFileCount, 2u);
  EXPECT_EQ(scan.totals.bytes, 150u);
  EXPECT_EQ(scan.totals.files, 2u);
  EXPECT_FALSE(scan.totals.stopped);
}

// The walk hands over each directory as it enters it and its figures once everything below it
// is finished; a directory that cannot be read is entered and finished at once, denied.
class RecordingSink final : public ReportSink {
 public:
  ReportSums& Sums() override { return sums; }
  void DirectoryEntered(const DirectoryEntry& entry) override {
    calls.push_back("enter " + std::to_string(entry.index) + " " +
                    (entry.parent == kNoDirectory ? "-" : std::to_string(entry.parent)) + " " +
                    std::string(entry.name));
  }
  void DirectoryFinished(const DirectoryRecord& r) override {
    calls.push_back("finish " + std::to_string(r.index) + " " + std::string(r.name) + " " +
                    std::to_string(r.ownBytes) + "/" + std::to_string(r.ownFiles) + " " +
                    std::to_string(r.subtreeBytes) + "/" + std::to_string(r.subtreeFiles) +
                    (r.denied ? " denied" : ""));
  }
  ReportSums sums;
  std::vector<std::string> calls;
};

TEST(DirectoryScanner, HandsOverEachDirectoryEnteredAndThenItsRecord) {
  TempTree tree;
  tree.File("a.txt", 100);
  tree.Dir("D");
  tree.File("D/b.txt", 50);
  tree.Dir("D/E");
  tree.File("D/E/c", 5);
  RecordingSink sink;
  ScanDirectory(tree.Root(), sink, {nullptr, nullptr, 1});
  EXPECT_EQ(sink.calls, (std::vector<std::string>{
                            "enter 0 - " + tree.Root(),
                            "enter 1 0 D",
                            "enter 2 1 E",
                            "finish 2 E 5/1 5/1",
                            "finish 1 D 50/1 55/2",
                            "finish 0 " + tree.Root() + " 100/1 155/3",
                        }));
  EXPECT_EQ(sink.sums.shownFileCount, 3u);

  RecordingSink missing;
  ScanDirectory(tree.Path("absent/"), missing, {});
  EXPECT_EQ(missing.calls,
            (std::vector<std::string>{"enter 0 - " + tree.Path("absent/"),
                                      "finish 0 " + tree.Path("absent/") + " 0/0 0/0 denied"}));
}

TEST(DirectoryScanner, UnsortedAndCompactModesPlaceLinesAsTheyArrive) {
  TempTree tree;
  MakeSmallTree(tree);
  const std::string& root = tree.Root();
  EXPECT_EQ(Texts(Walk(root, 3).report), (std::vector<std::string>{
                                             test::DirectoryLine(3, root, 100, 1),
                                             test::DirectoryLine(3, root + "D/", 50, 1),
                                             test::SubtreeLine(3, root, 150, 2),
                                         }));
  EXPECT_EQ(Texts(Walk(root, 4).report), (std::vector<std::string>{
                                             test::LongCompactLine(root, 100, 150, 1),
                                             test::DirectoryLine(4, root + "D/", 50, 1),
                                         }));
  EXPECT_EQ(Texts(Walk(root, 2).report), (std::vector<std::string>{
                                             test::DirectoryLine(2, root + "D/", 50, 1),
                                             test::DirectoryLine(2, root, 100, 1),
                                             test::SubtreeLine(2, root, 150, 2),
                                         }));
}

TEST(DirectoryScanner, ProgressShowsEachDirectoryAsItIsEnteredAndTheCountAfterIt) {
  TempTree tree;
  MakeSmallTree(tree);
  const std::string& root = tree.Root();
  Scan scan = Walk(root, 1);
  // a.txt may be listed before or after D; the count shown on entering D says which.
  ASSERT_EQ(scan.progress.texts.size(), 6u);
  EXPECT_EQ(scan.progress.texts[0], std::make_pair(1, root));
  EXPECT_EQ(scan.progress.texts[1], std::make_pair(2, std::string("File Count : 0")));
  EXPECT_EQ(scan.progress.texts[2], std::make_pair(1, root + "D/"));
  EXPECT_EQ(
      scan.progress.texts[4].second,
      "File Count : " + std::to_string(scan.progress.texts[3].second == "File Count : 0" ? 1 : 2));
  EXPECT_EQ(scan.progress.texts[5], std::make_pair(2, std::string("File Count : 2")));
}

TEST(DirectoryScanner, DotDirectoriesAreOrdinaryAndEmptyDirectoriesGetALine) {
  TempTree tree;
  tree.Dir(".cache");
  tree.File(".cache/blob", 70);
  tree.File(".profile", 5);
  tree.Dir("empty");
  Scan scan = Walk(tree.Root(), 1);
  EXPECT_EQ(Texts(scan.report), (std::vector<std::string>{
                                    test::DirectoryLine(1, tree.Root(), 5, 1),
                                    test::SubtreeLine(1, tree.Root(), 75, 2),
                                    test::DirectoryLine(1, tree.Path(".cache/"), 70, 1),
                                    test::DirectoryLine(1, tree.Path("empty/"), 0, 0),
                                }));
  EXPECT_EQ(scan.totals.deniedDirectories, 0u);
}

TEST(DirectoryScanner, SubtreeLineOnlyWhenSubdirectoriesHoldBytes) {
  TempTree tree;
  tree.Dir("sub");
  tree.File("sub/empty-file", 0);
  Scan scan = Walk(tree.Root(), 1);
  EXPECT_EQ(Texts(scan.report), (std::vector<std::string>{
                                    test::DirectoryLine(1, tree.Root(), 0, 0),
                                    test::DirectoryLine(1, tree.Path("sub/"), 0, 1),
                                }));
  EXPECT_EQ(scan.totals.files, 1u);
}

TEST(DirectoryScanner, SymbolicLinksAreFilesOfTheirOwnSizeAndAreNeverFollowed) {
  TempTree tree;
  tree.Dir("real");
  tree.File("real/big", 1000);
  tree.Symlink("real", "link-to-dir");  // 4 bytes of target text
  tree.Symlink("/", "link-to-root");    // 1 byte
  Scan scan = Walk(tree.Root(), 1);
  EXPECT_EQ(Texts(scan.report), (std::vector<std::string>{
                                    test::DirectoryLine(1, tree.Root(), 5, 2),
                                    test::SubtreeLine(1, tree.Root(), 1005, 3),
                                    test::DirectoryLine(1, tree.Path("real/"), 1000, 1),
                                }));
}

TEST(DirectoryScanner, MasksMatchExactCaseSensitiveSubstringsOfFileNamesOnly) {
  TempTree tree;
  tree.File("PROG.EXE", 10);
  tree.File("prog.exe", 20);
  tree.File("EXETOOL.TXT", 40);
  tree.Dir("dir.EXE");
  tree.File("dir.EXE/plain", 80);
  Scan scan = Walk(tree.Root(), 1, 1, {".EXE", "", "EXE", "", "T"});
  const auto& bytes = scan.report.Sums().maskBytes;
  EXPECT_EQ(bytes[0], 10u);       // PROG.EXE only: not prog.exe, not the directory's file
  EXPECT_EQ(bytes[1], 0u);        // an empty mask never matches
  EXPECT_EQ(bytes[2], 10u + 40);  // one file may count in several masks
  EXPECT_EQ(bytes[3], 0u);
  EXPECT_EQ(bytes[4], 40u);
}

TEST(DirectoryScanner, SumsAreSixtyFourBit) {
  TempTree tree;
  tree.File("sparse", 5LL << 30);  // 5 GiB, sparse
  tree.File("small", 1);
  Scan scan = Walk(tree.Root(), 1, 1, {"sparse"});
  EXPECT_EQ(scan.totals.bytes, (5ull << 30) + 1);
  EXPECT_EQ(scan.report.Sums().maskBytes[0], 5ull << 30);
  EXPECT_EQ(ByteField(Lines(scan.report).at(0)), "5,368,709,121");
}

// Sparse files of 2^63 - 1 bytes, which anyone may make on tmpfs: sums that would pass the
// largest 64-bit figure stay at it, in the directory that passed it and every one above, and
// the walk names the first such directory.
TEST(DirectoryScanner, SumsThatWouldPassTheLargestFigureStayAtIt) {
  constexpr auto kHuge = static_cast<off_t>(kLargestSum >> 1);  // 2^63 - 1
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, off_t>> files;  // in folders made on the way
    const char* passedIn;                              // below the root
    std::uint64_t maskBytes;                           // of the files named h...
  };
  const Case cases[] = {
      {"a directory's own files",
       {{"D/h1", kHuge}, {"D/h2", kHuge}, {"D/small", 3}, {"x", 5}},
       "D/",
       kLargestSum - 1},
      {"the subdirectories of one",
       {{"P/A/h1", kHuge}, {"P/A/h2", kHuge}, {"P/B/h3", kHuge}},
       "P/",
       kLargestSum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree("/dev/shm");
    for (const auto& [name, size] : c.files) {
      for (size_t slash = name.find('/'); slash != std::string::npos;
           slash = name.find('/', slash + 1))
        mkdir(tree.Path(name.substr(0, slash)).c_str(), 0755);
      try {
        tree.File(name, size);
      } catch (const std::runtime_error&) {
        GTEST_SKIP() << "/dev/shm takes no file of 2^63 - 1 bytes";
      }
    }
    Scan scan = Walk(tree.Root(), 2, 4, {"h"});
    EXPECT_EQ(scan.totals.bytes, kLargestSum);
    EXPECT_EQ(scan.totals.largestSumPassedIn, tree.Path(c.passedIn));
    EXPECT_EQ(scan.report.Sums().maskBytes[0], c.maskBytes);
    // In size order, the directory that passed the limit comes last but for the root's total.
    const std::vector<ReportLine> lines = Lines(scan.report);
    ASSERT_GE(lines.size(), 2u);
    const ReportLine& passed = lines[lines.size() - 2];
    const ReportLine& root = lines.back();
    EXPECT_EQ(ByteField(passed), "18,446,744,073,709,551,615");
    EXPECT_EQ(ByteField(root), "18,446,744,073,709,551,615");
    EXPECT_NE(passed.text.find(tree.Path(c.passedIn)), std::string::npos) << passed.text;
    EXPECT_TRUE(root.text.ends_with(tree.Root() + "}}")) << root.text;
  }
}

TEST(DirectoryScanner, OddNamesAppearByteForByte) {
  TempTree tree;
  const std::vector<std::string> names = {"with blank", "[brackets]",      "{braces}}",
                                          "new\nline",  "bad\xff\xfeutf8", "  lead"};
  for (const auto& name : names) {
    tree.Dir(name);
    tree.File(name + "/f", 1);
  }
  tree.Dir("new\nline/below");  // a plain name in a path with a control byte above it
  Scan scan = Walk(tree.Root(), 1);
  const std::vector<ReportLine> lines = Lines(scan.report);
  EXPECT_EQ(lines.size(), names.size() + 3);
  for (const auto& name : names) {
    bool found = false;
    for (const ReportLine& line : lines) {
      // Control bytes are escaped (the line breaks nothing); every other byte is as it is.
      if (PathText(line) == EscapeControlBytes(tree.Path(name + "/"))) {
        found = true;
        EXPECT_EQ(line.kind, LineKind::Directory) << name;
      }
    }
    EXPECT_TRUE(found) << name;
  }
  // The progress shows each path as the report writes it.
  for (const char* path : {"new\nline/", "new\nline/below/"}) {
    const std::pair<int, std::string> entering(1, EscapeControlBytes(tree.Path(path)));
    EXPECT_NE(std::find(scan.progress.texts.begin(), scan.progress.texts.end(), entering),
              scan.progress.texts.end())
        << path;
  }
  for (const auto& [pane, text] : scan.progress.texts) EXPECT_FALSE(HasControlBytes(text)) << text;
}

TEST(DirectoryScanner, UnreadableRootGivesOneDeniedLine) {
  TempTree tree;
  const std::string missing = tree.Path("no-such-dir/");
  Scan scan = Walk(missing, 1);
  EXPECT_EQ(Texts(scan.report), (std::vector<std::string>{test::DeniedLine(1, missing)}));
  EXPECT_EQ(scan.totals.bytes, 0u);
  EXPECT_EQ(scan.totals.deniedDirectories, 1u);
  ASSERT_EQ(scan.progress.texts.size(), 2u);
  EXPECT_EQ(scan.progress.texts[1].second, "File Count : 0");
  EXPECT_EQ(Texts(Walk(missing, 3).report),
            (std::vector<std::string>{test::DeniedLine(3, missing)}));
}

// Runs work in a child process and returns the text it gives (the child exits with the status
// of work's own failures: 0, or the status it passes to _exit).
std::string TextOfChild(const std::function<std::string()>& work) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    close(pipeFds[0]);
    const std::string text = work();
    _exit(write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 4);
  }
  close(pipeFds[1]);
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return received;
}

// Permissions do not stop root, so the unreadable directory is walked as an unprivileged user
// in a child process, which sends back its saved analysis.
TEST(DirectoryScanner, UnreadableDirectoryGivesADeniedLineAndContributesNothing) {
  TempTree tree;
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  tree.File("f", 10);
  tree.Dir("locked");
  tree.File("locked/secret", 1000);
  tree.Dir("listable-only");
  tree.File("listable-only/x", 3);
  tree.Dir("listable-only-dirs");
  tree.Dir("listable-only-dirs/d");
  ASSERT_EQ(chmod(tree.Path("locked").c_str(), 0), 0);
  ASSERT_EQ(chmod(tree.Path("listable-only").c_str(), 0444), 0);       // names, but no sizes
  ASSERT_EQ(chmod(tree.Path("listable-only-dirs").c_str(), 0444), 0);  // nor subdirectories

  uid_t uid = getuid();
  gid_t gid = getgid();
  if (uid == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "running as root and no unprivileged user to walk as";
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  const std::string received = TextOfChild([&] {
    if ((getuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0))) _exit(3);
    Report report;  // sorted by path: the order is made from the tree, whatever the depth
    const ScanTotals totals = ScanDirectory(tree.Root(), report, {});
    return std::to_string(totals.deniedDirectories) + "\n" + test::SavedTextOf(report);
  });

  const Report expected = test::MadeReport(1, {{tree.Root(), 10, 1},
                                               {tree.Path("locked/"), 0, 0, true},
                                               {tree.Path("listable-only/"), 0, 0, true},
                                               {tree.Path("listable-only-dirs/"), 0, 0, true}});
  EXPECT_EQ(received, "3\n" + test::SavedTextOf(expected));
}

TEST(DirectoryScanner, StopFromThePumpEndsTheWalkAtOnceWithoutAddingLines) {
  TempTree tree;
  tree.Dir("a");
  tree.Dir("a/b");
  tree.File("a/b/f1", 1);
  tree.File("a/b/f2", 1);
  tree.File("a/b/f3", 1);
  int calls = 0;
  CallbackPump pump([&] { return ++calls == 3 ? PumpResult::Stop : PumpResult::GoOn; });
  Scan scan = Walk(tree.Root(), 1, 1, {}, &pump);
  EXPECT_TRUE(scan.totals.stopped);
  EXPECT_EQ(calls, 3);
  // The walk ended in the directories it was in: none of them was finished.
  for (DirectoryIndex d = 0; d < scan.report.Model().Size(); ++d)
    EXPECT_FALSE(scan.report.Model().At(d).flags & ReportModel::kFinished) << d;
}

// The pump is asked before each directory is finished too, so a deep tree's last directories,
// finished one after another, keep the pump running (and a Stop then ends the walk there).
TEST(DirectoryScanner, ThePumpIsAskedBeforeEveryDirectoryIsFinished) {
  TempTree tree;
  tree.Dir("a");
  tree.Dir("a/b");
  tree.Dir("a/b/c");
  Report* report = nullptr;
  CallbackPump pump(
      [&] { return report->Model().Size() == 4 ? PumpResult::Stop : PumpResult::GoOn; });
  Scan scan{Report(DisplayMode::ByPath), {}, {}};
  report = &scan.report;
  ScanOptions options;
  options.pump = &pump;
  options.threads = 1;
  scan.totals = ScanDirectory(tree.Root(), scan.report, options);
  EXPECT_TRUE(scan.totals.stopped);
  ASSERT_EQ(scan.report.Model().Size(), 4u);
  for (DirectoryIndex d = 0; d < 4; ++d)
    EXPECT_FALSE(scan.report.Model().At(d).flags & ReportModel::kFinished) << d;
}

// The helpers that read ahead take no signal: one that ends the program (SIGINT, SIGTERM,
// SIGHUP) is for the walking thread, whose handler may end the process, never for a helper
// that may not even have finished starting.
TEST(DirectoryScanner, HelpersTakeNoSignal) {
  TempTree tree;
  for (const char* name : {"a", "b", "c", "d"}) tree.Dir(name);
  int threadsSeen = 0;
  CallbackPump pump([&] {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      if (task.path().filename() == std::to_string(gettid())) continue;
      std::ifstream status(task.path() / "status");
      for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("SigBlk:")) continue;
        const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
          EXPECT_NE(blocked & (1ull << (signal - 1)), 0u) << "signal " << signal;
        ++threadsSeen;
      }
    }
    return PumpResult::GoOn;
  });
  Walk(tree.Root(), 1, 4, {}, &pump);
  EXPECT_GT(threadsSeen, 0);
}

TEST(DirectoryScanner, DirectoriesVanishingDuringTheWalkAreLeftOut) {
  TempTree tree;
  for (const char* name : {"x", "y", "z"}) {
    tree.Dir(name);
    tree.File(std::string(name) + "/f", 1);
  }
  // Before the first entry of the root is handled, two of the directories go away.
  bool removed = false;
  CallbackPump pump([&] {
    if (!removed) {
      removed = true;
      EXPECT_EQ(std::system(("rm -rf '" + tree.Path("x") + "' '" + tree.Path("y") + "'").c_str()),
                0);
    }
    return PumpResult::GoOn;
  });
  Scan scan = Walk(tree.Root(), 1, 1, {}, &pump);
  EXPECT_EQ(scan.totals.deniedDirectories, 0u);
  const std::vector<ReportLine> lines = Lines(scan.report);
  ASSERT_EQ(lines.size(), 3u);  // root, its subtree line, z
  EXPECT_EQ(PathText(lines[2]), tree.Path("z/"));
}

// A directory moved while the walk goes on, from where the walk has met it to a directory the
// walk has yet to list, counts once, where it was met first (a node-by-node check of what the
// walk enters, not only of its ancestors).
TEST(DirectoryScanner, ADirectoryMetAgainUnderAnotherNameCountsOnce) {
  for (int attempt = 0;; ++attempt) {
    ASSERT_LT(attempt, 20) << "the moved directory was always listed last";
    TempTree tree;
    const std::string moved = "m" + std::to_string(attempt);
    tree.Dir(moved);
    tree.File(moved + "/f", 5);
    for (int k = 0; k < 8; ++k) tree.Dir("s" + std::to_string(k));
    // As the walk enters the directory, it moves into a sibling not entered yet.
    RecordingProgress progress;
    std::string movedTo;
    CallbackPump pump([&] {
      if (movedTo.empty() && !progress.texts.empty() &&
          progress.texts.back() == std::make_pair(2, std::string("File Count : 0")) &&
          progress.texts[progress.texts.size() - 2].second == tree.Path(moved + "/")) {
        for (int k = 0; k < 8 && movedTo.empty(); ++k) {
          const std::string sibling = "s" + std::to_string(k);
          const bool entered = std::any_of(
              progress.texts.begin(), progress.texts.end(),
              [&](const auto& text) { return text.second == tree.Path(sibling + "/"); });
          if (!entered) movedTo = sibling;
        }
        if (!movedTo.empty()) {
          EXPECT_EQ(rename(tree.Path(moved).c_str(), tree.Path(movedTo + "/" + moved).c_str()), 0);
        }
      }
      return PumpResult::GoOn;
    });
    Report report;
    ScanOptions options;
    options.progress = &progress;
    options.pump = &pump;
    options.threads = 1;
    const ScanTotals totals = ScanDirectory(tree.Root(), report, options);
    if (movedTo.empty()) continue;  // listed last: nothing left to move it into
    EXPECT_EQ(totals.files, 1u);
    EXPECT_EQ(totals.bytes, 5u);
    EXPECT_EQ(report.Model().Size(), 10u);  // the root, the eight and the moved one, once
    break;
  }
}

// A chain far deeper than PATH_MAX, walked under a limit of 64 open descriptors. Deep down,
// some levels have sibling directories beside the chain, so the walk must find its way back
// into directories it had to close on the way down.
TEST(DirectoryScanner, VeryDeepChainUnderALowDescriptorLimit) {
  TempTree tree;
  constexpr int kDepth = 5000;
  constexpr int kSiblings = 5;
  const std::set<int> branchLevels = {2000, 2300, 2600};
  auto makeFile = [](int dirFd, const char* name, const char* bytes) {
    const int file = openat(dirFd, name, O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
    close(file);
  };
  int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < kDepth; ++level) {
    if (branchLevels.count(level)) {
      for (int k = 0; k < kSiblings; ++k) {
        const std::string name = "s" + std::to_string(k);
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
        const int sibling = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        makeFile(sibling, "f", "x");
        close(sibling);
      }
    }
    ASSERT_EQ(mkdirat(fd, "dd", 0755), 0);
    const int next = openat(fd, "dd", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(next, 0);
    if (level == kDepth - 1) makeFile(next, "leaf", "abc");
    close(fd);
    fd = next;
  }
  close(fd);

  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  const size_t siblingCount = branchLevels.size() * kSiblings;
  for (unsigned threads : {1u, 8u}) {
    Report report;
    const ScanTotals totals = ScanDirectory(tree.Root(), report, {nullptr, nullptr, threads});
    EXPECT_EQ(totals.files, 1u + siblingCount) << threads;
    EXPECT_EQ(totals.bytes, 3u + siblingCount);
    EXPECT_EQ(totals.deniedDirectories, 0u);
    // Every chain level but the deepest has a subtree line; the siblings have none.
    const std::vector<LineRef> rows = test::RowsOf(report.Model(), 1);
    ReportLines lines(report.Model(), rows, DisplayMode::ByPath);
    EXPECT_EQ(lines.Size(), 2u * kDepth + 1 + siblingCount) << threads;
    size_t siblingLines = 0;
    std::string deepestPath = tree.Root();
    for (int i = 0; i < kDepth; ++i) deepestPath += "dd/";
    bool deepestFound = false;
    for (size_t i = 0; i < lines.Size(); ++i) {  // each line is made as it is read
      const ReportLine& line = lines.At(i);
      siblingLines += line.kind == LineKind::Directory && ByteField(line) == "           1";
      if (line.kind == LineKind::Directory && PathText(line) == deepestPath) {
        deepestFound = true;
        EXPECT_EQ(ByteField(line), "           3");
      }
    }
    EXPECT_EQ(siblingLines, siblingCount);
    EXPECT_TRUE(deepestFound);
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
}

// Under a descriptor limit as low as the single-threaded walk can work with, the walk with any
// number of threads fits itself to it and gives the report it gives without a limit: fewer
// helpers, fewer directories kept open, none of them unreadable. The limit is set in a child,
// counted from the descriptors open there.
TEST(DirectoryScanner, FitsItselfToTheDescriptorLimit) {
  TempTree tree;
  for (int a = 0; a < 30; ++a) {
    const std::string top = "t" + std::to_string(a);
    tree.Dir(top);
    tree.File(top + "/f", a);
    for (int b = 0; b < 12; ++b) {
      tree.Dir(top + "/s" + std::to_string(b));
      tree.File(top + "/s" + std::to_string(b) + "/g", b);
    }
  }
  std::string chain = "chain";
  for (int level = 0; level < 40; ++level, chain += "/c") {
    tree.Dir(chain);
    tree.File(chain + "/x", level);
  }
  tree.Dir("big");  // stat'ed in pieces on several threads
  for (int i = 0; i < 1500; ++i) tree.File("big/n" + std::to_string(i), i);
  Report unlimited;
  ScanDirectory(tree.Root(), unlimited, {});
  const std::string expected = test::SavedTextOf(unlimited);

  const std::string failures = TextOfChild([&] {
    // The descriptors open here, less the one that lists them.
    const auto open = static_cast<size_t>(
                          std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {})) -
                      1;
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    std::string failed;
    for (size_t spare : {3u, 4u, 5u, 6u, 8u, 10u, 13u, 20u, 40u}) {
      limit.rlim_cur = open + spare;
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(3);
      for (unsigned threads : {1u, 0u, 2u, 15u}) {
        Report report;
        const ScanTotals totals = ScanDirectory(tree.Root(), report, {nullptr, nullptr, threads});
        if (totals.deniedDirectories != 0 || test::SavedTextOf(report) != expected)
          failed += std::to_string(spare) + " spare, " + std::to_string(threads) +
                    " threads: " + std::to_string(totals.deniedDirectories) + " denied\n";
      }
    }
    return failed;
  });
  EXPECT_EQ(failures, "");
}

// Under a limit of the address space, a walk with many helper threads leaves as much of it to
// the report that grows after it as a walk with one helper: the helpers' stacks are small and
// they reserve no memory arenas of their own. (A default thread stack is 8 MiB, an arena 64
// MiB of address space.) The limit is set in a child, 256 MiB above what it holds. The test
// runs in a process of its own, started afresh: the allocator fixes the most arenas it makes
// once it has made a few, which the threads of earlier tests would have done.
TEST(DirectoryScanner, ManyThreadsLeaveTheAddressSpaceToTheReport) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator needs more address space than any limit here";
#else
  constexpr const char* kFresh = "MOXTALLY_TEST_IN_A_FRESH_PROCESS";
  if (!std::getenv(kFresh)) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = std::string(kFresh) + "=1 '" + self +
                                "' --gtest_filter=DirectoryScanner.ManyThreadsLeaveTheAddressSpace"
                                "ToTheReport >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the test failed in its own process";
    return;
  }
  TempTree tree;
  for (int a = 0; a < 20; ++a) {
    tree.Dir("d" + std::to_string(a));
    for (int b = 0; b < 20; ++b) {
      tree.Dir("d" + std::to_string(a) + "/s" + std::to_string(b));
      tree.File("d" + std::to_string(a) + "/s" + std::to_string(b) + "/f", b);
    }
  }
  const std::string failures = TextOfChild([&] {
    std::ifstream status("/proc/self/status");
    std::uint64_t heldKiB = 0;
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmSize:")) heldKiB = std::stoull(line.substr(7));
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = (heldKiB << 10) + (std::uint64_t{256} << 20);
    if (heldKiB == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    std::string failed;
    for (unsigned threads : {2u, 15u}) {
      Report report;
      if (ScanDirectory(tree.Root(), report, {nullptr, nullptr, threads}).outOfMemory)
        failed += std::to_string(threads) + " threads: the walk ran out\n";
      void* grown = std::malloc(std::size_t{192} << 20);
      if (!grown) failed += std::to_string(threads) + " threads: no room left after it\n";
      std::free(grown);
    }
    return failed;
  });
  EXPECT_EQ(failures, "");
#endif
}

// The default number of threads follows the processors the process may run on (not the
// machine's): pinned to one, one thread; to two, twice as many.
TEST(DirectoryScanner, DefaultThreadsFollowTheProcessorsThisProcessMayRunOn) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
  EXPECT_GE(DefaultScanThreads(), processors.size());
  const std::string counted = TextOfChild([&] {
    std::string text;
    for (size_t count : {size_t{1}, size_t{2}}) {
      if (processors.size() < count) break;
      cpu_set_t pinned;
      CPU_ZERO(&pinned);
      for (size_t i = 0; i < count; ++i) CPU_SET(processors[i], &pinned);
      if (sched_setaffinity(0, sizeof pinned, &pinned) != 0) _exit(3);
      text += std::to_string(DefaultScanThreads()) + " ";
    }
    return text;
  });
  EXPECT_EQ(counted, processors.size() >= 2 ? "1 4 " : "1 ");
}

// What the walk counts in each directory: its own bytes and files.
struct Figures {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& figures) {
  return out << figures.bytes << " bytes, " << figures.files << " files";
}

// Each directory's own figures as the report holds them, by path, in any display mode.
std::map<std::string, Figures> OwnFiguresOfTheReport(const Report& report) {
  const ReportModel& model = report.Model();
  std::vector<std::string> paths(model.Size());
  std::map<std::string, Figures> figures;
  for (DirectoryIndex d = 0; d < model.Size(); ++d) {
    const DirectoryIndex parent = model.Parent(d);
    paths[d] = (parent == kNoDirectory ? std::string() : paths[parent]) +
               std::string(model.Name(d)) + (parent == kNoDirectory ? "" : "/");
    figures[paths[d]] = {model.At(d).ownBytes, model.At(d).ownFiles};
  }
  return figures;
}

// What a user checks the walk against: the tree walked in readdir's order (the order of the
// directory's own listing), each directory's files counted before the subdirectories listed
// after them are entered; a file with several names counted at the first of them unless
// every name counts. Gives each directory's own figures, the totals and the mask sums.
struct Expected {
  std::map<std::string, Figures> own;
  Figures total;
  std::array<std::uint64_t, 5> maskBytes{};
};

Expected CountedInWalkOrder(const std::string& root, const FileCounting& counting,
                            const std::array<std::string, 5>& masks = {}) {
  Expected expected;
  std::set<std::pair<dev_t, ino_t>> counted;
  std::function<void(const std::string&)> walk = [&](const std::string& directory) {
    Figures& own = expected.own[directory];
    DIR* listing = opendir(directory.c_str());
    if (!listing) throw std::runtime_error("opendir " + directory);
    std::vector<std::pair<std::string, bool>> entries;  // name, is a directory
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      if (lstat((directory + name).c_str(), &st) != 0) throw std::runtime_error("lstat " + name);
      entries.emplace_back(name, S_ISDIR(st.st_mode));
    }
    closedir(listing);
    for (const auto& [name, isDirectory] : entries) {
      if (isDirectory) {
        walk(directory + name + "/");
        continue;
      }
      struct stat st;
      lstat((directory + name).c_str(), &st);
      if (counting.linksOnce && st.st_nlink > 1 && !counted.insert({st.st_dev, st.st_ino}).second)
        continue;
      const std::uint64_t bytes = counting.allocatedBytes
                                      ? static_cast<std::uint64_t>(st.st_blocks) * 512
                                      : static_cast<std::uint64_t>(st.st_size);
      own.bytes += bytes;
      ++own.files;
      expected.total.bytes += bytes;
      ++expected.total.files;
      for (size_t k = 0; k < masks.size(); ++k)
        if (!masks[k].empty() && name.find(masks[k]) != std::string::npos)
          expected.maskBytes[k] += bytes;
    }
  };
  walk(root);
  return expected;
}

std::uint64_t AllocatedBytes(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
  return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

// Hard links, sparse files and the two counting choices: the totals, and where each file
// counts, the same in every display mode and with any number of threads.
TEST(DirectoryScanner, CountsEachFileOnceAtItsFirstNameInWalkOrderOrEveryName) {
  constexpr FileCounting kOnce{true, false}, kEveryName{false, false};
  constexpr FileCounting kOnceAllocated{true, true}, kEveryNameAllocated{false, true};
  struct Case {
    const char* what;
    std::function<void(const TempTree&)> make;
    std::string scanned;  // below the tree's root
    FileCounting counting;
    std::function<Figures(const TempTree&)> total;
  };
  const auto constant = [](std::uint64_t bytes, std::uint64_t files) {
    return [=](const TempTree&) { return Figures{bytes, files}; };
  };
  const auto linksInOneDirectory = [](const TempTree& tree) {
    tree.File("f.keep", 1000);
    tree.Link("f.keep", "g.link");
    tree.Link("f.keep", "h.link");
    tree.File("single", 10);
  };
  // Three names of one file in three directories, and one of another file, among others.
  const auto linksAcrossDirectories = [](const TempTree& tree) {
    for (const char* directory : {"a", "b", "c", "c/d", "e"}) tree.Dir(directory);
    tree.File("a/first.keep", 1000);
    tree.Link("a/first.keep", "b/second.link");
    tree.Link("a/first.keep", "c/d/third.link");
    tree.File("e/other", 7);
    tree.Link("e/other", "c/other.link");
    tree.File("b/plain", 3);
    tree.File("top", 1);
  };
  // Names listed among subdirectories that hold the other names: which comes first depends
  // on where each stands between the subdirectories (three directories, so that in some the
  // first such name comes after a subdirectory, whatever the order of the listings).
  const auto linksBetweenSubdirectories = [](const TempTree& tree) {
    for (const std::string p : {"p0/", "p1/", "p2/"}) {
      tree.Dir(p);
      for (int k = 0; k < 6; ++k) tree.Dir(p + "s" + std::to_string(k));
      for (int k = 0; k < 6; ++k) {
        const std::string file = p + "s" + std::to_string(k) + "/f";
        tree.Data(file, 100 + static_cast<size_t>(k));
        tree.Link(file, p + "s" + std::to_string((k + 1) % 6) + "/g" + std::to_string(k));
      }
      tree.Link(p + "s0/f", p + "a.link");
      tree.Link(p + "s3/f", p + "b.link");
    }
  };
  const auto linksLeavingTheTree = [](const TempTree& tree) {
    tree.Dir("in");
    tree.Dir("out");
    tree.File("in/f", 500);
    tree.Link("in/f", "out/g");
    tree.Link("in/f", "out/h");
  };
  // A file of 1 GiB with 8 KiB written into its middle, and an ordinary one.
  const auto sparse = [](const TempTree& tree) {
    tree.File("sparse", 1 << 30);
    const int fd = open(tree.Path("sparse").c_str(), O_WRONLY);
    const std::string block(8192, 's');
    if (pwrite(fd, block.data(), block.size(), 1 << 29) != static_cast<ssize_t>(block.size()))
      throw std::runtime_error("pwrite");
    close(fd);
    tree.Data("dense", 5000);
  };
  const auto allocated = [](std::vector<std::string> names) {
    return [names](const TempTree& tree) {
      Figures figures;
      for (const std::string& name : names) {
        figures.bytes += AllocatedBytes(tree.Path(name));
        ++figures.files;
      }
      return figures;
    };
  };
  const std::vector<Case> cases = {
      {"links inside one directory", linksInOneDirectory, "", kOnce, constant(1010, 2)},
      {"links inside one directory, every name", linksInOneDirectory, "", kEveryName,
       constant(3010, 4)},
      {"links across directories", linksAcrossDirectories, "", kOnce, constant(1011, 4)},
      {"links across directories, every name", linksAcrossDirectories, "", kEveryName,
       constant(3018, 7)},
      {"links between subdirectories", linksBetweenSubdirectories, "", kOnce,
       constant(3 * 615, 18)},
      {"links between subdirectories, every name", linksBetweenSubdirectories, "", kEveryName,
       constant(3 * (2 * 615 + 203), 42)},
      {"links leaving the tree", linksLeavingTheTree, "in/", kOnce, constant(500, 1)},
      {"links leaving the tree, the other way", linksLeavingTheTree, "out/", kOnce,
       constant(500, 1)},
      {"a sparse file", sparse, "", kOnce, constant((1 << 30) + 5000, 2)},
      {"a sparse file, allocated", sparse, "", kOnceAllocated, allocated({"sparse", "dense"})},
      {"links, allocated", linksAcrossDirectories, "", kOnceAllocated,
       allocated({"a/first.keep", "e/other", "b/plain", "top"})},
      {"links, allocated, every name", linksInOneDirectory, "", kEveryNameAllocated,
       allocated({"f.keep", "g.link", "h.link", "single"})},
  };
  const std::array<std::string, 5> masks = {".keep", ".link", "", "", "other"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    c.make(tree);
    const std::string root = tree.Path(c.scanned);
    const Expected expected = CountedInWalkOrder(root, c.counting, masks);
    ASSERT_EQ(expected.total, c.total(tree));
    for (int mode : {1, 2, 3, 4}) {
      for (unsigned threads : {1u, 15u}) {
        SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(threads) + " threads");
        Scan scan = Walk(root, mode, threads, masks, nullptr, false, c.counting);
        EXPECT_EQ((Figures{scan.totals.bytes, scan.totals.files}), expected.total);
        EXPECT_EQ(scan.report.Sums().fileCount, expected.total.files);
        EXPECT_EQ(scan.report.Sums().maskBytes, expected.maskBytes);
        EXPECT_EQ(OwnFiguresOfTheReport(scan.report), expected.own);
      }
    }
  }
  // The sparse file takes far less than it holds.
  TempTree tree;
  sparse(tree);
  EXPECT_LT(Walk(tree.Root(), 1, 1, {}, nullptr, false, kOnceAllocated).totals.bytes, 1u << 20);
}

// The same results, order of lines and progress texts included, whatever the threads.
TEST(DirectoryScanner, ReadAheadGivesTheResultsOfTheSingleThreadedWalk) {
  TempTree tree;
  // Directories large enough to be stat'ed in pieces on several threads: the root (which the
  // walk reads itself) and one below it, with subdirectories among their files.
  for (const std::string& dir : {std::string(), std::string("big/")}) {
    if (!dir.empty()) tree.Dir("big");
    for (int i = 0; i < 1500; ++i) {
      tree.File(dir + "n" + std::to_string(i) + (i % 7 == 0 ? ".EXE" : ""), i % 97);
      if (i % 400 == 0) tree.Dir(dir + "between" + std::to_string(i));
    }
  }
  for (int a = 0; a < 12; ++a) {
    const std::string da = "d" + std::to_string(a);
    tree.Dir(da);
    tree.File(da + "/f.EXE", 100 + a);
    for (int b = 0; b < 9; ++b) {
      const std::string db = da + "/s" + std::to_string(b);
      tree.Dir(db);
      for (int c = 0; c < 4; ++c) tree.File(db + "/x" + std::to_string(c), a * b + c);
      if (b % 3 == 0) tree.Dir(db + "/empty");
    }
  }
  // Files with several names across directories that different helpers read: which name
  // counts must not depend on which directory was listed first.
  for (int a = 1; a < 12; ++a) {
    tree.Link("d0/f.EXE", "d" + std::to_string(a) + "/s" + std::to_string(a % 9) + "/f0.EXE");
    tree.Link("d" + std::to_string(a) + "/s0/x1", "d" + std::to_string(12 - a) + "/x1-too");
  }
  // Under a low descriptor limit, directories cannot all stay open for their subdirectories,
  // which are then opened by path.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct Case {
    int mode;
    bool fewDescriptors;
  };
  for (const Case& c : {Case{1, false}, Case{3, false}, Case{4, false}, Case{1, true}}) {
    Scan reference = Walk(tree.Root(), c.mode, 1, {".EXE", "x1"});
    rlimit limit = saved;
    if (c.fewDescriptors) limit.rlim_cur = 24;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    for (unsigned threads : {2u, 4u, 15u, 16u}) {
      // The desktop program's way too: waiting for the helpers with its pump running.
      int pumped = 0;
      CallbackPump pump([&] {
        ++pumped;
        return PumpResult::GoOn;
      });
      Scan scan = Walk(tree.Root(), c.mode, threads, {".EXE", "x1"}, threads == 4 ? &pump : nullptr,
                       threads == 4);
      EXPECT_EQ(Texts(scan.report), Texts(reference.report)) << c.mode << " " << threads;
      EXPECT_EQ(scan.progress.texts, reference.progress.texts) << c.mode << " " << threads;
      EXPECT_EQ(scan.report.Sums().maskBytes, reference.report.Sums().maskBytes);
      EXPECT_EQ(scan.totals.bytes, reference.totals.bytes);
      EXPECT_EQ(test::SavedTextOf(scan.report), test::SavedTextOf(reference.report));
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  }
}

// Every call the walk makes of a report that also takes every file, as a line of text.
class EverythingSink final : public ReportSink, public FileSink {
 public:
  ReportSums& Sums() override { return sums_; }
  void WalkStarted(std::uint64_t device) override {
    calls.push_back("start " + std::to_string(device));
  }
  void DirectoryEntered(const DirectoryEntry& entry) override {
    calls.push_back("enter " + std::string(entry.name));
  }
  void DirectoryFinished(const DirectoryRecord& record) override {
    calls.push_back(std::string(record.denied ? "denied " : "finish ") + std::string(record.name));
  }
  void FileListed(DirectoryIndex, const FileEntry& file) override {
    calls.push_back("file " + std::string(file.name) + " " + std::to_string(file.apparentBytes) +
                    " " + std::to_string(file.allocatedBytes) + " " + std::to_string(file.inode) +
                    " " + std::to_string(file.links) + (file.regular ? "" : " notreg"));
  }
  void MountPointLeftOut(DirectoryIndex, std::string_view name) override {
    calls.push_back("mount point " + std::string(name));
  }
  std::vector<std::string> calls;

 private:
  ReportSums sums_;
};

// The calls a walk of root makes, worked out as a user would: readdir's order, each
// directory's files stat'ed, subdirectories entered where the listing names them.
std::vector<std::string> CallsInWalkOrder(const std::string& root) {
  std::vector<std::string> calls;
  struct stat rootStat;
  if (stat(root.c_str(), &rootStat) != 0) throw std::runtime_error("stat " + root);
  calls.push_back("start " + std::to_string(rootStat.st_dev));
  std::function<void(const std::string&, const std::string&)> walk =
      [&](const std::string& directory, const std::string& name) {
        calls.push_back("enter " + name);
        DIR* listing = opendir(directory.c_str());
        if (!listing) throw std::runtime_error("opendir " + directory);
        std::vector<std::string> names;
        while (const dirent* entry = readdir(listing))
          if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        closedir(listing);
        for (const std::string& entry : names) {
          struct stat st;
          if (lstat((directory + entry).c_str(), &st) != 0) throw std::runtime_error(entry);
          if (S_ISDIR(st.st_mode)) {
            walk(directory + entry + "/", entry);
            continue;
          }
          calls.push_back("file " + entry + " " + std::to_string(st.st_size) + " " +
                          std::to_string(st.st_blocks * 512) + " " + std::to_string(st.st_ino) +
                          " " + std::to_string(st.st_nlink) +
                          (S_ISREG(st.st_mode) ? "" : " notreg"));
        }
        calls.push_back("finish " + name);
      };
  walk(root, root);
  return calls;
}

// A walk with a FileSink hands over every file, with its sizes and identity, at the place it
// counts it: the first name of a file with several names is the name that counts it.
TEST(DirectoryScanner, HandsOverEveryFileWhereItCountsIt) {
  TempTree tree;
  for (int i = 0; i < 1500; ++i) {  // stat'ed in pieces on several threads
    tree.File("n" + std::to_string(i), i % 97);
    if (i % 400 == 0) tree.Dir("between" + std::to_string(i));
  }
  for (const std::string p : {"p0/", "p1/"}) {
    tree.Dir(p);
    for (int k = 0; k < 6; ++k) tree.Dir(p + "s" + std::to_string(k));
    for (int k = 0; k < 6; ++k) {
      const std::string file = p + "s" + std::to_string(k) + "/f";
      tree.Data(file, 100 + static_cast<size_t>(k));
      tree.Link(file, p + "s" + std::to_string((k + 1) % 6) + "/g" + std::to_string(k));
    }
    tree.Link(p + "s0/f", p + "a.link");
  }
  tree.Symlink("n1", "p0/link");
  ASSERT_EQ(mkfifo(tree.Path("p1/fifo").c_str(), 0644), 0);
  tree.Dir("empty");
  const std::vector<std::string> expected = CallsInWalkOrder(tree.Root());
  for (unsigned threads : {1u, 4u, 15u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    EverythingSink sink;
    ScanOptions options;
    options.threads = threads;
    options.files = &sink;
    const ScanTotals totals = ScanDirectory(tree.Root(), sink, options);
    EXPECT_EQ(sink.calls, expected);
    // The names handed over first are those the walk counted: the same totals.
    std::set<std::string> seen;
    std::uint64_t bytes = 0, files = 0;
    for (const std::string& call : sink.calls) {
      if (!call.starts_with("file ")) continue;
      std::istringstream fields(call.substr(5));
      std::string name;
      std::uint64_t size = 0, blocks = 0, inode = 0, links = 0;
      fields >> name >> size >> blocks >> inode >> links;
      if (links > 1 && !seen.insert(std::to_string(inode)).second) continue;
      bytes += size;
      ++files;
    }
    EXPECT_EQ(totals.bytes, bytes);
    EXPECT_EQ(totals.files, files);
  }
}

// Needs root and mount support: another file system below the root is not entered, and a
// bind mount of a directory above is not entered again.
TEST(DirectoryScanner, StaysOnItsFileSystemAndEndsOnABindMountCycle) {
  TempTree tree;
  tree.Dir("other");
  tree.Dir("inner");
  tree.File("inner/f", 7);
  tree.Dir("inner/loop");
  if (mount("tmpfs", tree.Path("other").c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount here";
  {
    const int fd = open(tree.Path("other/hidden").c_str(), O_WRONLY | O_CREAT, 0644);
    EXPECT_EQ(write(fd, "12345", 5), 5);
    close(fd);
  }
  const bool bound =
      mount(tree.Root().c_str(), tree.Path("inner/loop").c_str(), nullptr, MS_BIND, nullptr) == 0;
  // A directory bound beside itself counts once, at the name met first.
  tree.Dir("shown");
  tree.File("shown/g", 3);
  tree.Dir("twin");
  const bool twinned =
      mount(tree.Path("shown").c_str(), tree.Path("twin").c_str(), nullptr, MS_BIND, nullptr) == 0;
  for (unsigned threads : {1u, 4u}) {
    // A consumer of every file hears of each mount point not entered, where it stands.
    EverythingSink sink;
    ScanOptions options;
    options.threads = threads;
    options.files = &sink;
    ScanDirectory(tree.Root(), sink, options);
    EXPECT_NE(std::find(sink.calls.begin(), sink.calls.end(), "mount point other"),
              sink.calls.end());
    EXPECT_EQ(
        std::find(sink.calls.begin(), sink.calls.end(), "mount point loop") != sink.calls.end(),
        bound);

    Scan scan = Walk(tree.Root(), 1, threads);
    EXPECT_EQ(scan.totals.bytes, 7u + 3u) << threads;
    EXPECT_EQ(scan.totals.files, 2u);
    std::vector<std::string> paths;
    for (const ReportLine& line : Lines(scan.report))
      if (line.kind == LineKind::Directory) paths.emplace_back(PathText(line));
    std::vector<std::string> expected = {tree.Root(), tree.Path("inner/")};
    if (!bound) expected.push_back(tree.Path("inner/loop/"));
    // The name met first is the one the root's listing gives first.
    std::vector<std::string> twins = {"shown", "twin"};
    if (twinned) {
      twins.clear();
      for (const auto& entry : std::filesystem::directory_iterator(tree.Root()))
        if (entry.path().filename() == "shown" || entry.path().filename() == "twin") {
          twins.push_back(entry.path().filename());
          break;
        }
    }
    for (const std::string& twin : twins) expected.push_back(tree.Path(twin + "/"));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected) << threads;
  }
  if (twinned) umount2(tree.Path("twin").c_str(), MNT_DETACH);
  if (bound) umount2(tree.Path("inner/loop").c_str(), MNT_DETACH);
  umount2(tree.Path("other").c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace mox
