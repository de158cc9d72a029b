// What a replacement keeps of the file it replaces beyond its bytes: its owner and group
// (the group alone where only that is allowed, nothing where neither is), its extended
// attributes with its access control list among them, and its permission bits exactly. They
// are given to the temporary file before it is renamed into place, as editors do, so the new
// file is never for a moment more open than the old one was.
// Caller: ReplaceFile (FileReplacement.h). Plain POSIX and Linux's extended attributes.
#pragma once

#include <sys/stat.h>

#include <string>

namespace mox::files {

// Gives temporary what old (a descriptor of the old file: one open to read it, or else one
// that only finds it, O_PATH) had, oldStatus being the status of that file. 0, or the errno of the
// permission bits that could not be set; what else could not be kept is added to notKept, for the
// user ("the extended attribute trusted.x (Operation not permitted)").
int KeepAttributes(int old, const struct stat& oldStatus, int temporary, std::string& notKept);

}  // namespace mox::files
