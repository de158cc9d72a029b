// The directory walk, kept on an explicit stack of frames; see DirectoryScanner.h.
//
// Each frame holds one directory's listing, its position in it and its sums. Only the last
// few frames keep their directory open (the walk opens each subdirectory relative to its
// parent). Going back up into a directory it closed on the way down, with subdirectories
// still to enter, the walk opens it through the ".." of the directory it leaves, checked by
// inode, so a tree of any depth costs a few opens a level. A frame that needs its directory
// again otherwise (the ".." led elsewhere, or the directory it left was not open) reopens it by
// path, or, when the path is too long for that, relative to the nearest open ancestor, level
// by level, each checked by inode. How many stay open, and
// how many helpers list ahead, follows from the descriptors the process may still open
// (DescriptorShares.h), so neither the depth of the tree nor the descriptor limit of the
// process bounds the walk.
#include "scan/walk/DirectoryScanner.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "scan/model/TextHelpers.h"
#include "scan/sinks/ByteSums.h"
#include "scan/walk/DescriptorShares.h"
#include "scan/walk/DirectoryListing.h"
#include "scan/walk/EnteredDirectories.h"
#include "scan/walk/HelperThread.h"
#include "scan/walk/ListingPrefetcher.h"
#include "scan/walk/WalkRecords.h"

