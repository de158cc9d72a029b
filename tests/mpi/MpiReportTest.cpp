// moxtally-report-mpi against moxtally-report on the same trees: with 1, 2 and 4 ranks the job
// writes exactly what the single process writes (the report in every mode, with masks, in
// every way of counting, with excluded names, its largest subtrees, the export in ncdu's
// format apart from its timestamp, the comparison), says the same on standard error and ends
// with the same status; and a rank
// killed in the middle of the walk, or SIGINT or SIGTERM to mpirun, ends every rank with
// nothing written.
//
// The ranks are started by mpirun -q (without its own notices, so standard error is the
// command's alone). Large outputs go through a FIFO and are compared by their digest, so no
// case writes gigabytes to disk, and standard output, which mpirun forwards, is used where
// it is small.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempTree.h"

extern char** environ;

namespace mox {
namespace {

using test::TempTree;
using namespace std::chrono_literals;

constexpr int kRankCounts[] = {1, 2, 4};
constexpr auto kPatience = 120s;  // a job that takes this long has hung

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  int status = -1;  // the exit status, or 128 and the signal
  std::string out;
  std::string err;
};

// Where the programs' standard output and standard error go, outside every tree they walk.
const TempTree& Captures() {
  static const TempTree captures;
  return captures;
}

// A program running with standard output and standard error into files of Captures().
class Running {
 public:
  Running(const std::vector<std::string>& argv, const std::string& cwd)
      : outPath_(Captures().Path("stdout-" + std::to_string(++count_))),
        errPath_(Captures().Path("stderr-" + std::to_string(count_))) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& a : copies) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const int spawned =
        posix_spawnp(&pid_, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  }
  ~Running() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t Pid() const { return pid_; }

  // Waits for the end, at most kPatience (then the program is killed, status -1).
  Outcome Wait() {
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
        ADD_FAILURE() << "hung";
        return outcome;
      }
      std::this_thread::sleep_for(10ms);
    }
    pid_ = 0;
    outcome.status = WIFEXITED(status)     ? WEXITSTATUS(status)
                     : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                           : -1;
    outcome.out = ReadFile(outPath_);
    outcome.err = ReadFile(errPath_);
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
    return outcome;
  }

 private:
  static inline int count_ = 0;
  std::string outPath_, errPath_;
  pid_t pid_ = 0;
};

Outcome Execute(const std::vector<std::string>& argv, const std::string& cwd = {}) {
  return Running(argv, cwd).Wait();
}

// The command line of a job of ranks ranks running moxtally-report-mpi with arguments; the
// ranks get environment (NAME=VALUE) too.
std::vector<std::string> Job(int ranks, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment = {}) {
  if (geteuid() == 0) {
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
  }
  std::vector<std::string> line = {MOXTALLY_MPIRUN, "-q", "--oversubscribe", "-np",
                                   std::to_string(ranks)};
  for (const std::string& setting : environment) {
    line.push_back("-x");
    line.push_back(setting);
  }
  line.push_back(MOXTALLY_REPORT_MPI_BINARY);
  line.insert(line.end(), arguments.begin(), arguments.end());
  return line;
}

// The name MPI gives this node.
std::string HostName() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

std::vector<std::string> Single(const std::vector<std::string>& arguments) {
  std::vector<std::string> line = {MOXTALLY_REPORT_BINARY};
  line.insert(line.end(), arguments.begin(), arguments.end());
  return line;
}

// An export's metadata with the time of its run as 0.
std::string WithoutTimestamp(std::string text) {
  const std::string key = "\"timestamp\":";
  const size_t at = text.find(key);
  if (at == std::string::npos) return text;
  const size_t digits = text.find_first_not_of("0123456789", at + key.size());
  return text.replace(at + key.size(), digits - at - key.size(), "0");
}

