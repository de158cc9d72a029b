// make_tree: generates the benchmark trees. Files are sparse, so a tree costs inodes, not
// disk space.
//   make_tree DIR N                  about N files: directories of 100 files each, 100
//                                    subdirectories to a level
//   make_tree --directories DIR N    N directories: 1000 top directories, the rest shared out
//                                    below them, one file in each
//   make_tree --chain DIR DEPTH      a chain of DEPTH directories, one in the other, one file
//                                    a level (made relative to each level, so any depth works)
//   make_tree --comb DIR DEPTH       a chain as --chain makes, each level with an empty leaf
//                                    directory beside the next level, listed after it, so a
//                                    walk comes back into every level after the chain below
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool MakeFile(int dirFd, const char* name, off_t size) {
  const int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ftruncate(fd, size) == 0;
  close(fd);
  return ok;
}

int Files(const std::string& root, long files) {
  const long leaves = (files + 99) / 100;
  if (mkdir(root.c_str(), 0755) != 0) return 1;
  long made = 0;
  for (long leaf = 0; leaf < leaves; ++leaf) {
    const std::string upper = root + "/d" + std::to_string(leaf / 100);
    if (leaf % 100 == 0 && mkdir(upper.c_str(), 0755) != 0) return 1;
    const std::string dir = upper + "/s" + std::to_string(leaf % 100);
    if (mkdir(dir.c_str(), 0755) != 0) return 1;
    for (int f = 0; f < 100 && made < files; ++f, ++made) {
      const std::string name = dir + "/file" + std::to_string(f) + (f % 7 == 0 ? ".log" : ".dat");
      if (!MakeFile(AT_FDCWD, name.c_str(), (made * 7919) % 100000)) return 1;
    }
  }
  return 0;
}

int Directories(const std::string& root, long count) {
  constexpr long kTops = 1000;
  if (mkdir(root.c_str(), 0755) != 0) return 1;
  const long below = count > kTops + 1 ? count - 1 - kTops : 0;
  for (long top = 0; top < kTops && top + 1 < count; ++top) {
    const std::string upper = root + "/t" + std::to_string(top);
    if (mkdir(upper.c_str(), 0755) != 0) return 1;
    const int fd = open(upper.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || !MakeFile(fd, "f", top)) return 1;
    const long share = below / kTops + (top < below % kTops ? 1 : 0);
    for (long i = 0; i < share; ++i) {
      const std::string name = "leaf" + std::to_string(i);
      if (mkdirat(fd, name.c_str(), 0755) != 0) return 1;
      const int leaf = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (leaf < 0 || !MakeFile(leaf, "f", (i * 7919) % 100000)) return 1;
      close(leaf);
    }
    close(fd);
  }
  return 0;
}

int Chain(const std::string& root, long depth) {
  if (mkdir(root.c_str(), 0755) != 0) return 1;
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (long level = 0; level < depth && fd >= 0; ++level) {
    if (!MakeFile(fd, "f", level % 100) || mkdirat(fd, "d", 0755) != 0) return 1;
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  if (fd < 0) return 1;
  close(fd);
  return 0;
}

// Which of the directories a and b the directory open as fd lists first, or null.
const char* ListedFirst(int fd, const char* a, const char* b) {
  DIR* listing = fdopendir(openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing == nullptr) return nullptr;
  const char* first = nullptr;
  while (const dirent* entry = readdir(listing)) {
    if (std::strcmp(entry->d_name, a) == 0 || std::strcmp(entry->d_name, b) == 0) {
      first = std::strcmp(entry->d_name, a) == 0 ? a : b;
      break;
    }
  }
  closedir(listing);
  return first;
}

int Comb(const std::string& root, long depth) {
  if (mkdir(root.c_str(), 0755) != 0) return 1;
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (long level = 0; level < depth && fd >= 0; ++level) {
    if (!MakeFile(fd, "f", level % 100) || mkdirat(fd, "a", 0755) != 0 ||
        mkdirat(fd, "b", 0755) != 0)
      return 1;
    // The file system's order decides which of the two is the next level.
    const char* next = ListedFirst(fd, "a", "b");
    if (next == nullptr) return 1;
    const int below = openat(fd, next, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = below;
  }
  if (fd < 0) return 1;
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 2;
  if (argc == 3)
    status = Files(argv[1], std::atol(argv[2]));
  else if (argc == 4 && std::strcmp(argv[1], "--directories") == 0)
    status = Directories(argv[2], std::atol(argv[3]));
  else if (argc == 4 && std::strcmp(argv[1], "--chain") == 0)
    status = Chain(argv[2], std::atol(argv[3]));
  else if (argc == 4 && std::strcmp(argv[1], "--comb") == 0)
    status = Comb(argv[2], std::atol(argv[3]));
  if (status == 2)
    std::fprintf(stderr,
                 "usage: make_tree DIR FILES | --directories DIR COUNT | --chain DIR DEPTH | "
                 "--comb DIR DEPTH\n");
  else if (status != 0)
    std::perror(argv[argc - 2]);
  return status;
}
