// The mounted file systems, read from the mount table and filtered as df does.
#include "app/DriveList.h"

#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace mox {

namespace {

// The device number identifies the file system; mountPoint is the shortest found for it so far.
struct Listed {
  std::string mountPoint;
  dev_t device;
};

}  // namespace

// The whole type must match, so "fuse.portal" is left out while other fuse types pass. The array's
// size must equal the number of names: a spare element would be an empty name and match an empty
// type.
bool IsPseudoFileSystemType(std::string_view type) {
  static constexpr std::array<std::string_view, 28> kPseudo{
      "autofs", "binfmt_misc", "bpf",         "cgroup",    "cgroup2", "configfs", "debugfs",
      "devpts", "efivarfs",    "fusectl",     "hugetlbfs", "mqueue",  "nsfs",     "proc",
      "pstore", "rpc_pipefs",  "securityfs",  "selinuxfs", "sysfs",   "tracefs",  "rootfs",
      "ignore", "none",        "fuse.portal", "devfs",     "kernfs",  "subfs",    "ramfs"};
  return std::find(kPseudo.begin(), kPseudo.end(), type) != kPseudo.end();
}

std::vector<std::string> ListMountedFileSystems(const std::string& mountTable) {
  std::vector<Listed> listed;
  // When the table cannot be opened the pointer is null, and unique_ptr then does not call
  // endmntent.
  std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent(mountTable.c_str(), "r"), endmntent);
  if (!table) return {};
  mntent entry{};
  // The entry's strings lie in this buffer and are overwritten by the next read, so a mount point
  // is copied into a std::string to be kept.
  std::array<char, 4096> buffer{};
  while (getmntent_r(table.get(), &entry, buffer.data(), static_cast<int>(buffer.size()))) {
    if (entry.mnt_type == nullptr || entry.mnt_dir == nullptr) continue;
    if (IsPseudoFileSystemType(entry.mnt_type)) continue;
    struct stat info {};
    // A mount point that cannot be examined is skipped, and the rest are still listed.
    if (stat(entry.mnt_dir, &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    struct statvfs space {};
    if (statvfs(entry.mnt_dir, &space) != 0 || space.f_blocks == 0) continue;
    // A file system mounted twice (a bind mount) is listed once, at its shorter mount point.
    auto same = std::find_if(listed.begin(), listed.end(),
                             [&](const Listed& l) { return l.device == info.st_dev; });
    if (same != listed.end()) {
      // With /mnt/data first and /srv later on one device, the entry keeps its place but becomes
      // /srv. At equal length the first name stays.
      if (std::string_view(entry.mnt_dir).size() < same->mountPoint.size())
        same->mountPoint = entry.mnt_dir;
      continue;
    }
    listed.push_back({entry.mnt_dir, info.st_dev});
  }
  std::vector<std::string> mountPoints;
  mountPoints.reserve(listed.size());
  for (Listed& l : listed) mountPoints.push_back(std::move(l.mountPoint));
  return mountPoints;
}

}  // namespace mox
