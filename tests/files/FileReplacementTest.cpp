// The rules every saved file follows, one table of targets: new names, the old file's
// permission bits, owner and group, read-only files and folders, symbolic links, things that
// are not files, and the temporary files a killed save leaves. Cases whose outcome root
// changes (root may write a read-only file) expect root's outcome when run as root.
#include "FilesTestSupport.h"
#include "files/FileReplacement.h"
#include "files/SaveInterruption.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace mox::files {
namespace {

using namespace test;

mode_t Umask() {
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// A group the user may give a file: for root any group, for others one of their own,
// preferably not their primary one.
gid_t GroupToGive() {
  if (geteuid() == 0) return 65534;
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)) + 1);
  const int count = getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < count; ++i)
    if (groups[static_cast<std::size_t>(i)] != getegid())
      return groups[static_cast<std::size_t>(i)];
  return getegid();
}

TEST(ReplaceFile, EveryKindOfTargetFollowsTheSameRules) {
  const bool root = geteuid() == 0;
  struct Target {
    const char* name;
    std::function<void(const Folder&)> make;
    const char* target;   // the name given to ReplaceFile
    const char* written;  // the file that must hold the new text, or that must keep its own
    int error;            // 0: written; else the failure, and `written` keeps its text
    bool rootWrites;      // root may write it: written when run as root
    std::function<void(const Folder&)> check;  // further checks afterwards, or null
  };
  const std::string old = "old text";
  const Target targets[] = {
      {"a new name", [](const Folder&) {}, "t", "t", 0, false,
       [](const Folder& f) { EXPECT_EQ(f.Stat("t").st_mode & 07777, 0640 & ~Umask()); }},
      {"an existing file keeps its permission bits",
       [&](const Folder& f) { f.Write("t", old, 0604); }, "t", "t", 0, false,
       [](const Folder& f) { EXPECT_EQ(f.Stat("t").st_mode & 07777, 0604u); }},
      {"an existing file keeps its group, and its owner where allowed",
       [&](const Folder& f) {
         f.Write("t", old);
         ASSERT_EQ(chown(f.Path("t").c_str(), root ? 65534 : geteuid(), GroupToGive()), 0);
       },
       "t", "t", 0, false,
       [&](const Folder& f) {
         EXPECT_EQ(f.Stat("t").st_uid, root ? 65534u : geteuid());
         EXPECT_EQ(f.Stat("t").st_gid, GroupToGive());
       }},
      {"a read-only file", [&](const Folder& f) { f.Write("t", old, 0444); }, "t", "t", EACCES,
       true, [](const Folder& f) { EXPECT_EQ(f.Stat("t").st_mode & 07777, 0444u); }},
      {"a writable file in a folder that takes no new file",
       [&](const Folder& f) {
         mkdir(f.Path("ro").c_str(), 0755);
         f.Write("ro/t", old, 0640);
         chmod(f.Path("ro").c_str(), 0555);
       },
       "ro/t", "ro/t", 0, false,
       [](const Folder& f) { EXPECT_EQ(f.Stat("ro/t").st_mode & 07777, 0640u); }},
      {"a read-only file in a folder that takes no new file",
       [&](const Folder& f) {
         mkdir(f.Path("ro").c_str(), 0755);
         f.Write("ro/t", old, 0444);
         chmod(f.Path("ro").c_str(), 0555);
       },
       "ro/t", "ro/t", EACCES, true, nullptr},
      {"a symbolic link is written through and stays",
       [&](const Folder& f) {
         f.Write("real", old, 0600);
         f.Link("real", "t");
       },
       "t", "real", 0, false,
       [](const Folder& f) {
         EXPECT_TRUE(S_ISLNK(f.Stat("t", false).st_mode));
         EXPECT_EQ(f.Stat("real").st_mode & 07777, 0600u);
       }},
      {"a dangling link gets its target", [](const Folder& f) { f.Link("real", "t"); }, "t", "real",
       0, false, [](const Folder& f) { EXPECT_TRUE(S_ISLNK(f.Stat("t", false).st_mode)); }},
      {"a chain of links, relative to each link's folder",
       [&](const Folder& f) {
         mkdir(f.Path("sub").c_str(), 0755);
         f.Write("real", old);
         f.Link("../real", "sub/hop");
         f.Link("sub/hop", "t");
       },
       "t", "real", 0, false,
       [](const Folder& f) { EXPECT_TRUE(S_ISLNK(f.Stat("sub/hop", false).st_mode)); }},
      {"a loop of links",
       [](const Folder& f) {
         f.Link("u", "t");
         f.Link("t", "u");
       },
       "t", nullptr, ELOOP, false, nullptr},
      {"a directory", [](const Folder& f) { mkdir(f.Path("t").c_str(), 0755); }, "t", nullptr,
       EISDIR, false, nullptr},
      {"a device is written to, never replaced", [](const Folder& f) { f.Link("/dev/null", "t"); },
       "t", nullptr, 0, false,
       [](const Folder&) {
         struct stat st {};
         ASSERT_EQ(stat("/dev/null", &st), 0);
         EXPECT_TRUE(S_ISCHR(st.st_mode));
       }},
      {"a folder that does not exist", [](const Folder&) {}, "missing/t", nullptr, ENOENT, false,
       nullptr},
      {"a killed save's temporary file is removed; a running save's, and others', are not",
       [&](const Folder& f) {
         f.Write("t", old);
         f.Write(".t.moxtally-Ab3Zz9", "stale");
         f.Write(".t.moxtally-Run123", "in progress");
         f.Write(".t.moxtally-longer123", "not ours");
         f.Write(".t.Ab12Cd", "rsync's file in progress");
         f.Write(".u.moxtally-Ab3Zz9", "another target's");
         f.Link("t", ".t.moxtally-Lnk123");
         mkdir(f.Path(".t.moxtally-Dir123").c_str(), 0755);
       },
       "t", "t", 0, false,
       [](const Folder& f) {
         EXPECT_FALSE(fs::exists(f.Path(".t.moxtally-Ab3Zz9")));
         for (const char* kept : {".t.moxtally-Run123", ".t.moxtally-longer123", ".t.Ab12Cd",
                                  ".u.moxtally-Ab3Zz9", ".t.moxtally-Lnk123", ".t.moxtally-Dir123"})
           EXPECT_TRUE(fs::exists(fs::symlink_status(f.Path(kept)))) << kept;
       }},
      {"another user's temporary file is not removed",
       [&](const Folder& f) {
         f.Write("t", old);
         f.Write(".t.moxtally-Oth123", "someone else's");
         // Only root can give a file away; for anyone else it stays their own.
         if (geteuid() != 0) return;
         ASSERT_EQ(chown(f.Path(".t.moxtally-Oth123").c_str(), 65534, 65534), 0);
       },
       "t", "t", 0, false,
       [](const Folder& f) {
         if (geteuid() == 0) {
           EXPECT_TRUE(fs::exists(f.Path(".t.moxtally-Oth123")));
         }
       }},
  };
  HereAndWithoutProc([&] {
    for (const Target& t : targets) {
      SCOPED_TRACE(t.name);
      Folder folder;
      t.make(folder);
      // A save in progress holds its temporary file locked.
      const int running = open(folder.Path(".t.moxtally-Run123").c_str(), O_RDONLY | O_CLOEXEC);
      if (running >= 0) {
        ASSERT_EQ(flock(running, LOCK_EX), 0);
      }
      const ino_t inodeBefore = t.written ? folder.Stat(t.written).st_ino : 0;

      const std::set<std::string> before = Entries(folder);
      const int error = ReplaceFile(folder.Path(t.target), 0640, [](const WriteSink& write) {
                          return write("new text");
                        }).error;
      if (running >= 0) close(running);

      const bool written = t.error == 0 || (root && t.rootWrites);
      EXPECT_EQ(error, written ? 0 : t.error) << std::strerror(error);
      if (t.written) {
        EXPECT_EQ(folder.Read(t.written), written ? "new text" : old);
      }
      // Written in place where no temporary file could be made beside it.
      if (!root && std::string_view(t.target).starts_with("ro/") && written) {
        EXPECT_EQ(folder.Stat(t.written).st_ino, inodeBefore);
      }
      if (t.check) t.check(folder);
      // No temporary file of this save is left.
      for (const std::string& name : Entries(folder))
        EXPECT_TRUE(before.contains(name) || name == t.target || name == "real") << name;
    }
  });
}