// The job with 1, 2 and 4 ranks writes what moxtally-report writes with arguments, run in cwd.
void ExpectSameAsTheCommand(const std::vector<std::string>& arguments,
                            const std::string& cwd = {}) {
  const Outcome single = Execute(Single(arguments), cwd);
  for (const int ranks : kRankCounts) {
    SCOPED_TRACE(std::to_string(ranks) + " ranks");
    const Outcome job = Execute(Job(ranks, arguments), cwd);
    EXPECT_EQ(job.status, single.status);
    EXPECT_EQ(WithoutTimestamp(job.out), WithoutTimestamp(single.out));
    EXPECT_EQ(job.err, single.err);
  }
}

// What a program wrote into a FIFO, as a digest (FNV-1a of 64 bits) and a length.
struct Streamed {
  Outcome outcome;
  std::uint64_t digest = 0xcbf29ce484222325ull;
  std::uint64_t length = 0;
};

// Runs argv, which names the FIFO fifo as its output, reading the FIFO as it writes.
Streamed ExecuteThroughFifo(const std::vector<std::string>& argv, const std::string& fifo) {
  Streamed streamed;
  unlink(fifo.c_str());
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Held open until the program has ended, so the end of the FIFO is the end of its writing
  // even where it never opened the FIFO.
  const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  fcntl(reader, F_SETFL, 0);
  Running running(argv, {});
  std::thread waiter([&] {
    streamed.outcome = running.Wait();
    close(writer);
  });
  char buffer[1 << 16];
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n; ++i)
      streamed.digest =
          (streamed.digest ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3ull;
    streamed.length += static_cast<std::uint64_t>(n);
  }
  waiter.join();
  close(reader);
  unlink(fifo.c_str());
  return streamed;
}

// The same through a FIFO, for outputs too large to keep: arguments say "-o FIFO" first.
void ExpectSameStreamAsTheCommand(const std::vector<std::string>& arguments) {
  const std::string fifo = Captures().Path("output.fifo");
  std::vector<std::string> withOutput = {"-o", fifo};
  withOutput.insert(withOutput.end(), arguments.begin(), arguments.end());
  const Streamed single = ExecuteThroughFifo(Single(withOutput), fifo);
  ASSERT_EQ(single.outcome.status, 0) << single.outcome.err;
  ASSERT_GT(single.length, 0u);
  for (const int ranks : kRankCounts) {
    SCOPED_TRACE(std::to_string(ranks) + " ranks");
    const Streamed job = ExecuteThroughFifo(Job(ranks, withOutput), fifo);
    EXPECT_EQ(job.outcome.status, 0);
    EXPECT_EQ(job.outcome.err, single.outcome.err);
    EXPECT_EQ(job.length, single.length);
    EXPECT_EQ(job.digest, single.digest);
  }
}

TEST(MpiReport, FixtureTreesInEveryModeWithMasksInEveryWayOfCounting) {
  TempTree scratch;
  const std::string fixtures = MOXTALLY_FIXTURES_DIR;
  ASSERT_EQ(Execute({"sh", fixtures + "/make-fixtures.sh", scratch.Root()}).status, 0);
  const std::vector<std::string> masks = {"--mask", ".log", "--mask", "LOG",
                                          "--mask", "a b",  "--mask", "f"};
  const std::vector<std::vector<std::string>> cases = {
      {"-m", "1"},
      {"-m", "2", "--count-links"},
      {"-m", "3", "--disk-usage"},
      {"-m", "4", "--count-links", "--disk-usage"},
      {"-m", "1", "--exclude", "*.log", "--exclude", "[Ssx]*"},
      {"-m", "1", "--top", "3"},
  };
  for (const char* tree : {"broad", "chain"}) {
    for (const std::vector<std::string>& options : cases) {
      std::vector<std::string> arguments = options;
      arguments.insert(arguments.end(), masks.begin(), masks.end());
      arguments.push_back(tree);
      SCOPED_TRACE(std::string(tree) + " " + options[1]);
      // From the scratch folder, so the reports name the trees as the kept fixtures do.
      ExpectSameAsTheCommand(arguments, scratch.Root());
    }
    SCOPED_TRACE(std::string(tree) + " --format ncdu");
    ExpectSameAsTheCommand({"--format", "ncdu", tree}, scratch.Root());
    ExpectSameAsTheCommand({"--format", "ncdu", "--exclude", "*.log", "--exclude", "[Ssx]*", tree},
                           scratch.Root());
  }
}

