// The machine's "drives" on Linux: the mounted file systems that df shows, by their mount
// points, in the order of the mount table, and the size and free space of each as df -h
// shows them. Pseudo file systems (proc, sysfs, cgroup, devpts, tracefs, ...), file systems
// without any blocks, mount points that are not directories and second mounts of a file
// system already listed are left out. The drive window lists these entries and puts "Path"
// after them; its list shows each one's space. Relies on getmntent and statvfs.
#pragma once

#include <cstdint>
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

// A number of bytes as df -h writes it: powers of 1024 with the letters K, M, G, T, P, E, Z, Y,
// R, Q, one decimal below 10 ("9.9G"), whole numbers from 10 on ("10G", "457G"), always
// rounded up; plain bytes below 1024 ("512").
std::string HumanSize(std::uint64_t bytes);

// The size and the space available to the user (df's Size and Avail) of the file system
// mounted at mountPoint, as "457G, 120G free"; empty when they cannot be read.
std::string DriveSpaceText(const std::string& mountPoint);

}  // namespace mox