// Links in sticky, world-writable folders are followed by the kernel's protected_symlinks
// rule: only the caller's and the folder owner's; no file is created through a link there
// that leads nowhere. Elsewhere every link is followed.
TEST(ReplaceFile, LinksInSharedFoldersAreFollowedOnlyWhenTheCallerMayTrustThem) {
  const uid_t me = geteuid();
  const bool root = me == 0;
  using Reason = ReplaceResult::Reason;
  struct LinkCase {
    const char* name;
    uid_t caller;
    mode_t folderMode;  // of "f", where the links are
    uid_t folderOwner;
    std::vector<std::tuple<const char*, const char*, uid_t>> links;  // name, text, owner
    const char* target;   // the name given, in the root folder
    const char* written;  // the file that gets the text, or null
    Reason reason;
  };
  const LinkCase cases[] = {
      {"own link in a shared folder",
       me,
       01777,
       0,
       {{"f/t", "../victim", me}},
       "f/t",
       "victim",
       Reason::Written},
      {"another user's link in a shared folder",
       me,
       01777,
       me,
       {{"f/t", "../victim", kSecondUser}},
       "f/t",
       nullptr,
       Reason::AnotherUsersLink},
      {"the folder owner's link in a shared folder",
       me,
       01777,
       kSecondUser,
       {{"f/t", "../victim", kSecondUser}},
       "f/t",
       "victim",
       Reason::Written},
      {"another user's link in a private folder",
       me,
       0755,
       me,
       {{"f/t", "../victim", kSecondUser}},
       "f/t",
       "victim",
       Reason::Written},
      {"another user's dangling link in a shared folder",
       me,
       01777,
       me,
       {{"f/t", "../new", kSecondUser}},
       "f/t",
       nullptr,
       Reason::AnotherUsersLink},
      {"own dangling link in a shared folder",
       me,
       01777,
       me,
       {{"f/t", "../new", me}},
       "f/t",
       nullptr,
       Reason::DanglingLink},
      {"own dangling link in a private folder",
       me,
       0755,
       me,
       {{"f/t", "../new", me}},
       "f/t",
       "new",
       Reason::Written},
      {"own link to another user's link in a shared folder",
       me,
       01777,
       me,
       {{"f/t", "u", me}, {"f/u", "../victim", kSecondUser}},
       "f/t",
       nullptr,
       Reason::AnotherUsersLink},
      {"another user's link on the way to the file",
       me,
       01777,
       me,
       {{"f/d", "..", kSecondUser}},
       "f/d/victim",
       nullptr,
       Reason::AnotherUsersLink},
      {"another user's link in a sticky folder only its group may write",
       me,
       01775,
       me,
       {{"f/t", "../victim", kSecondUser}},
       "f/t",
       "victim",
       Reason::Written},
      {"another user's link in a folder everyone may write, not sticky",
       me,
       0777,
       me,
       {{"f/t", "../victim", kSecondUser}},
       "f/t",
       "victim",
       Reason::Written},
      {"as a second user: the folder owner's (root's) link",
       kSecondUser,
       01777,
       0,
       {{"f/t", "../victim", 0}},
       "f/t",
       "victim",
       Reason::Written},
      {"as a second user: own link",
       kSecondUser,
       01777,
       0,
       {{"f/t", "../victim", kSecondUser}},
       "f/t",
       "victim",
       Reason::Written},
      {"as a second user: a third user's link",
       kSecondUser,
       01777,
       0,
       {{"f/t", "../victim", kThirdUser}},
       "f/t",
       nullptr,
       Reason::AnotherUsersLink},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool needsRoot = c.caller != me || c.folderOwner != me;
    for (const auto& [link, text, owner] : c.links) needsRoot = needsRoot || owner != me;
    if (needsRoot && !root) {
      std::printf("[  SKIPPED ] %s: giving a link or folder to another user needs root\n", c.name);
      continue;
    }
    Folder folder;
    // Open to the second user: the root folder and the victim (writable, so only the rule
    // decides), the folder of the links as the case has it.
    ASSERT_EQ(chmod(folder.Path("").c_str(), 0777), 0);
    folder.Write("victim", "old text", 0666);
    ASSERT_EQ(mkdir(folder.Path("f").c_str(), 0700), 0);
    for (const auto& [link, text, owner] : c.links) {
      folder.Link(text, link);
      ASSERT_EQ(lchown(folder.Path(link).c_str(), owner, static_cast<gid_t>(-1)), 0);
    }
    ASSERT_EQ(chown(folder.Path("f").c_str(), c.folderOwner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chmod(folder.Path("f").c_str(), c.folderMode), 0);

    const auto [reason, error] = ReplaceAs(c.caller, folder.Path(c.target));
    EXPECT_EQ(reason, c.reason) << std::strerror(error);
    if (c.written) {
      EXPECT_EQ(folder.Read(c.written), "new text");
    }
    if (!c.written || std::string_view(c.written) != "victim") {
      EXPECT_EQ(folder.Read("victim"), "old text");
    }
    if (!c.written || std::string_view(c.written) != "new") {
      EXPECT_FALSE(fs::exists(folder.Path("new")));
    }
    for (const auto& [link, text, owner] : c.links)
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.Path(link)))) << link;
  }
}

