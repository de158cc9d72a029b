// A directory tree built for one test in a fresh temporary directory and removed after it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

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

 private:
  std::string root_;
};

}  // namespace mox::test
