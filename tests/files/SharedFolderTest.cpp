// The writer next to a hostile neighbour in a sticky folder that everyone may write to: a
// FIFO or a file someone else put there is never written nor taken away, whatever the
// kernel's own protection is set to, and a name flipped between a file and a link while root
// saves never leads root's bytes through the link. Giving files to another user, and being
// one, needs root: run as anyone else these tests say so and skip.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "FilesTestSupport.h"
#include "files/FileReplacement.h"

namespace mox::files {
namespace {

using namespace test;

// The bytes waiting in a FIFO or pipe opened without blocking.
std::string Waiting(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

// A folder like /tmp (root's, sticky, writable by everyone) inside a test folder that the
// second user may enter.
struct SharedFolder {
  Folder folder;
  std::string shared = folder.Path("shared");
  SharedFolder() {
    if (chmod(folder.Path("").c_str(), 0755) != 0 || mkdir(shared.c_str(), 0755) != 0 ||
        chmod(shared.c_str(), 01777) != 0)
      throw std::runtime_error("shared folder");
  }
};

TEST(SharedFolder, AFifoOrFileOfAnotherUserIsNeitherWrittenNorTakenAway) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  struct Case {
    const char* name;
    bool fifo;
    uid_t owner;
    bool written;
  };
  const Case cases[] = {
      {"another user's file", false, kSecondUser, false},
      {"another user's FIFO", true, kSecondUser, false},
      {"the caller's own file", false, 0, true},
      {"the caller's own FIFO", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedFolder place;
    const std::string target = place.shared + "/t";
    int reader = -1;
    if (c.fifo) {
      ASSERT_EQ(mkfifo(target.c_str(), 0666), 0);
      reader = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    } else {
      place.folder.Write("shared/t", "theirs", 0666);
    }
    ASSERT_EQ(chown(target.c_str(), c.owner, c.owner), 0);

    const ReplaceResult result =
        ReplaceFile(target, 0644, [](const WriteSink& write) { return write("root's report"); });
    EXPECT_EQ(result.Written(), c.written) << std::strerror(result.error);
    if (!c.written) {
      EXPECT_EQ(FailureText(target, result),
                "refusing to write " + target + ": it belongs to another user in a shared folder");
    }
    const struct stat st = place.folder.Stat("shared/t", false);
    EXPECT_EQ(st.st_uid, c.owner);
    if (c.fifo) {
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
      EXPECT_EQ(Waiting(reader), c.written ? "root's report" : "");
      close(reader);
    } else {
      EXPECT_EQ(place.folder.Read("shared/t"), c.written ? "root's report" : "theirs");
    }
    EXPECT_EQ(Entries(place.folder), (std::set<std::string>{"shared", "shared/t"}));
  }
}

// A block device for the racing test to plant a link to: a loop device over a file of the
// test's own where losetup can make one (detached again at the end), else a device node made
// in the test's folder that leads to /dev/null. Either way no real disk is at stake.
class Device {
 public:
  explicit Device(const Folder& folder) {
    folder.Write("disk.img", std::string(1 << 16, '\0'), 0600);
    const std::string command =
        "losetup --find --show '" + folder.Path("disk.img") + "' 2>/dev/null";
    if (FILE* out = popen(command.c_str(), "r")) {
      char line[256] = {};
      if (fgets(line, sizeof line, out) != nullptr) loop_ = std::string(line, strcspn(line, "\n"));
      pclose(out);
    }
    path_ = loop_.empty() ? folder.Path("device") : loop_;
    if (loop_.empty() && mknod(path_.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
      throw std::runtime_error("mknod");
  }
  ~Device() {
    if (loop_.empty()) return;
    [[maybe_unused]] const int ignored = std::system(("losetup -d '" + loop_ + "'").c_str());
  }
  const std::string& Path() const { return path_; }
  // What the device's first bytes hold (a node that leads to /dev/null holds nothing).
  std::string Start() const {
    if (loop_.empty()) return {};
    std::string bytes(64, '\0');
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || pread(fd, bytes.data(), bytes.size(), 0) != 64) bytes = "unreadable";
    if (fd >= 0) close(fd);
    return bytes;
  }

 private:
  std::string loop_;
  std::string path_;
};

// Another user flips a name in the shared folder, as fast as they can, between a file of
// theirs and a link of theirs: to a FIFO of root's that has a reader, and to a block device.
// Root saves there 2,000 times meanwhile; every save is refused, and none reaches the FIFO or
// the device.
TEST(SharedFolder, NoSaveGoesThroughALinkFlippedInWhileRootSaves) {
  if (geteuid() != 0) GTEST_SKIP() << "racing another user needs root";
  SharedFolder place;
  const std::string fifo = place.folder.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const Device device(place.folder);
  const std::string deviceStart = device.Start();
  const std::string target = place.shared + "/t";

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t flipper = fork();
  if (flipper == 0) {
    close(ready[0]);
    if (!BecomeUser(kSecondUser) || chdir(place.shared.c_str()) != 0) _exit(2);
    const std::array<const char*, 2> aims{fifo.c_str(), device.Path().c_str()};
    for (unsigned round = 0;; ++round) {
      if (symlink(aims[round % 2], "link") != 0 || rename("link", "t") != 0) _exit(3);
      const int file = open("file", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (file < 0 || close(file) != 0 || rename("file", "t") != 0) _exit(4);
      if (round == 0 && write(ready[1], "r", 1) != 1) _exit(5);
    }
  }
  close(ready[1]);
  char started = 0;
  ASSERT_EQ(read(ready[0], &started, 1), 1) << "the other user could not start flipping";
  close(ready[0]);

  int written = 0;
  for (int save = 0; save < 2000; ++save) {
    const ReplaceResult result =
        ReplaceFile(target, 0644, [](const WriteSink& write) { return write("root's report"); });
    written += result.Written();
  }
  kill(flipper, SIGKILL);
  int status = 0;
  waitpid(flipper, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the other user stopped flipping, status " << status;
  EXPECT_EQ(written, 0);
  EXPECT_EQ(Waiting(reader), "");
  EXPECT_EQ(device.Start(), deviceStart);
  close(reader);
}

}  // namespace
}  // namespace mox::files