// A name that ends in one of the process's own descriptors is that descriptor, as a shell's
// redirection takes it: a pipe is written, a file is written at its offset, and a file opened
// to append keeps what it held.
TEST(ReplaceFile, AProcessOwnDescriptorIsWrittenWhereItStands) {
  Folder folder;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Standard output into a pipe, in a child whose standard output that is.
  EXPECT_EQ(InChild([&] {
              if (dup2(ends[1], STDOUT_FILENO) < 0) return 2;
              return ReplaceFile(
                         "/dev/stdout", 0644,
                         [](const WriteSink& write) {
                           return write("to the pipe");
                         }).Written()
                         ? 0
                         : 3;
            }),
            0);
  close(ends[1]);
  char piped[64] = {};
  EXPECT_EQ(std::string(piped, static_cast<std::size_t>(read(ends[0], piped, sizeof piped))),
            "to the pipe");
  close(ends[0]);

  struct Case {
    const char* name;
    int flags;
    const char* prefix;  // of the name, before the descriptor's number
    const char* after;
  };
  for (const Case& c :
       {Case{"appending, as >> does", O_WRONLY | O_APPEND, "/dev/fd/", "earlier line\nnew text"},
        Case{"from the start, as > does", O_WRONLY | O_TRUNC, "/proc/self/fd/", "new text"}}) {
    SCOPED_TRACE(c.name);
    folder.Write("log", "earlier line\n", 0640);
    const ino_t inode = folder.Stat("log").st_ino;
    const int fd = open(folder.Path("log").c_str(), c.flags | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const ReplaceResult result =
        ReplaceFile(c.prefix + std::to_string(fd), 0644,
                    [](const WriteSink& write) { return write("new text"); });
    close(fd);
    EXPECT_TRUE(result.Written()) << std::strerror(result.error);
    EXPECT_EQ(folder.Read("log"), c.after);
    EXPECT_EQ(folder.Stat("log").st_ino, inode);
    EXPECT_EQ(folder.Stat("log").st_mode & 07777, 0640u);
  }
}

// The folder is found once: a folder on the way renamed and replaced by a link while the
// text is made changes nothing about where it goes, and nothing is made where the link leads.
TEST(ReplaceFile, AFolderSwappedForALinkMeanwhileChangesNothing) {
  Folder folder;
  mkdir(folder.Path("d").c_str(), 0755);
  mkdir(folder.Path("elsewhere").c_str(), 0755);
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replacing a file" : "a new name");
    if (exists) folder.Write("d/t", "old text");
    const ReplaceResult result = ReplaceFile(folder.Path("d/t"), 0644, [&](const WriteSink& write) {
      if (rename(folder.Path("d").c_str(), folder.Path("moved").c_str()) != 0) return false;
      folder.Link("elsewhere", "d");
      return write("new text");
    });
    EXPECT_TRUE(result.Written()) << std::strerror(result.error);
    EXPECT_EQ(folder.Read("moved/t"), "new text");
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"d", "elsewhere", "moved", "moved/t"}));
    ASSERT_EQ(unlink(folder.Path("d").c_str()), 0);
    ASSERT_EQ(rename(folder.Path("moved").c_str(), folder.Path("d").c_str()), 0);
  }
}

