// The saves in progress as a handler of a termination signal sees them, for a program that
// ends itself from that handler (moxtally-report): which temporary files to remove, and
// whether a file has already been put in place, so that "nothing written" is never said of a
// run that wrote its file.
//
// ReplaceFile (FileReplacement.h) does its work in three kinds of steps:
//   - a temporary file is made, or removed, inside a short section that the handler waits
//     for, so the handler knows every temporary file that exists;
//   - the commit (the rename over the target, or the whole of a write in place) runs as a
//     section that the handler does not interrupt: a signal that comes meanwhile is handed
//     to the committing thread, which meets it once the commit is over;
//   - everything else (producing and writing the temporary file) may be ended at any moment.
// Each section blocks the termination signals in its own thread and registers in one atomic
// word, so the rules hold whichever thread the kernel gives a signal to. Where no handler
// calls AbandonSaves (the desktop program, which handles the signals as events of its
// loop), the sections cost two signal-mask calls and change nothing.
#pragma once

#include <signal.h>

#include <string>

namespace mox::files {

// For the handler of SIGINT, SIGTERM or SIGHUP, on any thread; async-signal-safe.
// true: no save has put its file in place or is doing so; every temporary file of a save in
// progress has been removed, and any save that comes to its commit from now on waits for the
// end: the caller ends the process at once (_exit) with nothing written.
// false: the latest save has put its file in place, or is doing so (the signal then comes
// again to its thread once the commit is over): the caller returns and lets the program
// finish.
bool AbandonSaves(int signal) noexcept;

// The file a save writes before it puts it in place, made in the target's folder (a
// descriptor of it, which stays open while this lives) and held locked while it lives, so
// that another save's clean-up of stale temporary files leaves it alone. Where the file
// system allows it the file has no name until it is put in place (O_TMPFILE): no listing of
// the folder meets it, and a process that ends leaves nothing. Elsewhere it is named prefix
// and six letters or digits, made with O_CREAT|O_EXCL|O_NOFOLLOW, and the handler removes it
// when the process ends before the save does.
class TemporaryFile {
 public:
  // Fd() is -1 and errno says why when no file can be made.
  TemporaryFile(int folder, std::string prefix);
  // Removes the file unless it was put in place.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Fd() const { return fd_; }
  // Whether the file has a name in the folder, where a listing of it meets the file.
  bool Named() const { return !name_.empty(); }
  // Inside a CommitSection: puts the file under target, a name in the same folder, over
  // whatever is there when replace is true, else only where nothing is (EEXIST otherwise).
  // 0, or the errno of the failure (the file is then still this object's).
  int PutInPlace(const std::string& target, bool replace);
  // Closes the file and removes it now.
  void Remove();

 private:
  // Makes the named file; true when made, else errno says why.
  bool MakeNamed();
  void Close();
  void GiveUpName();

  int folder_;
  std::string prefix_;
  std::string name_;  // empty while the file has no name
  int fd_ = -1;
  int slot_ = -1;  // where the handler finds the name; -1 when it is not published
};

// The commit of a save: while one lives, a termination signal does not end the process.
// Nothing in it may wait on anything but the file system.
class CommitSection {
 public:
  // newSave: the commit is the whole save (a write in place, with no temporary file).
  explicit CommitSection(bool newSave = false);
  ~CommitSection();
  CommitSection(const CommitSection&) = delete;
  CommitSection& operator=(const CommitSection&) = delete;

  // The target is changed (renamed into place, or its old bytes touched): from the end of the
  // section on, a signal no longer says that nothing was written.
  void TargetChanged() { changed_ = true; }

 private:
  sigset_t previousMask_;  // the thread's signal mask before the section
  bool changed_ = false;
};

}  // namespace mox::files
