// Where a file name a user gives finally leads, resolved once, component by component, on
// descriptors: each folder on the way is opened (O_PATH, no link followed by the kernel) from
// the descriptor of the one before, so that the writer can do everything after that relative
// to the final folder's descriptor, and a folder of the path swapped for a link meanwhile
// changes nothing. The writer follows links itself, so that it can write through a link and
// keep the link, and by the rule the kernel applies to open() in shared folders
// (protected_symlinks), whether or not the kernel is set to apply it:
//   - in a sticky folder that everyone may write to (/tmp, /var/tmp, /dev/shm), a link is
//     followed only when it belongs to the caller or to the folder's owner: anyone else's
//     link there may have been planted to make the caller write where the planter chose;
//   - a file is never created through a link in such a folder that leads nowhere yet.
// Every other link is followed, up to 40 on the way, as the kernel follows them. A name that
// ends in one of the process's own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is
// that descriptor, as a shell's redirection takes it.
// Caller: ReplaceFile (FileReplacement.h). Plain POSIX and Linux's /proc.
#pragma once

#include <sys/stat.h>

#include <string>

#include "files/Descriptor.h"

namespace mox::files {

enum class LinkRefusal {
  None,
  AnotherUsersLink,  // a link of another user in a shared folder
  DanglingLink,      // a link in a shared folder to a file that does not exist
};

struct ResolvedName {
  int error = 0;  // why the name cannot be followed (ELOOP, ENOTDIR, EACCES, ...); 0 when it can
  LinkRefusal refusal = LinkRefusal::None;
  std::string refusedLink;  // the link not followed, as reached from the name

  // The process's own descriptor the name ends in, or -1.
  int ownDescriptor = -1;

  // Otherwise: the folder that holds the final name, opened with O_PATH, and its status.
  Descriptor folder;
  struct stat folderStatus {};
  bool sharedFolder = false;  // sticky and writable by everyone
  // The final name in folder: one component, empty when the name ends in a folder ("/",
  // "a/..", ".": object is that folder).
  std::string name;
  std::string path;  // the final name as reached from the name given, for messages
  // What the final name holds now, opened with O_PATH and without following a link, and its
  // status; not valid when the name does not exist yet.
  Descriptor object;
  struct stat objectStatus {};
};

ResolvedName ResolveName(const std::string& name);

// Sticky and writable by everyone: anyone may add a name there, and remove only their own.
bool IsSharedFolder(const struct stat& folder);

}  // namespace mox::files