// A new name that something took while the text was made is replaced only as it would have
// been had it been there first: a file of the caller's is, another user's in a shared folder
// is not (and stays theirs), and a link or FIFO is not followed.
TEST(ReplaceFile, ANameTakenMeanwhileIsJudgedAgain) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> take;
    bool written;
    bool needsRoot;
  };
  const Case cases[] = {
      {"by a file of the caller's", [](const std::string& t) { std::ofstream(t) << "mine"; }, true,
       false},
      {"by another user's file",
       [](const std::string& t) {
         std::ofstream(t) << "theirs";
         if (chown(t.c_str(), kSecondUser, kSecondUser) != 0) throw std::runtime_error("chown");
       },
       false, true},
      {"by a link", [](const std::string& t) { fs::create_symlink("victim", t); }, false, false},
      {"by a FIFO", [](const std::string& t) { mkfifo(t.c_str(), 0600); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) {
      std::printf("[  SKIPPED ] %s: giving a file to another user needs root\n", c.name);
      continue;
    }
    Folder folder;
    ASSERT_EQ(chmod(folder.Path("").c_str(), 01777), 0);
    folder.Write("victim", "old text");
    const std::string target = folder.Path("t");
    const ReplaceResult result = ReplaceFile(target, 0644, [&](const WriteSink& write) {
      c.take(target);
      return write("new text");
    });
    EXPECT_EQ(result.Written(), c.written) << std::strerror(result.error);
    EXPECT_EQ(folder.Read("victim"), "old text");
    if (c.written) {
      EXPECT_EQ(folder.Read("t"), "new text");
    } else if (c.needsRoot) {
      EXPECT_EQ(folder.Read("t"), "theirs");
      EXPECT_EQ(folder.Stat("t").st_uid, kSecondUser);
    }
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"t", "victim"}));
  }
}

