// Writing a whole file the safe way, for every program file a user names or owns: the saved
// analysis of the desktop program and of moxtally-report, and the settings store's file.
//
// ReplaceFile(name, newFileMode, produce) calls produce with a sink that writes the file's
// bytes, and on the way:
//   - resolves name once, on descriptors, and does everything after that relative to the
//     descriptor of the folder it leads to, so that nothing renamed or swapped meanwhile on
//     the way changes where the bytes go (LinkResolution.h). Symbolic links are followed:
//     the links stay, their final target is written (a dangling link gets its target
//     created); in a sticky folder that everyone may write to, only the caller's and the
//     folder owner's links are followed, and no file is created through a link there that
//     leads nowhere;
//   - judges what the name holds by the status of the descriptor opened on it (without
//     following a link, without blocking), and writes that very object: a directory is
//     refused (EISDIR); in a sticky folder that everyone may write to, so is a FIFO or a
//     regular file of anyone but the caller and the folder's owner, and nothing of theirs is
//     touched; a device, pipe or terminal is written to straight;
//   - writes one of the process's own descriptors where the name ends in it (/dev/stdout,
//     /dev/fd/N, /proc/self/fd/N) as a shell's redirection does: at its offset, appending
//     where it was opened to append;
//   - refuses an existing file that the user may not write (access(2) for the real user:
//     a read-only file stays untouched; root may write wherever open allows);
//   - writes a regular file to a temporary file in its folder (unnamed where the file system
//     allows it, else ".NAME.moxtally-XXXXXX", see SaveInterruption.h), synced and renamed
//     over it, so a failure leaves the old file whole and no partial file; the new file
//     keeps the old one's owner and group where allowed, its extended attributes and access
//     control list, and its permission bits exactly (FileAttributes.h: what cannot be kept is
//     said, and the file is written all the same); a new name gets newFileMode less the umask,
//     and is taken only where nothing took it meanwhile;
//   - where no temporary file may be made in the folder (no permission to create files
//     there), writes an existing writable file in place: room for the new length reserved
//     first (a full disk or a file system that cannot reserve refuses the write and leaves
//     the file untouched), then written, cut to its length and synced. Not atomic: a crash
//     or an I/O error while it writes leaves the file partly written. The length is learnt
//     by running produce once without writing, then it runs again to write; a producer that
//     can run only once (ProducerRuns::Once: it walks a tree as it writes) hands its bytes to
//     an unnamed file in the temporary folder ($TMPDIR, else /tmp) instead, which is then
//     copied in. Such a producer never meets its own temporary file in the folder: where
//     the temporary file would have a name, its bytes are put aside the same way first;
//   - first removes the temporary files that a save of the same target left when it was
//     killed: only names of that form, only the user's own regular files, and only those no
//     save holds (each save holds a lock on its own while it writes it).
// A program that ends itself on a termination signal learns from SaveInterruption.h which
// temporary file to remove and whether the file is already in place.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace mox::files {

// Writes one piece; false when the write failed (the reason is what ReplaceFile returns).
using WriteSink = std::function<bool(std::string_view)>;
// Writes the whole contents through the sink; false to stop (after a failed write).
using Producer = std::function<bool(const WriteSink&)>;

struct ReplaceResult {
  enum class Reason {
    Written,
    Failed,            // error says why
    AnotherUsersLink,  // refused is another user's link in a shared folder (error EACCES)
    DanglingLink,      // refused, a link in a shared folder, leads to no file (error EACCES)
    // refused is a FIFO or regular file of another user in a shared folder (error EACCES)
    AnotherUsersFile,
    // No temporary file could be made, and writing in place was refused: no room could be
    // reserved for it (error says why; EOPNOTSUPP: the file system cannot reserve).
    NoRoomInPlace,
    InPlaceWriteFailed,  // writing in place failed after it began (error says why)
    // Writing in place needed the text put aside first, and no file could be made in the
    // temporary folder, refused (error says why).
    SpoolFailed,
  };
  Reason reason = Reason::Written;
  int error = 0;        // the errno that says why not, 0 when written
  std::string refused;  // the link or file refused, as reached from the name, or the folder
  std::string notKept;  // written: what of the old file the new one could not keep, or empty
  bool Written() const { return reason == Reason::Written; }
};

// Whether produce may be run twice for the same bytes.
enum class ProducerRuns { Repeatable, Once };

ReplaceResult ReplaceFile(const std::string& name, mode_t newFileMode, const Producer& produce,
                          ProducerRuns runs = ProducerRuns::Repeatable);

// Why name was not written, for the user: "cannot write 'x.txt': No space left on device",
// "refusing to follow /tmp/x: a link owned by another user in a shared folder".
std::string FailureText(const std::string& name, const ReplaceResult& result);
// What a written file could not keep of the old one, for the user, or empty: "'x.txt' is
// written, but it could not keep the extended attribute trusted.x (Operation not permitted)".
std::string NotKeptText(const std::string& name, const ReplaceResult& result);

}  // namespace mox::files
