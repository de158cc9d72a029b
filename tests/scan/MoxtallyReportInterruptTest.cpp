// moxtally-report under SIGINT, SIGTERM and SIGHUP: at every stage of a report, of an export
// and of a comparison, and while it waits on a pipe or a FIFO, the run ends with 130, "interrupted;
// nothing written", no temporary file left and an old target untouched.
//
// Each case waits until the program is at its stage, as the program itself shows it (its
// progress line, the temporary file, a full pipe, the open FIFO, the system call it waits
// in), and then sends the signal. Standard output is a pipe this test never reads, so a run
// that ignored the signal could not finish: it would block, and the case fails.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

constexpr auto kPatience = 60s;  // a case that takes this long has hung
constexpr int kDepth = 4000;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A chain of kDepth directories below root, made relative to each parent (its paths are far
// longer than PATH_MAX), and beside it as many empty files, so that its export alone fills a
// pipe.
void MakeDeepTree(const std::string& root) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int file = 0; file < kDepth; ++file)
    close(openat(fd, ("f" + std::to_string(file)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  for (int level = 0; level < kDepth; ++level) {
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  close(fd);
}

// The program running with standard output into a pipe nobody reads (or a file), standard
// error into a pipe this test reads as it waits.
class RunningReport {
 public:
  RunningReport(const std::vector<std::string>& arguments) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv;
    std::string binary = MOXTALLY_REPORT_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    fcntl(err_, F_SETFL, O_NONBLOCK);
    if (spawned != 0) throw std::runtime_error("posix_spawn");
  }
  ~RunningReport() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  pid_t Pid() const { return pid_; }
  int Output() const { return out_; }
  const std::string& Errors() {
    char buffer[4096];
    ssize_t n;
    while ((n = read(err_, buffer, sizeof buffer)) > 0) errors_.append(buffer, n);
    return errors_;
  }

  // Waits until ready() holds, reading standard error meanwhile; false when the program
  // ended first or it took kPatience.
  bool WaitUntil(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      Errors();
      if (ready()) return true;
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(200us);
    }
    return false;
  }

  // The exit status after the signal, or -1 when it did not end in time (or by a signal).
  int End(int signal) {
    kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        Errors();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(1ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::string errors_;
};

std::size_t Pending(int fd) {
  int bytes = 0;
  return ioctl(fd, FIONREAD, &bytes) == 0 ? static_cast<std::size_t>(bytes) : 0;
}

// The system call the program's main thread waits in, or -1 where the kernel does not say.
long WaitingIn(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  in >> number;
  return in ? number : -1;
}

// Whether the kernel says what system call a process waits in: asks about a child that
// waits in pause.
bool KernelSaysTheSystemCall() {
  const pid_t child = fork();
  if (child == 0) {
    for (;;) pause();
  }
  long number = -1;
  for (int tries = 0; tries < 2000 && number != SYS_pause; ++tries) {
    std::this_thread::sleep_for(1ms);
    number = WaitingIn(child);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return number == SYS_pause;
}

bool IsTemporaryOf(const std::string& fileName, const std::string& name) {
  return fileName.starts_with("." + name + ".moxtally-");
}

bool HasTemporaryOf(const std::string& folder, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (IsTemporaryOf(entry.path().filename().string(), name)) return true;
  return false;
}

// Whether process pid writes a temporary file of name in folder: a named one, or one without
// a name ("#<inode> (deleted)", as /proc shows a file made with O_TMPFILE).
bool WritesTemporaryOf(pid_t pid, const std::string& folder, const std::string& name) {
  std::error_code error;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::filesystem::path file = std::filesystem::read_symlink(fd.path(), error);
    if (error || file.parent_path() != std::filesystem::path(folder).parent_path()) continue;
    const std::string fileName = file.filename().string();
    if (IsTemporaryOf(fileName, name) ||
        (fileName.starts_with('#') && fileName.ends_with(" (deleted)")))
      return true;
  }
  return false;
}

TEST(MoxtallyReportInterrupt, EveryStageEndsAtOnceWithNothingWritten) {
  TempTree deep, scratch;
  MakeDeepTree(deep.Root());
  // Two reports of the deep tree that differ in every directory, so that a comparison has a
  // line for each (megabytes of text).
  const std::string older = scratch.Path("older.txt"), newer = scratch.Path("newer.txt");
  const std::string command =
      std::string("'") + MOXTALLY_REPORT_BINARY + "' -o '" + older + "' '" + deep.Root() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string text = ReadFile(older);
  ASSERT_GT(text.size(), 1u << 20);
  for (std::size_t at = 0; (at = text.find("(           0)", at)) != std::string::npos; ++at)
    text[at + 12] = '1';
  WriteFile(newer, text);
  const std::string fifo = scratch.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string target = scratch.Path("target.txt");

  auto progressShown = [](RunningReport& run) { return !run.Errors().empty(); };
  // On a pipe the progress is plain lines, the last one the count alone.
  auto walkDone = [](RunningReport& run) {
    const std::string& errors = run.Errors();
    const size_t last = errors.rfind("File Count : ");
    return last != std::string::npos && errors.ends_with('\n') &&
           errors.find("  ", last) == std::string::npos;
  };
  auto pipeFull = [](RunningReport& run) { return Pending(run.Output()) >= 65536; };
  auto temporaryMade = [&](RunningReport& run) {
    return WritesTemporaryOf(run.Pid(), scratch.Root(), "target.txt");
  };

  struct Stage {
    const char* name;
    std::vector<std::string> arguments;
    std::function<bool(RunningReport&)> reached;
    bool writesTarget = false;
  };
  int fifoEnd = -1;
  const Stage stages[] = {
      {"walking a deep tree", {"--progress", "-o", target, deep.Root()}, progressShown, true},
      {"ordering by size, or writing once ordered",
       {"--progress", "-m", "2", deep.Root()},
       walkDone},
      {"writing the temporary file", {"-o", target, deep.Root()}, temporaryMade, true},
      {"writing into a full pipe", {deep.Root()}, pipeFull},
      {"writing into a full FIFO",
       {"-o", fifo, deep.Root()},
       [&](RunningReport&) {
         if (fifoEnd < 0) fifoEnd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         return fifoEnd >= 0 && Pending(fifoEnd) >= 65536;
       }},
      {"opening a FIFO that no one reads",
       {"--progress", "-o", fifo, deep.Root()},
       [&](RunningReport& run) { return walkDone(run) && WaitingIn(run.Pid()) == SYS_openat; }},
      {"reading a report from a FIFO",
       {"--compare", fifo, newer},
       [&](RunningReport&) {
         if (fifoEnd < 0) fifoEnd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
         if (fifoEnd < 0) return false;
         const std::string part = text.substr(0, 1000);
         return write(fifoEnd, part.data(), part.size()) > 0;
       }},
      {"reading large reports, or comparing them",
       {"--compare", older, newer},
       [&](RunningReport& run) {
         std::error_code error;
         for (const auto& fd : std::filesystem::directory_iterator(
                  "/proc/" + std::to_string(run.Pid()) + "/fd", error))
           if (std::filesystem::read_symlink(fd.path(), error) == older) return true;
         return false;
       }},
      {"scanning the directory to compare with",
       {"--progress", "--compare", older, deep.Root()},
       progressShown},
      {"writing a large comparison into a full pipe", {"--compare", older, newer}, pipeFull},
      {"exporting a deep tree", {"--progress", "--format", "ncdu", deep.Root()}, progressShown},
      {"exporting into a full pipe", {"--format", "ncdu", deep.Root()}, pipeFull},
      {"exporting to the temporary file",
       {"--format", "ncdu", "-o", target, deep.Root()},
       temporaryMade,
       true},
      {"writing a large comparison to its temporary file",
       {"--compare", older, newer, "-o", target},
       temporaryMade,
       true},
  };
  const bool kernelSaysTheSystemCall = KernelSaysTheSystemCall();
  for (const Stage& stage : stages) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(stage.name) + ", " + strsignal(signal));
      if (std::string_view(stage.name).starts_with("opening a FIFO") && !kernelSaysTheSystemCall) {
        std::printf("[  SKIPPED ] %s: /proc/PID/syscall cannot be read here\n", stage.name);
        break;
      }
      WriteFile(target, "old report");
      fifoEnd = -1;
      {
        RunningReport run(stage.arguments);
        const bool reached = run.WaitUntil([&] { return stage.reached(run); });
        EXPECT_TRUE(reached) << "the stage was not reached: " << run.Errors();
        if (reached) {
          EXPECT_EQ(run.End(signal), 130) << run.Errors();
        }
        EXPECT_TRUE(run.Errors().ends_with("moxtally-report: interrupted; nothing written\n"))
            << run.Errors();
      }
      if (fifoEnd >= 0) close(fifoEnd);
      EXPECT_EQ(ReadFile(target), "old report");
      EXPECT_FALSE(HasTemporaryOf(scratch.Root(), "target.txt"));
    }
  }
}

}  // namespace
}  // namespace mox