// A producer that walks a tree as it writes never meets its own temporary file, also where
// that file has a name.
TEST(ReplaceFile, AProducerThatRunsOnceNeverMeetsItsTemporaryFile) {
  Folder folder;
  folder.Write("t", "old text");
  HereAndWithoutProc([&] {
    EXPECT_TRUE(ReplaceFile(
                    folder.Path("t"), 0644,
                    [&](const WriteSink& write) {
                      EXPECT_EQ(Entries(folder), std::set<std::string>{"t"});
                      return write("new text");
                    },
                    ProducerRuns::Once)
                    .Written());
    EXPECT_EQ(folder.Read("t"), "new text");
  });
}

// A handler that ends the process mid-save finds the temporary file removed for it (or never
// named) and the old file whole; once a save has put its file in place, the handler is told so
// and lets the program finish. Each case runs in a child: a process that abandons its saves
// ends.
TEST(ReplaceFile, AHandlerThatEndsTheProcessKnowsWhatTheSavesLeft) {
  Folder folder;
  const std::string target = folder.Path("t");
  auto named = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path("")))
      count += entry.path().filename().string().starts_with(".t.moxtally-");
    return count;
  };
  HereAndWithoutProc([&] {
    // /proc is there to make files without a name.
    const bool unnamed = fs::exists("/proc/self/fd");
    folder.Write("t", "old text");
    // Ended while it writes: as the handler would, on another thread or this one.
    EXPECT_EQ(InChild([&] {
                ReplaceFile(target, 0644, [&](const WriteSink& write) {
                  write("half");
                  if (named() != (unnamed ? 0 : 1)) _exit(2);
                  if (!AbandonSaves(SIGTERM)) _exit(3);
                  _exit(named() == 0 ? 0 : 4);
                  return true;
                });
                return 5;
              }),
              0);
    EXPECT_EQ(folder.Read("t"), "old text");
    EXPECT_EQ(Entries(folder), std::set<std::string>{"t"});

    // A signal that comes once the file is in place ends nothing.
    EXPECT_EQ(InChild([&] {
                const ReplaceResult result =
                    ReplaceFile(target, 0644, [](const WriteSink& write) { return write("new"); });
                if (!result.Written()) return 2;
                return AbandonSaves(SIGTERM) ? 3 : 0;
              }),
              0);
    EXPECT_EQ(folder.Read("t"), "new");
    EXPECT_EQ(Entries(folder), std::set<std::string>{"t"});
  });
}

