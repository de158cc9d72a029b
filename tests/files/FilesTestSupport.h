// What the writer's tests share: a temporary folder to write in, a child process to run a
// step in (as another user, or without /proc, for root), and ReplaceFile run as a given user.
#pragma once

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "files/FileReplacement.h"

namespace mox::files::test {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "moxtally-files-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    root_ = pattern + "/";
  }
  ~Folder() {
    const std::string command =
        "chmod -R u+rwx '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
    [[maybe_unused]] const int ignored = std::system(command.c_str());
  }
  std::string Path(const std::string& relative) const { return root_ + relative; }
  void Write(const std::string& relative, const std::string& text, mode_t mode = 0644) const {
    std::ofstream(Path(relative), std::ios::binary) << text;
    chmod(Path(relative).c_str(), mode);
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Link(const std::string& target, const std::string& relative) const {
    if (symlink(target.c_str(), Path(relative).c_str()) != 0) throw std::runtime_error("symlink");
  }
  struct stat Stat(const std::string& relative, bool followLinks = true) const {
    struct stat st {};
    (followLinks ? stat : lstat)(Path(relative).c_str(), &st);
    return st;
  }

 private:
  std::string root_;
};

// Every name in the folder and below, relative to it.
inline std::set<std::string> Entries(const Folder& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder.Path("")))
    names.insert(entry.path().lexically_relative(folder.Path("")).string());
  return names;
}

// The exit status of run in a child process, -1 when it did not exit.
inline int InChild(const std::function<int()>& run) {
  const pid_t child = fork();
  if (child == 0) _exit(run());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs check here, then (for root) once more in a child that sees no /proc, as in a container
// without it: the writer then names its temporary files and opens again by name what it
// judged. The child's failures are printed and fail the test.
inline void HereAndWithoutProc(const std::function<void()>& check) {
  check();
  if (geteuid() != 0) {
    std::printf("[  SKIPPED ] without /proc: hiding it needs root\n");
    return;
  }
  SCOPED_TRACE("without /proc");
  EXPECT_EQ(InChild([&] {
              if (unshare(CLONE_NEWNS) != 0 ||
                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                  mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0)
                return 2;
              check();
              return ::testing::Test::HasFailure() ? 1 : 0;
            }),
            0);
}

// Drops this process to user (and a group of the same number), for good.
inline bool BecomeUser(uid_t user) {
  return setgroups(0, nullptr) == 0 && setresgid(user, user, user) == 0 &&
         setresuid(user, user, user) == 0;
}

// The caller of a link case: this process, or a second, unprivileged user in a child process
// (possible only for root).
constexpr uid_t kSecondUser = 65534;  // nobody
constexpr uid_t kThirdUser = 65533;

// ReplaceFile as `user`; the result's reason and errno. As another user it runs in a child
// that drops to that user first.
// With ProducerRuns::Once the producer fails when it is run a second time.
inline std::pair<ReplaceResult::Reason, int> ReplaceAs(
    uid_t user, const std::string& name, const std::string& text = "new text",
    ProducerRuns runs = ProducerRuns::Repeatable) {
  auto replace = [&] {
    int calls = 0;
    const ReplaceResult result = ReplaceFile(
        name, 0644,
        [&](const WriteSink& write) {
          return (runs == ProducerRuns::Repeatable || ++calls == 1) && write(text);
        },
        runs);
    return std::pair(result.reason, result.error);
  };
  if (user == geteuid()) return replace();
  int ends[2];
  if (pipe(ends) != 0) return {ReplaceResult::Reason::Failed, errno};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    std::pair<ReplaceResult::Reason, int> result{ReplaceResult::Reason::Failed, EPERM};
    if (BecomeUser(user)) result = replace();
    [[maybe_unused]] const ssize_t n = write(ends[1], &result, sizeof result);
    _exit(0);
  }
  close(ends[1]);
  std::pair<ReplaceResult::Reason, int> result{ReplaceResult::Reason::Failed, ECHILD};
  [[maybe_unused]] const ssize_t n = read(ends[0], &result, sizeof result);
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return result;
}

// What run returns, run as user: here when that is this process's user, else in a child that
// drops to that user first.
inline std::string TextAs(uid_t user, const std::function<std::string()>& run) {
  if (user == geteuid()) return run();
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string text = BecomeUser(user) ? run() : "cannot become the user";
    [[maybe_unused]] const ssize_t n = write(ends[1], text.data(), text.size());
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return text;
}

}  // namespace mox::files::test
