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

// The device number is what tells two mounts of one file system apart from two file systems;
// mountPoint may still be swapped for a shorter one while the entry keeps its place.
struct Listed {
  std::string mountPoint;
  dev_t device;
};

}  // namespace

// Whole names are compared, case and all, so "fuse.portal" is caught but another "fuse." type
// passes. The array's size must equal the number of names: a spare slot would be an empty view,
// which an empty type would match.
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
  std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent(mountTable.c_str(), "r"), endmntent);
  if (!table) return {};
  mntent entry{};
  std::array<char, 4096> buffer{};
  while (getmntent_r(table.get(), &entry, buffer.data(), static_cast<int>(buffer.size()))) {
    if (entry.mnt_type == nullptr || entry.mnt_dir == nullptr) continue;
    // Tested before stat and statvfs, so pseudo file systems are dropped by name without being
    // queried.
    if (IsPseudoFileSystemType(entry.mnt_type)) continue;
    struct stat info {};
    if (stat(entry.mnt_dir, &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    struct statvfs space {};
    if (statvfs(entry.mnt_dir, &space) != 0 || space.f_blocks == 0) continue;
    // A file system mounted twice (a bind mount) is listed once, at its shorter mount point.
    auto same = std::find_if(listed.begin(), listed.end(),
                             [&](const Listed& l) { return l.device == info.st_dev; });
    // The first mount fixes the place in the list and a later one can only shorten the name:
    // /mnt/data followed by /data gives /data in the first one's place. At equal length the
    // earlier name stays.
    if (same != listed.end()) {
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

// 1536 bytes give amount 1, a remainder of 512 and so 5 tenths with nothing left: "1.5K".
std::string HumanSize(std::uint64_t bytes) {
  // Integer arithmetic throughout: the tenths and what is left below them (0 nothing, 1 less
  // than half a tenth, 2 exactly half, 3 more than half) are carried through each division,
  // so rounding up is exact whatever the size.
  static constexpr char kPowers[] = "KMGTPEZYRQ";
  constexpr std::uint64_t kBase = 1024;
  std::uint64_t amount = bytes;
  unsigned tenths = 0, rest = 0;
  int exponent = 0;
  std::string text;
  if (amount >= kBase) {
    do {
      const unsigned r10 = static_cast<unsigned>(amount % kBase) * 10 + tenths;
      // Doubling the remainder lets it be compared with kBase to find the half; rest >> 1 adds the
      // half or more left by the previous division.
      const unsigned r2 = (r10 % kBase) * 2 + (rest >> 1);
      amount /= kBase;
      tenths = static_cast<unsigned>(r10 / kBase);
      rest = r2 < kBase ? (r2 + rest != 0 ? 1 : 0) : 2 + (kBase < r2 + rest ? 1 : 0);
      ++exponent;
    } while (amount >= kBase && exponent < static_cast<int>(sizeof kPowers - 1));
    // Below 10 the tenths are rounded up and may carry: 10189 bytes are 9 with 9 tenths and a rest
    // of 3, the tenths reach 10, amount becomes 10 and the text is "10K", without a decimal.
    if (amount < 10) {
      if (rest > 0) {
        rest = 0;
        if (++tenths == 10) {
          ++amount;
          tenths = 0;
        }
      }
      if (amount < 10) {
        text = "." + std::to_string(tenths);
        tenths = 0;
      }
    }
  }
  // From 10 on, whatever is left adds one whole unit; the increment in the condition must happen
  // even when the later tests fail. 1048064 bytes (1023.5K) reach 1024 here and become "1.0M".
  // Below 10 both values are already zero.
  if (tenths + rest > 0 && ++amount == kBase && exponent < static_cast<int>(sizeof kPowers - 1)) {
    amount = 1;
    ++exponent;
    text = ".0";
  }
  text.insert(0, std::to_string(amount));
  if (exponent > 0) text.push_back(kPowers[exponent - 1]);
  return text;
}

std::string DriveSpaceText(const std::string& mountPoint) {
  struct statvfs space {};
  if (statvfs(mountPoint.c_str(), &space) != 0) return {};
  // statvfs counts f_blocks and f_bavail in fragments; the block size only stands in when the
  // fragment size is zero.
  const std::uint64_t unit = space.f_frsize != 0 ? space.f_frsize : space.f_bsize;
  return HumanSize(std::uint64_t{space.f_blocks} * unit) + ", " +
         HumanSize(std::uint64_t{space.f_bavail} * unit) + " free";
}

}  // namespace mox