// A file system of its own, mounted for one test and unmounted after it.
class Mount {
 public:
  Mount(const std::string& at, const char* type, const char* options) : at_(at) {
    if (mkdir(at.c_str(), 0755) != 0 || mount(type, at.c_str(), type, 0, options) != 0)
      error_ = errno;
  }
  ~Mount() {
    if (error_ == 0) umount2(at_.c_str(), MNT_DETACH);
  }
  int Error() const { return error_; }

 private:
  std::string at_;
  int error_ = 0;
};

// Where no temporary file may be made, an existing file is written in place, but only once
// room for all of it is reserved: a full disk, or a file system that cannot reserve, leaves
// the old file as it was. The user writes a file of theirs in root's folder.
TEST(ReplaceFile, WritingInPlaceNeverCostsTheOldFileOnAFullDisk) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  Folder folder;
  ASSERT_EQ(chmod(folder.Path("").c_str(), 0755), 0);
  const std::string old(20'000, 'o');
  const std::string large(81'920, 'n'), small(10'000, 's');
  struct FileSystem {
    const char* type;
    const char* options;
  };
  for (const FileSystem& fileSystem :
       {FileSystem{"tmpfs", "size=256k,mode=0755"}, FileSystem{"ramfs", "mode=0755"}}) {
    SCOPED_TRACE(fileSystem.type);
    const std::string disk = folder.Path(fileSystem.type);
    const Mount mounted(disk, fileSystem.type, fileSystem.options);
    if (mounted.Error() != 0)
      GTEST_SKIP() << "cannot mount " << fileSystem.type << ": " << std::strerror(mounted.Error());
    const std::string name = disk + "/t";
    folder.Write(std::string(fileSystem.type) + "/t", old, 0644);
    ASSERT_EQ(chown(name.c_str(), kSecondUser, kSecondUser), 0);
    struct stat before {};
    ASSERT_EQ(stat(name.c_str(), &before), 0);
    auto untouched = [&] {
      EXPECT_TRUE(folder.Read(std::string(fileSystem.type) + "/t") == old);
      struct stat now {};
      ASSERT_EQ(stat(name.c_str(), &now), 0);
      EXPECT_EQ(now.st_size, before.st_size);
      EXPECT_EQ(now.st_ino, before.st_ino);
    };

    if (std::string_view(fileSystem.type) == "ramfs") {
      // No reservation possible: refused, not risked.
      EXPECT_EQ(ReplaceAs(kSecondUser, name, small),
                std::pair(ReplaceResult::Reason::NoRoomInPlace, EOPNOTSUPP));
      untouched();
      continue;
    }
    // Fill the disk.
    {
      std::ofstream filler(disk + "/filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) {
      }
    }
    EXPECT_EQ(ReplaceAs(kSecondUser, name, large),
              std::pair(ReplaceResult::Reason::NoRoomInPlace, ENOSPC));
    untouched();
    // What fits in the old file's room is written, in place.
    EXPECT_EQ(ReplaceAs(kSecondUser, name, small).first, ReplaceResult::Reason::Written);
    EXPECT_TRUE(folder.Read(std::string(fileSystem.type) + "/t") == small);
    // With room again, the larger file is written too.
    ASSERT_EQ(unlink((disk + "/filler").c_str()), 0);
    EXPECT_EQ(ReplaceAs(kSecondUser, name, large).first, ReplaceResult::Reason::Written);
    EXPECT_TRUE(folder.Read(std::string(fileSystem.type) + "/t") == large);
    struct stat after {};
    ASSERT_EQ(stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, kSecondUser);
  }
}

