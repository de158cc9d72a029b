// The machine's "drives" on Linux: the mounted file systems that df shows, by their mount
// points, in the order of the mount table. Pseudo file systems (proc, sysfs, cgroup,
// devpts, tracefs, ...), file systems without any blocks, mount points that are not
// directories and second mounts of a file system already listed are left out. The drive
// window lists these entries and puts "Path" after them. Relies on getmntent and statvfs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mox {

// Whether a file-system type names a pseudo file system that holds no user data.
bool IsPseudoFileSystemType(std::string_view type);

// The mount points of the file systems in the mount table (default: this process's view).
// An unreadable table gives an empty list.
std::vector<std::string> ListMountedFileSystems(
    const std::string& mountTable = "/proc/self/mounts");

}  // namespace mox
