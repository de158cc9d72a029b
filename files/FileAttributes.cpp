// Copies the old file's owner, extended attributes and mode to its replacement; see
// FileAttributes.h.
#include "files/FileAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/Descriptor.h"

namespace mox::files {
namespace {

constexpr const char* kAccessControlList = "system.posix_acl_access";

// A list or a value read by a call that says how large it is, called again while it grows.
template <typename Read>
bool ReadGrowing(std::vector<char>& into, const Read& read) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    into.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(into.data(), into.size());
    if (got >= 0) {
      into.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

void Note(std::string& notKept, const std::string& what, int error) {
  if (!notKept.empty()) notKept += ", ";
  notKept += what + " (" + std::strerror(error) + ")";
}

// Copies every extended attribute of the old file (an access control list among them) to
// temporary, which then has no access control list unless the old file had one (a new file
// may get one from its folder's default). A descriptor opened only to find the file (O_PATH)
// takes no attribute calls: the file is then reached through /proc by it.
void CopyExtendedAttributes(int old, int temporary, std::string& notKept) {
  const std::string path = DescriptorPath(old);
  const bool byPath = ::flistxattr(old, nullptr, 0) < 0 && errno == EBADF;
  std::vector<char> names;
  if (!ReadGrowing(names, [&](char* list, std::size_t size) {
        return byPath ? ::listxattr(path.c_str(), list, size) : ::flistxattr(old, list, size);
      })) {
    if (errno != ENOTSUP) Note(notKept, "its extended attributes", errno);
    return;
  }
  bool hadAccessControlList = false;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    hadAccessControlList = hadAccessControlList || name == kAccessControlList;
    if (!ReadGrowing(value, [&](char* data, std::size_t size) {
          return byPath ? ::getxattr(path.c_str(), name.c_str(), data, size)
                        : ::fgetxattr(old, name.c_str(), data, size);
        })) {
      // Gone since it was listed: nothing to keep.
      if (errno != ENODATA) Note(notKept, "the extended attribute " + name, errno);
      continue;
    }
    if (::fsetxattr(temporary, name.c_str(), value.data(), value.size(), 0) != 0)
      Note(notKept, "the extended attribute " + name, errno);
  }
  if (!hadAccessControlList && ::fremovexattr(temporary, kAccessControlList) != 0 &&
      errno != ENODATA && errno != ENOTSUP)
    Note(notKept, "its lack of an access control list", errno);
}

}  // namespace

int KeepAttributes(int old, const struct stat& oldStatus, int temporary, std::string& notKept) {
  // The owner and group first: changing them clears the set-id bits and file capabilities.
  if (::fchown(temporary, oldStatus.st_uid, oldStatus.st_gid) != 0) {
    // Not allowed to give the file away: at least its group, where that is allowed.
    [[maybe_unused]] const int ignored =
        ::fchown(temporary, static_cast<uid_t>(-1), oldStatus.st_gid);
  }
  CopyExtendedAttributes(old, temporary, notKept);
  // Last, so that it is the old mode, whatever the access control list made of the bits.
  if (::fchmod(temporary, oldStatus.st_mode & 07777) != 0) return errno;
  return 0;
}

}  // namespace mox::files