// Files with several names in directories far apart (and so listed by different ranks) count
// once, at the first name in the single walk's depth-first order.
TEST(MpiReport, HardLinksAcrossDirectoriesCountAtTheirFirstNameInWalkOrder) {
  TempTree tree;
  for (int top = 0; top < 8; ++top) {
    const std::string name = "t" + std::to_string(top);
    tree.Dir(name);
    for (int below = 0; below < 8; ++below) tree.Dir(name + "/s" + std::to_string(below));
  }
  tree.Data("t0/shared.log", 3000);
  tree.Data("t3/s1/other", 700);
  tree.File("t5/s5/sparse.log", 123456);
  for (int top = 0; top < 8; ++top) {
    for (int below = 0; below < 8; below += 3) {
      const std::string at = "t" + std::to_string(top) + "/s" + std::to_string(below) + "/";
      tree.Link("t0/shared.log", at + "a.log");
      tree.Link("t3/s1/other", at + "b");
      tree.Link("t5/s5/sparse.log", at + "c");
    }
    tree.Link("t0/shared.log", "t" + std::to_string(top) + "/z.log");
  }
  tree.Link("t3/s1/other", "first");  // in the root, before any subdirectory's files
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{},
                                             {"--count-links"},
                                             {"--disk-usage"},
                                             {"-m", "3", "--mask", ".log", "--mask", "b"},
                                             {"--format", "ncdu"}}) {
    std::vector<std::string> arguments = options;
    arguments.push_back(tree.Root());
    SCOPED_TRACE(arguments.front());
    ExpectSameAsTheCommand(arguments);
  }
}

// Sparse files on tmpfs whose sizes pass the largest sum, in directories listed by different
// ranks: the sums stop there as the command's do, and the job names the same directory.
TEST(MpiReport, SumsThatPassTheLargestFigureStopWhereTheCommandsDo) {
  TempTree tree("/dev/shm");
  for (const char* name : {"a", "b", "b/c", "d"}) tree.Dir(name);
  tree.File("a/small", 2);
  try {
    for (const char* name : {"b/h1", "b/c/h2", "d/h3"})
      tree.File(name, std::numeric_limits<off_t>::max());
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "/dev/shm takes no file of 2^63 - 1 bytes";
  }
  ExpectSameAsTheCommand({"--mask", "h", tree.Root()});
  ExpectSameAsTheCommand({"-m", "2", "--disk-usage", tree.Root()});
}

TEST(MpiReport, ComparesASavedReportWithTheTreeScannedByTheJob) {
  TempTree tree;
  tree.Dir("a");
  tree.Dir("a/b");
  tree.File("a/b/f", 100);
  tree.Dir("c");
  tree.File("c/g", 50);
  const std::string old = tree.Path("old.txt");
  ASSERT_EQ(Execute(Single({"-o", old, tree.Path("a")})).status, 0);
  ASSERT_EQ(Execute(Single({"-o", tree.Path("c.txt"), tree.Path("c")})).status, 0);
  tree.File("a/b/f", 300);
  tree.Dir("a/new");
  tree.File("a/new/h", 7);
  ExpectSameAsTheCommand({"--compare", old, tree.Path("a")});
  ExpectSameAsTheCommand({"--compare", old, "--subtree", "--top", "1"});
  ExpectSameAsTheCommand({"--compare", old, tree.Path("c.txt")});
}

