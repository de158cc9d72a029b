// A directory tree built for one test in a fresh temporary directory and removed after it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace mox::test {

class TempTree {
 public:
  // In the temporary folder ($TMPDIR, else /tmp), or in folder.
  explicit TempTree(std::string folder = {}) {
    const char* base = std::getenv("TMPDIR");
    if (folder.empty()) folder = base && *base ? base : "/tmp";
    std::string pattern = folder + "/moxtally-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern + "/";
  }
  ~TempTree() {
    const std::string command =
        "chmod -R u+rwx '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
    if (std::system(command.c_str()) != 0) {
    }
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The root path, ending in '/'.
  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + relative; }

  void Dir(const std::string& relative, mode_t mode = 0755) const {
    if (mkdir(Path(relative).c_str(), mode) != 0) throw std::runtime_error("mkdir " + relative);
  }
  // A file of `size` bytes; large sizes are sparse and cost no disk.
  void File(const std::string& relative, off_t size) const {
    const int fd = open(Path(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("create " + relative);
    const bool ok = ftruncate(fd, size) == 0;
    close(fd);
    if (!ok) throw std::runtime_error("size " + relative);
  }
  // A file of `size` bytes written out, so that it takes blocks on the disk.
  void Data(const std::string& relative, size_t size) const {
    const int fd = open(Path(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("create " + relative);
    const std::string bytes(size, 'x');
    const bool ok = write(fd, bytes.data(), size) == static_cast<ssize_t>(size);
    close(fd);
    if (!ok) throw std::runtime_error("write " + relative);
  }
  // Another name (a hard link) for the file at existing.
  void Link(const std::string& existing, const std::string& relative) const {
    if (link(Path(existing).c_str(), Path(relative).c_str()) != 0)
      throw std::runtime_error("link " + relative);
  }
  void Symlink(const std::string& target, const std::string& relative) const {
    if (symlink(target.c_str(), Path(relative).c_str()) != 0)
      throw std::runtime_error("symlink " + relative);
  }

  // A comb levels deep at relative: each level holds two directories, name + "1" and name +
  // "2"; the one it lists first is the next level, the other a leaf with a file "f" of one
  // byte, so a walk comes back into each level after the whole comb below it. The deepest
  // level is empty. Made relative to each level, so any depth works. Returns the names of the
  // next levels, level by level.
  std::vector<std::string> Comb(const std::string& relative, int levels,
                                const std::string& name) const {
    Dir(relative);
    int fd = open(Path(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<std::string> next;
    const std::string names[] = {name + "1", name + "2"};
    for (int level = 0; level < levels && fd >= 0; ++level) {
      for (const std::string& made : names)
        if (mkdirat(fd, made.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + made);
      next.push_back(ListedFirst(fd, names[0], names[1]));
      const std::string& leaf = next.back() == names[0] ? names[1] : names[0];
      const int leafFd = openat(fd, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const int file = openat(leafFd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      const bool ok = file >= 0 && ftruncate(file, 1) == 0;
      if (file >= 0) close(file);
      if (leafFd >= 0) close(leafFd);
      if (!ok) throw std::runtime_error("leaf of " + relative);
      const int below = openat(fd, next.back().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(fd);
      fd = below;
    }
    if (fd < 0) throw std::runtime_error("comb " + relative);
    close(fd);
    return next;
  }

 private:
  // Which of the names a and b the directory open as fd lists first.
  static std::string ListedFirst(int fd, const std::string& a, const std::string& b) {
    DIR* listing = fdopendir(openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing == nullptr) throw std::runtime_error("list");
    std::string first;
    while (const dirent* entry = readdir(listing)) {
      if (entry->d_name == a || entry->d_name == b) {
        first = entry->d_name;
        break;
      }
    }
    closedir(listing);
    return first;
  }

  std::string root_;
};

}  // namespace mox::test