namespace mox {
namespace {

struct Frame {
  DirectoryIndex index = 0;  // the directory's number for the report
  size_t pathLength = 0;     // this directory's path is the walk's path up to here
  int fd = -1;               // open directory, or -1 once closed to save descriptors
  std::uint64_t inode = 0;
  Listing listing;
  bool pathControlBytes = false;  // its path holds control bytes (ShowEntering)
  size_t next = 0;                // the next subdirectory to enter
  bool groupCounted = false;      // the files listed before it have been counted
  std::uint64_t ownBytes = 0, ownFiles = 0;
  std::uint64_t childBytes = 0, childFiles = 0;  // subtree totals of the walked subdirectories
  // With helper threads: the read-ahead nodes of the subdirectories (none when the path is
  // too long for helpers).
  ListingPrefetcher::FamilyPtr children;
};

// A directory this large (its st_size: on ext4, some two thousand entries) takes the walk
// long enough to list that an interface on its thread would stall meanwhile.
constexpr std::uint64_t kLargeDirectoryBytes = 64 << 10;

// How often, a millisecond apart, the walk tries again to open a directory while the process
// is short of descriptors, before it takes the shortage for one that persists.
constexpr int kShortageRetries = 100;

// Listings that wait on a disk are read by up to this many threads (more than processors: a
// reader waiting on the disk takes none).
constexpr unsigned kMostReadersOfADisk = 64;

// Up to this many threads on a machine of few processors, twice as many as they.
constexpr unsigned kFewProcessorsBusy = 8;

bool IsDescriptorShortage(int error) {
  return error == EMFILE || error == ENFILE;
}

std::string WithoutTrailingSlash(std::string_view path) {
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

class Walk {
 public:
  Walk(ReportSink& report, const ScanOptions& options)
      : pump_(options.pump),
        files_(options.files),
        readErrors_(options.readErrors),
        excluded_(options.excluded),
        pumpWhileWaiting_(options.pumpWhileWaiting),
        helpersGiveWay_(options.helpersGiveWay),
        records_(report, options, totals_) {
    // By default, by the processors, and more while listings wait on the disk.
    const unsigned starting = DefaultScanThreads();
    const unsigned most =
        options.threads == 0 ? std::max(starting, kMostReadersOfADisk) : options.threads;
    descriptors_ = ShareDescriptors(FreeDescriptors(), 1 + HelpersWithinAddressSpace(most - 1));
    startingHelpers_ = options.threads == 0 ? std::min<size_t>(descriptors_.helpers, starting - 1)
                                            : descriptors_.helpers;
  }

  ~Walk() {
    prefetcher_.reset();
    for (Frame& frame : frames_)
      if (frame.fd >= 0) close(frame.fd);
  }

  ScanTotals Run(const std::string& root) {
    path_ = root;
    ShowEntering(root);
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    Listing listing;
    const bool opened = fd >= 0 && fstat(fd, &st) == 0;
    if (opened) {
      device_ = st.st_dev;
      if (descriptors_.helpers > 0) {
        try {
          prefetcher_ = std::make_unique<ListingPrefetcher>(
              static_cast<unsigned>(startingHelpers_), static_cast<unsigned>(descriptors_.helpers),
              device_, records_.Tally().Masks(), records_.Tally().Counting(),
              descriptors_.keptParents, helpersGiveWay_, files_ != nullptr, excluded_,
              !pumpWhileWaiting_);
        } catch (const std::system_error&) {
          // No threads to be had: the walk reads every directory itself.
        }
      }
    }
    ReadOutcome outcome = ReadOutcome::Unreadable;
    if (opened && !ListOwnDirectory(fd, static_cast<std::uint64_t>(st.st_size), listing, outcome)) {
      close(fd);
      totals_.stopped = true;
      return totals_;
    }
    if (outcome != ReadOutcome::Read) {
      totals_.rootError = errno != 0 ? errno : EIO;
      if (fd >= 0) close(fd);
      records_.AddDenied(kNoDirectory, root);
      return totals_;
    }
    if (files_) files_->WalkStarted(static_cast<std::uint64_t>(st.st_dev));
    entered_.Add(static_cast<std::uint64_t>(st.st_ino));
    PushFrame(fd, static_cast<std::uint64_t>(st.st_ino), std::move(listing), nullptr, false,
              records_.Enter(kNoDirectory, root));

    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (!top.groupCounted) {
        if (!CountFiles(top)) {
          totals_.stopped = true;
          break;
        }
        top.groupCounted = true;
      }
      if (pump_ && pump_->PumpMessages() == PumpResult::Stop) {
        totals_.stopped = true;
        break;
      }
      if (top.next == top.listing.SubdirectoryCount()) {
        FinishDirectory();
        continue;
      }
      const size_t index = top.next++;
      if (top.next == top.listing.SubdirectoryCount()) --framesWithMore_;
      top.groupCounted = false;
      if (!EnterSubdirectory(index)) {
        totals_.stopped = true;
        break;
      }
    }
    return totals_;
  }

 private:
  // The helpers' share in stat'ing a large directory the walk reads itself.
  const ParallelFor* Parallel() const { return prefetcher_ ? &prefetcher_->Parallel() : nullptr; }

  // Lists a directory the walk opened itself (the root, or one no helper read ahead), whose
  // own size is bytes, into listing. A walk that keeps its pump running while it waits has a
  // helper list a large directory meanwhile, so that the pump never waits for a whole
  // listing; false when the pump answered Stop. errno tells why a listing was not read, as
  // ReadListing's does.
  bool ListOwnDirectory(int fd, std::uint64_t bytes, Listing& listing, ReadOutcome& outcome) {
    const auto read = [&] {
      outcome = ReadListing(fd, records_.Tally().Masks(), records_.Tally().Counting(), listing,
                            Parallel(), files_ != nullptr, excluded_);
    };
    if (!pumpWhileWaiting_ || !pump_ || !prefetcher_ || bytes < kLargeDirectoryBytes) {
      read();
      return true;
    }
    int error = 0;
    const bool goOn = prefetcher_->RunOnHelper(
        [&] {
          read();
          error = errno;
        },
        [this] { return pump_->PumpMessages() == PumpResult::GoOn; });
    errno = error;
    return goOn;
  }

  // Counts the files listed before frame's next subdirectory (after its last one, once all
  // are walked), asking the pump before each as before every entry; false on Stop. A file
  // with several names counts at the first of them the walk comes to: this is the walk's
  // depth-first order, the same whichever thread listed the directories.
  bool CountFiles(Frame& frame) {
    const FileGroup& group = frame.listing.Group(frame.next);
    const std::span<const LinkedFile> linked = frame.listing.LinkedFiles(frame.next);
    if (pump_)
      for (std::uint64_t i = 0; i < group.files + linked.size(); ++i)
        if (pump_->PumpMessages() == PumpResult::Stop) return false;
    records_.CountGroup(group, frame.listing.GroupMasks(frame.next), linked, frame.ownFiles,
                        frame.ownBytes);
    if (files_ && frame.listing.Files())
      frame.listing.Files()->ForEachIn(frame.next, [&](const FileEntry& file, bool excluded) {
        if (excluded)
          files_->NameExcluded(frame.index, file.name);
        else
          files_->FileListed(frame.index, file);
      });
    return true;
  }

  // Shows the directory being entered, path_, whose own name is name. Whether its path holds
  // control bytes (shown as \xHH) is known from its parent's path and its name, so that no path
  // is read whole on a deep tree.
  void ShowEntering(std::string_view name) {
    enteredControlBytes_ =
        (!frames_.empty() && frames_.back().pathControlBytes) || HasControlBytes(name);
    records_.ShowEntering(path_, enteredControlBytes_);
  }

  void PushFrame(int fd, std::uint64_t inode, Listing listing,
                 ListingPrefetcher::FamilyPtr children, bool listedAhead, DirectoryIndex index) {
    Frame& frame = frames_.emplace_back();
    frame.index = index;
    frame.pathLength = path_.size();
    frame.fd = fd;
    frame.inode = inode;
    frame.pathControlBytes = enteredControlBytes_;
    frame.listing = std::move(listing);
    if (frame.listing.SubdirectoryCount() > 0) ++framesWithMore_;
    if (prefetcher_ && path_.size() < ListingPrefetcher::kMaxPathLength)
      frame.children =
          listedAhead ? std::move(children) : prefetcher_->AddChildren(path_, fd, frame.listing);
    if (fd >= 0) {
      ++openCount_;
      CloseOldDirectories(frames_.size() - 1, openWindow());
    }
  }

  // Enters (or denies, or leaves out) the subdirectory at listing index; false when the pump
  // answered Stop while the walk waited for its listing.
  bool EnterSubdirectory(size_t index) {
    const size_t parentIndex = frames_.size() - 1;
    Frame& parent = frames_[parentIndex];
    const ListingPrefetcher::NodePtr node = ListingPrefetcher::Child(parent.children, index);
    const Subdirectory& entry = parent.listing.SubdirectoryAt(index);
    const size_t parentLength = path_.size();
    const std::string_view name = parent.listing.Name(entry);
    const DirectoryIndex parentNumber = parent.index;
    path_.append(name).push_back('/');

    Listing listing;
    ListingPrefetcher::FamilyPtr children;
    OpenedDirectory opened;
    bool listedAhead = false;
    if (node) {
      std::function<bool()> keepWaiting;
      if (pumpWhileWaiting_ && pump_)
        keepWaiting = [this] { return pump_->PumpMessages() == PumpResult::GoOn; };
      const auto taken = prefetcher_->Take(node, listing, opened.inode, children, keepWaiting);
      if (taken == ListingPrefetcher::TakeResult::Stopped) return false;
      listedAhead = taken == ListingPrefetcher::TakeResult::Listed;
      if (listedAhead) opened.outcome = ReadOutcome::Read;
    }
    // A directory met before (a bind mount of one above or beside it, or one moved while the
    // walk went on) counts once, where the walk met it first.
    bool metBefore = listedAhead && !entered_.Add(opened.inode);
    if (!listedAhead) {
      opened = OpenSubdirectory(parentIndex, entry, node.get());
      if (node) ListingPrefetcher::DoneWithParent(*node);
      metBefore = opened.outcome == ReadOutcome::Read && !entered_.Add(opened.inode);
      if (opened.outcome == ReadOutcome::Read && !metBefore) {
        ReadOutcome outcome;
        if (!ListOwnDirectory(opened.fd, opened.bytes, listing, outcome)) {
          close(opened.fd);
          return false;
        }
        if (outcome != ReadOutcome::Read) {
          opened.error = errno;
          close(opened.fd);
          opened.fd = -1;
          opened.outcome = ReadOutcome::Unreadable;
        }
      }
    }
    bool mountPoint = opened.otherFileSystem;
    if (metBefore) {
      if (opened.fd >= 0) close(opened.fd);
      opened.outcome = ReadOutcome::LeftOut;
      mountPoint = true;
    }

    switch (opened.outcome) {
      case ReadOutcome::Read: {
        ShowEntering(name);
        // The listing goes to the frame; the name is kept by the report before that.
        const DirectoryIndex number = records_.Enter(parentNumber, name);
        PushFrame(opened.fd, opened.inode, std::move(listing), std::move(children), listedAhead,
                  number);
        return true;
      }
      case ReadOutcome::Unreadable:
        ShowEntering(name);
        records_.AddDenied(parentNumber, name);
        if (opened.error != EACCES && opened.error != EPERM) {
          ++totals_.failedDirectories;
          if (readErrors_) readErrors_->DirectoryUnreadable(path_, opened.error);
        }
        break;
      case ReadOutcome::LeftOut:  // gone since its parent was listed, or another file system
        if (mountPoint && files_) files_->MountPointLeftOut(parentNumber, name);
        break;
    }
    path_.resize(parentLength);
    return true;
  }

  // Opens the subdirectory at path_ named by entry of frames_[parentIndex]: relative to the
  // parent when it is open (in the walk's frame or kept for the read-ahead), else by path,
  // else (a path too long, or one that no longer leads to the directory listed) relative to
  // the parent opened again.
  OpenedDirectory OpenSubdirectory(size_t parentIndex, const Subdirectory& entry,
                                   const ListingPrefetcher::Node* node) {
    const char* name = frames_[parentIndex].listing.Name(entry).data();
    int parentFd = frames_[parentIndex].fd;
    if (parentFd < 0 && node) parentFd = ListingPrefetcher::ParentDescriptor(*node);
    if (parentFd >= 0) return Open(parentIndex, parentFd, name);
    if (path_.size() < ListingPrefetcher::kMaxPathLength) {
      OpenedDirectory opened =
          Open(parentIndex, AT_FDCWD, WithoutTrailingSlash(path_).c_str(), entry.inode);
      if (opened.outcome == ReadOutcome::Read) return opened;
    }
    const int error = ReopenDirectory(parentIndex, parentFd);
    if (parentFd < 0) {
      OpenedDirectory failed;  // left out where it can no longer be found
      if (error != 0) {
        failed.outcome = ReadOutcome::Unreadable;
        failed.error = error;
      }
      return failed;
    }
    return Open(parentIndex, parentFd, name);
  }

  // Opens name relative to dirFd as OpenDirectory does. Short of descriptors (something else
  // in the process holds them), the walk closes the directories it keeps open but does not
  // need (all but the root and frames_[keep]) and tries again, then waits a while for
  // descriptors to come back; a shortage that outlasts that fails the open, and every open
  // after it at once, until one succeeds again.
  OpenedDirectory Open(size_t keep, int dirFd, const char* name, std::uint64_t inode = 0) {
    for (int retries = 0;; ++retries) {
      OpenedDirectory opened = OpenDirectory(dirFd, name, device_, inode);
      if (opened.outcome != ReadOutcome::Unreadable || !IsDescriptorShortage(opened.error)) {
        shortagePersists_ = false;
        return opened;
      }
      if (CloseOldDirectories(keep, 0)) continue;
      if (shortagePersists_ || retries == kShortageRetries) {
        shortagePersists_ = true;
        return opened;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Makes frames_[index]'s directory open again, its descriptor in fd (-1 when it can no
  // longer be found where it was; then the errno that says why is returned). It is reached
  // from the nearest ancestor that is open or can be opened by path, one level at a time;
  // the levels on the way are closed again. As it holds two of them at a time, it first
  // gives up one of the walk's directories when it keeps as many as it may.
  int ReopenDirectory(size_t index, int& fd) {
    CloseOldDirectories(index, openWindow() - 1);
    size_t from = index;
    while (frames_[from].fd < 0 && frames_[from].pathLength >= ListingPrefetcher::kMaxPathLength)
      --from;  // the root frame stays open, so this stops
    fd = frames_[from].fd;
    const bool fromWasOpen = fd >= 0;
    int error = 0;
    if (!fromWasOpen) {
      const OpenedDirectory opened = Open(
          index, AT_FDCWD, WithoutTrailingSlash(path_.substr(0, frames_[from].pathLength)).c_str(),
          frames_[from].inode);
      fd = opened.fd;
      error = opened.error;
    }
    for (size_t k = from + 1; k <= index && fd >= 0; ++k) {
      const size_t start = frames_[k - 1].pathLength;
      const std::string name = path_.substr(start, frames_[k].pathLength - start - 1);
      const OpenedDirectory opened = Open(index, fd, name.c_str(), frames_[k].inode);
      if (k - 1 != from || !fromWasOpen) close(fd);
      fd = opened.fd;
      error = opened.error;
    }
    if (fd < 0 || (from == index && fromWasOpen)) return error;
    frames_[index].fd = fd;
    ++openCount_;
    lowestOpen_ = std::min(lowestOpen_, index);
    CloseOldDirectories(index, openWindow());
    return 0;
  }

  size_t openWindow() const { return descriptors_.walkWindow; }

  // Keeps at most most directories open, closing the outermost ones first (never the root's
  // and never frames_[keep]'s); true when it closed any.
  bool CloseOldDirectories(size_t keep, size_t most) {
    const size_t before = openCount_;
    for (size_t at = lowestOpen_; openCount_ > most && at < frames_.size(); ++at) {
      Frame& frame = frames_[at];
      if (at == 0 || at == keep || frame.fd < 0) continue;
      close(frame.fd);
      frame.fd = -1;
      --openCount_;
    }
    while (lowestOpen_ < frames_.size() && (lowestOpen_ == 0 || frames_[lowestOpen_].fd < 0))
      ++lowestOpen_;
    return openCount_ < before;
  }

  // The walk is about to leave the directory open as fd for its parent: a parent it closed on
  // the way down is opened again through fd's "..", where that is still the parent (the same
  // inode on the walk's device), when it has subdirectories still to enter, or when one of its
  // ancestors has and its path is too long to open by (so that it can open its own parent in
  // turn: under a low descriptor limit the walk may keep no directory open but the root and the
  // deepest). Otherwise the parent stays closed, to be found as OpenSubdirectory finds it.
  void ReopenParentFromBelow(int fd) {
    if (frames_.size() < 2) return;
    const size_t parentIndex = frames_.size() - 2;
    Frame& parent = frames_[parentIndex];
    const bool parentHasMore = parent.next < parent.listing.SubdirectoryCount();
    if (parent.fd >= 0 || framesWithMore_ == 0 ||
        (!parentHasMore && parent.pathLength < ListingPrefetcher::kMaxPathLength))
      return;
    const OpenedDirectory up = OpenParentDirectory(fd, device_, parent.inode);
    if (up.outcome != ReadOutcome::Read) return;
    parent.fd = up.fd;
    ++openCount_;
    lowestOpen_ = std::min(lowestOpen_, parentIndex);
  }

  void FinishDirectory() {
    Frame& frame = frames_.back();
    const std::uint64_t subtreeBytes =
        records_.SubtreeBytes(frame.ownBytes, frame.childBytes, path_);
    const std::uint64_t subtreeFiles = frame.ownFiles + frame.childFiles;
    DirectoryRecord record;
    record.index = frame.index;
    record.parent = frames_.size() > 1 ? frames_[frames_.size() - 2].index : kNoDirectory;
    record.name = frames_.size() > 1
                      ? std::string_view(path_).substr(
                            frames_[frames_.size() - 2].pathLength,
                            frame.pathLength - 1 - frames_[frames_.size() - 2].pathLength)
                      : std::string_view(path_);
    record.ownBytes = frame.ownBytes;
    record.ownFiles = frame.ownFiles;
    record.subtreeBytes = subtreeBytes;
    record.subtreeFiles = subtreeFiles;
    records_.Finish(record);
    records_.ShowFileCount();

    if (frame.fd >= 0) {
      ReopenParentFromBelow(frame.fd);
      close(frame.fd);
      --openCount_;
    }
    frames_.pop_back();
    lowestOpen_ = std::min(lowestOpen_, frames_.size());
    if (frames_.empty()) {
      totals_.bytes = subtreeBytes;
      totals_.files = subtreeFiles;
      return;
    }
    Frame& parent = frames_.back();
    AddSaturating(parent.childBytes, subtreeBytes);
    parent.childFiles += subtreeFiles;
    path_.resize(parent.pathLength);
  }

  MessagePump* const pump_;
  FileSink* const files_;
  ReadErrorSink* const readErrors_;
  const ExcludedNames* const excluded_;
  const bool pumpWhileWaiting_;
  const bool helpersGiveWay_;
  DescriptorShares descriptors_;  // helpers: the most there may be
  size_t startingHelpers_ = 0;
  bool shortagePersists_ = false;  // the last open found no descriptor, however long it waited

  dev_t device_ = 0;
  std::string path_;                  // the directory being walked, ending in '/'
  bool enteredControlBytes_ = false;  // the path last shown entering holds control bytes
  std::vector<Frame> frames_;
  EnteredDirectories entered_;
  size_t openCount_ = 0;
  size_t framesWithMore_ = 0;  // frames with subdirectories still to enter
  size_t lowestOpen_ = 0;      // no frame below this index but the root holds an open directory
  std::unique_ptr<ListingPrefetcher> prefetcher_;
  ScanTotals totals_;
  WalkRecords records_;

 public:
  const ScanTotals& Totals() const { return totals_; }
};

}  // namespace

unsigned DefaultScanThreads() {
  cpu_set_t allowed;
  const unsigned processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                                  ? static_cast<unsigned>(std::max(CPU_COUNT(&allowed), 1))
                                  : std::max(std::thread::hardware_concurrency(), 1u);
  // A few processors are kept busy by twice as many threads (the walk waits on its helpers,
  // and they on the kernel, now and then); one gains nothing from a second.
  return processors == 1 ? 1 : std::max(processors, std::min(2 * processors, kFewProcessorsBusy));
}

ScanTotals ScanDirectory(const std::string& path, ReportSink& report, const ScanOptions& options) {
  std::uint64_t directories = 0;
  try {
    Walk walk(report, options);
    try {
      return walk.Run(path);
    } catch (const std::bad_alloc&) {
      directories = walk.Totals().directories;
    }
  } catch (const std::bad_alloc&) {
  }
  ScanTotals totals;
  totals.stopped = totals.outOfMemory = true;
  totals.directories = directories;
  return totals;
}

}  // namespace mox