// A root however it is typed is walked by the job under its absolute path, as the command
// names it; a saved report or an export in place of the directory is read by rank 0 as the
// command reads it (any mode and masks on an export, written again with --format ncdu), while
// the other ranks wait for a walk that does not come.
TEST(MpiReport, RootsAsTypedAndReportFilesAreTheCommands) {
  TempTree tree;
  tree.Dir("a");
  tree.Dir("a/b");
  tree.File("a/b/f.log", 100);
  tree.Data("a/g", 3000);
  tree.Link("a/g", "a/b/g again");
  const std::string saved = tree.Path("saved.txt"), exported = tree.Path("a.json");
  ASSERT_EQ(Execute(Single({"-m", "4", "-o", saved, tree.Path("a")})).status, 0);
  ASSERT_EQ(Execute(Single({"--format", "ncdu", "-o", exported, tree.Path("a")})).status, 0);
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"./a/b/..//"},
           {"--format", "ncdu", "a/."},
           {"-m", "2", saved},
           {"-m", "3", "--mask", ".log", "--disk-usage", exported},
           {"--format", "ncdu", exported},
           {"--mask", ".log", saved},
       }) {
    SCOPED_TRACE(arguments.back());
    ExpectSameAsTheCommand(arguments, tree.Root());
  }
}

// The command's messages and statuses: a root that cannot be read, usage errors, help, and
// an output that cannot be written.
TEST(MpiReport, MessagesAndExitStatusesAreTheCommands) {
  TempTree tree;
  tree.Dir("d");
  tree.File("d/f", 10);
  tree.File("plain", 1);
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {tree.Path("missing")},
           {tree.Path("plain")},
           {"--mode"},
           {"--format", "ncdu", "--mask", "x", tree.Path("d")},
           {"--help"},
           {"--version"},
           {"-o", tree.Path("no/such/folder/out.txt"), tree.Path("d")},
           {"-o", tree.Path("d"), tree.Path("d")},
       }) {
    SCOPED_TRACE(arguments.front());
    ExpectSameAsTheCommand(arguments);
  }
}

// Permissions do not stop root, so where the tests run as root the job runs as nobody.
TEST(MpiReport, AnUnreadableDirectoryIsReportedAsTheCommandReportsIt) {
  TempTree tree;
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  tree.File("f", 10);
  for (const char* name : {"locked", "listable-only", "open"}) {
    tree.Dir(name);
    for (int i = 0; i < 6; ++i) tree.Dir(std::string(name) + "/s" + std::to_string(i));
    tree.File(std::string(name) + "/x", 3);
  }
  ASSERT_EQ(chmod(tree.Path("locked").c_str(), 0), 0);
  ASSERT_EQ(chmod(tree.Path("listable-only").c_str(), 0444), 0);
  ASSERT_EQ(chmod(tree.Path("open/s3").c_str(), 0), 0);
  std::vector<std::string> asUser;
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || access("/usr/bin/setpriv", X_OK) != 0)
      GTEST_SKIP() << "running as root and no unprivileged user to walk as";
    asUser = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
              "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
  }
  const auto as = [&](std::vector<std::string> line) {
    line.insert(line.begin(), asUser.begin(), asUser.end());
    return line;
  };
  const Outcome single = Execute(as(Single({tree.Root()})));
  ASSERT_NE(single.err.find("3 directories could not be read"), std::string::npos) << single.err;
  for (const int ranks : kRankCounts) {
    SCOPED_TRACE(std::to_string(ranks) + " ranks");
    const Outcome job = Execute(as(Job(ranks, {tree.Root()})));
    EXPECT_EQ(job.status, single.status);
    EXPECT_EQ(job.out, single.out);
    EXPECT_EQ(job.err, single.err);
  }
}

