// Where a file name a user gives finally leads: the writer resolves the name itself, link by
// link and folder by folder, so that it can write through a link and keep the link, and so
// that it follows links by the rule the kernel applies to open() in shared folders
// (protected_symlinks), whether or not the kernel is set to apply it:
//   - in a sticky folder that everyone may write to (/tmp, /var/tmp, /dev/shm), a link is
//     followed only when it belongs to the caller or to the folder's owner: anyone else's
//     link there may have been planted to make the caller write where the planter chose;
//   - a file is never created through a link in such a folder that leads nowhere yet.
// Every other link is followed, up to 40 on the way, as the kernel follows them.
// Caller: ReplaceFile (FileReplacement.h). Plain POSIX.
#pragma once

#include <string>

namespace mox::files {

enum class LinkRefusal {
  None,
  AnotherUsersLink,  // a link of another user in a shared folder
  DanglingLink,      // a link in a shared folder to a file that does not exist
};

struct ResolvedName {
  // The file the name stands for, no link left on its way (it may not exist yet); empty when
  // the name cannot be followed.
  std::string target;
  bool exists = false;  // target names something
  int error = 0;        // why the name cannot be followed (ELOOP, ENOTDIR, EACCES, ...)
  LinkRefusal refusal = LinkRefusal::None;
  std::string refusedLink;  // the link not followed, as reached from the name
};

ResolvedName ResolveName(const std::string& name);

}  // namespace mox::files
