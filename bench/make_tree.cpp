// make_tree: generates a benchmark tree of about N files under DIR: directories of 100 files
// each, 100 subdirectories to a level. File sizes vary but the files are sparse, so the tree
// costs inodes, not disk space.
//   make_tree DIR N
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_tree DIR FILES\n");
    return 2;
  }
  const std::string root = argv[1];
  const long files = std::atol(argv[2]);
  const long leaves = (files + 99) / 100;
  if (mkdir(root.c_str(), 0755) != 0) {
    std::perror(root.c_str());
    return 1;
  }
  long made = 0;
  for (long leaf = 0; leaf < leaves; ++leaf) {
    const std::string upper = root + "/d" + std::to_string(leaf / 100);
    if (leaf % 100 == 0 && mkdir(upper.c_str(), 0755) != 0) return 1;
    const std::string dir = upper + "/s" + std::to_string(leaf % 100);
    if (mkdir(dir.c_str(), 0755) != 0) return 1;
    for (int f = 0; f < 100 && made < files; ++f, ++made) {
      const std::string name = dir + "/file" + std::to_string(f) + (f % 7 == 0 ? ".log" : ".dat");
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ftruncate(fd, (made * 7919) % 100000) != 0) return 1;
      close(fd);
    }
  }
  return 0;
}