// Every rank needs the tree at the same path: here rank 2 runs in a mount namespace of its
// own, where a file system mounted over the tree (or over the folder that holds it) gives it
// another directory there (or none). The rank is named, the job ends with 1, nothing written.
TEST(MpiReport, ARankThatFindsAnotherDirectoryOrNoneIsNamedAndNothingIsWritten) {
  if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0)
    GTEST_SKIP() << "a mount namespace of a rank's own needs root and unshare";
  TempTree scratch;
  scratch.Dir("holder");
  scratch.Dir("holder/tree");
  scratch.Dir("holder/tree/d");
  const std::string target = scratch.Path("out.txt");
  std::ofstream(target, std::ios::binary) << "the old report\r\n";
  const struct {
    const char* over;  // what rank 2 mounts over
    std::string says;
  } cases[] = {
      {"holder/tree", "finds another directory at " + scratch.Path("holder/tree/") +
                          " than rank 0: every rank needs the same tree at the same path\n"
                          "moxtally-report: cannot read " +
                          scratch.Path("holder/tree/") + ": Stale file handle\n"},
      {"holder", "cannot read " + scratch.Path("holder/tree/") +
                     ": No such file or directory\nmoxtally-report: cannot read " +
                     scratch.Path("holder/tree/") + ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.over);
    const std::string run = std::string(MOXTALLY_REPORT_MPI_BINARY) + " -o '" + target + "' '" +
                            scratch.Path("holder/tree/") + "'";
    const std::string script =
        "if [ \"$OMPI_COMM_WORLD_RANK\" = 2 ]; then exec unshare -m --propagation private sh -c "
        "\"mount -t tmpfs none '" +
        scratch.Path(c.over) + "' && exec " + run + "\"; else exec " + run + "; fi";
    std::vector<std::string> line = Job(3, {});
    line.pop_back();  // the program: the script runs it
    line.insert(line.end(), {"sh", "-c", script});
    const Outcome outcome = Execute(line);
    if (outcome.err.find("mount:") != std::string::npos) GTEST_SKIP() << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "moxtally-report: rank 2 (" + HostName() + ") " + c.says);
    EXPECT_EQ(ReadFile(target), "the old report\r\n");
  }
}

// A chain of directories, one in the other (made relative to each level: its paths are far
// longer than PATH_MAX), a file at every level.
TEST(MpiReport, AChainTwentyThousandDeepIsTheCommandsByteForByte) {
  TempTree tree;
  int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < 20000; ++level) {
    const int file = openat(fd, "f", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, level), 0);
    close(file);
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  close(fd);
  ExpectSameStreamAsTheCommand({"-m", "3", tree.Root()});
  ExpectSameAsTheCommand({"--format", "ncdu", tree.Root()});
}

// 100,000 directories: 100 at the top, 10 below each, 100 below those, a file in some.
TEST(MpiReport, AHundredThousandDirectoriesAreTheCommandsByteForByte) {
  TempTree tree;
  for (int top = 0; top < 100; ++top) {
    const std::string upper = "t" + std::to_string(top);
    tree.Dir(upper);
    for (int middle = 0; middle < 10; ++middle) {
      const std::string inner = upper + "/m" + std::to_string(middle);
      tree.Dir(inner);
      tree.File(inner + "/f.log", top * 10 + middle);
      for (int leaf = 0; leaf < 100; ++leaf) tree.Dir(inner + "/" + std::to_string(leaf));
    }
  }
  ExpectSameStreamAsTheCommand({"-m", "1", "--mask", ".log", tree.Root()});
  // One thread a rank, and four.
  ExpectSameStreamAsTheCommand({"-m", "3", "-j", "1", tree.Root()});
  ExpectSameStreamAsTheCommand({"-m", "3", "-j", "4", tree.Root()});
}

// Whether any process still runs with text in its command line.
bool AnyProcessNames(const std::string& text) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string cmdline = ReadFile(entry.path().string() + "/cmdline");
    if (cmdline.find(text) != std::string::npos) return true;
  }
  return false;
}