// A producer that can run only once (it walks a tree as it writes) is run once, also where
// the file is written in place: its bytes are put aside first, and the old file is untouched
// until they are all there.
TEST(ReplaceFile, AProducerThatRunsOnceIsRunOnceEvenInPlace) {
  Folder folder;
  EXPECT_EQ(ReplaceAs(geteuid(), folder.Path("new"), "made once", ProducerRuns::Once).first,
            ReplaceResult::Reason::Written);
  EXPECT_EQ(folder.Read("new"), "made once");
  if (geteuid() != 0) GTEST_SKIP() << "a folder that takes no file from its user needs root";
  ASSERT_EQ(chmod(folder.Path("").c_str(), 0755), 0);
  folder.Write("t", std::string(5000, 'o'));
  ASSERT_EQ(chown(folder.Path("t").c_str(), kSecondUser, kSecondUser), 0);
  const ino_t inode = folder.Stat("t").st_ino;
  const std::string text(3 << 20, 'n');  // more than one piece of the copy
  EXPECT_EQ(ReplaceAs(kSecondUser, folder.Path("t"), text, ProducerRuns::Once).first,
            ReplaceResult::Reason::Written);
  EXPECT_TRUE(folder.Read("t") == text);
  EXPECT_EQ(folder.Stat("t").st_ino, inode);

  // Where the bytes cannot be put aside, the message names the folder that refused them.
  const std::string unwritable = folder.Path("").substr(0, folder.Path("").size() - 1);
  for (const std::string& temporary : {std::string("/nonexistent"), unwritable}) {
    SCOPED_TRACE(temporary);
    const std::string name = folder.Path("t");
    EXPECT_EQ(
        TextAs(kSecondUser,
               [&] {
                 setenv("TMPDIR", temporary.c_str(), 1);
                 return FailureText(
                     name,
                     ReplaceFile(
                         name, 0644, [](const WriteSink& write) { return write("made once"); },
                         ProducerRuns::Once));
               }),
        "cannot write '" + name + "' in place: no file can be made in the temporary folder '" +
            temporary + "' to hold its text first: " +
            std::strerror(temporary == unwritable ? EACCES : ENOENT));
    EXPECT_TRUE(folder.Read("t") == text);
  }
}

TEST(ReplaceFile, SaysWhyAFileWasNotWritten) {
  ReplaceResult result{ReplaceResult::Reason::AnotherUsersLink, EACCES, "/tmp/x", {}};
  EXPECT_EQ(FailureText("r.txt", result),
            "refusing to follow /tmp/x: a link owned by another user in a shared folder");
  result.reason = ReplaceResult::Reason::DanglingLink;
  EXPECT_EQ(FailureText("r.txt", result),
            "refusing to follow /tmp/x: a link in a shared folder to a file that does not exist");
  EXPECT_EQ(FailureText("r.txt", {ReplaceResult::Reason::Failed, ENOSPC, {}, {}}),
            "cannot write 'r.txt': No space left on device");
  EXPECT_EQ(FailureText("r.txt", {ReplaceResult::Reason::NoRoomInPlace, ENOSPC, {}, {}}),
            "cannot write 'r.txt': no new file may be made in its folder, and the room to write "
            "it in place could not be reserved (No space left on device); the file is untouched");
  EXPECT_EQ(FailureText("r.txt", {ReplaceResult::Reason::NoRoomInPlace, EOPNOTSUPP, {}, {}}),
            "cannot write 'r.txt': no new file may be made in its folder, and its file system "
            "cannot reserve the room to write it in place safely");
}

}  // namespace
}  // namespace mox::files