bool WaitUntil(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A job of four ranks in the middle of its walk: every directory takes a millisecond, and the
// other ranks than 0 wait in their first listing (the preloaded network_delay.c) until the
// test has done what it does to the job. Its output FILE holds an old report meanwhile.
class JobInTheMiddleOfItsWalk {
 public:
  JobInTheMiddleOfItsWalk(const std::vector<std::string>& options) {
    tree_.Dir("tree");
    for (int top = 0; top < 40; ++top) {
      tree_.Dir("tree/t" + std::to_string(top));
      for (int leaf = 0; leaf < 50; ++leaf)
        tree_.Dir("tree/t" + std::to_string(top) + "/" + std::to_string(leaf));
    }
    std::ofstream(Target(), std::ios::binary) << "the old report\r\n";
    std::ofstream(tree_.Path("hold"), std::ios::binary) << "";
    std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    sanitizer += (sanitizer.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-o", Target(), tree_.Path("tree")});
    running_.emplace(
        Job(4, arguments,
            {std::string("LD_PRELOAD=") + MOXTALLY_NETWORK_DELAY,
             "MOXTALLY_DIRECTORY_DELAY_US=1000", "MOXTALLY_HOLD_LISTINGS=" + tree_.Path("hold"),
             "ASAN_OPTIONS=" + sanitizer}),
        std::string());
  }
  ~JobInTheMiddleOfItsWalk() { unlink(tree_.Path("hold").c_str()); }

  std::string Target() const { return tree_.Path("out.txt"); }
  pid_t Mpirun() const { return running_->Pid(); }
  // The process of a rank other than 0 once it waits in its walk; 0 when none does.
  pid_t HeldRank() const {
    std::string pid;
    WaitUntil([&] {
      for (int rank = 1; rank < 4 && pid.empty(); ++rank)
        pid = ReadFile(tree_.Path("hold.rank" + std::to_string(rank)));
      return !pid.empty();
    });
    return pid.empty() ? 0 : static_cast<pid_t>(std::stol(pid));
  }
  Outcome Wait() { return running_->Wait(); }

  // Nothing written: the old report is there, no temporary file beside it, and no rank runs.
  void ExpectNothingWrittenAndNoRankLeft() const {
    EXPECT_EQ(ReadFile(Target()), "the old report\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(tree_.Root()))
      EXPECT_EQ(entry.path().filename().string().find(".out.txt.moxtally-"), std::string::npos);
    EXPECT_TRUE(WaitUntil([&] { return !AnyProcessNames(tree_.Path("tree")); }));
  }

 private:
  TempTree tree_;
  std::optional<Running> running_;
};

TEST(MpiReport, ARankKilledInTheMiddleOfTheWalkEndsTheJobWithNothingWritten) {
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"--format", "ncdu"}}) {
    SCOPED_TRACE(options.empty() ? "report" : "export");
    JobInTheMiddleOfItsWalk job(options);
    const pid_t rank = job.HeldRank();
    ASSERT_GT(rank, 0);
    ASSERT_EQ(kill(rank, SIGKILL), 0);
    // mpirun ends the others (rank 0 by SIGTERM, which it meets as an interrupt: what it
    // says then may come after mpirun stopped passing its output on).
    EXPECT_NE(job.Wait().status, 0);
    job.ExpectNothingWrittenAndNoRankLeft();
  }
}

TEST(MpiReport, SigintOrSigtermToMpirunEndsEveryRankWithNothingWritten) {
  for (const int signal : {SIGINT, SIGTERM}) {
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{}, {"--format", "ncdu"}}) {
      SCOPED_TRACE(std::to_string(signal) + (options.empty() ? " report" : " export"));
      JobInTheMiddleOfItsWalk job(options);
      ASSERT_GT(job.HeldRank(), 0);
      ASSERT_EQ(kill(job.Mpirun(), signal), 0);
      const Outcome outcome = job.Wait();
      EXPECT_NE(outcome.status, 0);
      EXPECT_NE(outcome.err.find("moxtally-report: interrupted; nothing written\n"),
                std::string::npos)
          << outcome.err;
      job.ExpectNothingWrittenAndNoRankLeft();
    }
  }
}

}  // namespace
}  // namespace mox
