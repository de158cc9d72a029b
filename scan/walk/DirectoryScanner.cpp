// The directory walk, kept on an explicit stack of frames; see DirectoryScanner.h.
//
// Each frame holds one directory's listing, its position in it and its sums. Only the last
// few frames keep their directory open (the walk opens each subdirectory relative to its
// parent); a deeper frame that needs its directory again reopens it by path, or, when the
// path is too long for that, relative to the nearest open ancestor. How many stay open, and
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
#include <charconv>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "scan/model/TextHelpers.h"
#include "scan/sinks/CountedFiles.h"
#include "scan/walk/DescriptorShares.h"
#include "scan/walk/DirectoryListing.h"
#include "scan/walk/EnteredDirectories.h"
#include "scan/walk/HelperThread.h"
#include "scan/walk/ListingPrefetcher.h"

namespace mox {
namespace {

struct Frame {
  DirectoryIndex index = 0;  // the directory's number for the report
  size_t pathLength = 0;     // this directory's path is the walk's path up to here
  int fd = -1;               // open directory, or -1 once closed to save descriptors
  std::uint64_t inode = 0;
  Listing listing;
  size_t next = 0;            // the next subdirectory to enter
  bool groupCounted = false;  // the files listed before it have been counted
  std::uint64_t ownBytes = 0, ownFiles = 0;
  std::uint64_t childBytes = 0, childFiles = 0;  // subtree totals of the walked subdirectories
  // With helper threads: the read-ahead nodes of the subdirectories (none when the path is
  // too long for helpers).
  ListingPrefetcher::FamilyPtr children;
};

// How often, a millisecond apart, the walk tries again to open a directory while the process
// is short of descriptors, before it takes the shortage for one that persists.
constexpr int kShortageRetries = 100;

// Listings that wait on a disk are read by up to this many threads (more than processors: a
// reader waiting on the disk takes none).
constexpr unsigned kMostReadersOfADisk = 64;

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
      : report_(report),
        fields_(report.Fields()),
        masks_(fields_.masks),
        counting_(fields_.counting),
        progress_(options.progress),
        pump_(options.pump),
        files_(options.files),
        readErrors_(options.readErrors),
        pumpWhileWaiting_(options.pumpWhileWaiting),
        helpersGiveWay_(options.helpersGiveWay) {
    // By default, as many threads as processors, and more while listings wait on the disk.
    const unsigned processors = DefaultScanThreads();
    const unsigned most =
        options.threads == 0 ? std::max(processors, kMostReadersOfADisk) : options.threads;
    descriptors_ = ShareDescriptors(FreeDescriptors(), 1 + HelpersWithinAddressSpace(most - 1));
    startingHelpers_ = options.threads == 0 ? std::min<size_t>(descriptors_.helpers, processors - 1)
                                            : descriptors_.helpers;
  }

  ~Walk() {
    prefetcher_.reset();
    for (Frame& frame : frames_)
      if (frame.fd >= 0) close(frame.fd);
  }

  ScanTotals Run(const std::string& root) {
    path_ = root;
    ShowEntering();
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
              device_, masks_, counting_, descriptors_.keptParents, helpersGiveWay_,
              files_ != nullptr, !pumpWhileWaiting_);
        } catch (const std::system_error&) {
          // No threads to be had: the walk reads every directory itself.
        }
      }
    }
    if (!opened || ReadListing(fd, masks_, counting_, listing, Parallel(), files_ != nullptr) !=
                       ReadOutcome::Read) {
      totals_.rootError = errno != 0 ? errno : EIO;
      if (fd >= 0) close(fd);
      AddDenied(kNoDirectory, root);
      return totals_;
    }
    if (files_) files_->WalkStarted(static_cast<std::uint64_t>(st.st_dev));
    entered_.Add(static_cast<std::uint64_t>(st.st_ino));
    PushFrame(fd, static_cast<std::uint64_t>(st.st_ino), std::move(listing), nullptr, false,
              Enter(kNoDirectory, root));

    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (!top.groupCounted) {
        if (!CountFiles(top)) {
          totals_.stopped = true;
          break;
        }
        top.groupCounted = true;
      }
      if (top.next == top.listing.SubdirectoryCount()) {
        FinishDirectory();
        continue;
      }
      if (pump_ && pump_->PumpMessages() == PumpResult::Stop) {
        totals_.stopped = true;
        break;
      }
      const size_t index = top.next++;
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
    frame.ownFiles += group.files;
    frame.ownBytes += group.bytes;
    fields_.fileCount += group.files;
    if (const MaskSums* sums = frame.listing.GroupMasks(frame.next))
      for (size_t k = 0; k < sums->size(); ++k) fields_.maskBytes[k] += (*sums)[k];
    for (const LinkedFile& file : linked) {
      if (!counted_.Add(file.device, file.inode)) continue;  // counted already
      ++frame.ownFiles;
      frame.ownBytes += file.bytes;
      ++fields_.fileCount;
      for (size_t k = 0; k < fields_.maskBytes.size(); ++k)
        if (file.maskBits & (1u << k)) fields_.maskBytes[k] += file.bytes;
    }
    if (files_ && frame.listing.Files())
      frame.listing.Files()->ForEachIn(
          frame.next, [&](const FileEntry& file) { files_->FileListed(frame.index, file); });
    return true;
  }

  // A path as the report writes it: a name's control bytes would break, or steer, whatever
  // shows the progress (a message-bar pane, a terminal line).
  void SetPane(int pane, std::string_view text) {
    if (!progress_) return;
    if (HasControlBytes(text))
      progress_->SetPaneText(pane, EscapeControlBytes(text));
    else
      progress_->SetPaneText(pane, text);
  }

  void ShowFileCount() {
    if (!progress_) return;
    char text[48] = "File Count : ";
    const auto end = std::to_chars(text + 13, text + sizeof text, fields_.fileCount).ptr;
    progress_->SetPaneText(2, std::string_view(text, static_cast<size_t>(end - text)));
  }

  void ShowEntering() {
    SetPane(1, path_);
    ShowFileCount();
  }

  // Hands the report a directory entered below parent; returns its number.
  DirectoryIndex Enter(DirectoryIndex parent, std::string_view name) {
    if (nextIndex_ == kNoDirectory) throw std::bad_alloc();  // more than any memory holds
    const DirectoryIndex index = nextIndex_++;
    report_.DirectoryEntered({index, parent, name});
    ++totals_.directories;
    return index;
  }

  void Finish(const DirectoryRecord& record) {
    fields_.shownFileCount = fields_.fileCount;
    report_.DirectoryFinished(record);
  }

  // A directory that could not be read: entered and finished at once, 0 bytes and 0 files.
  void AddDenied(DirectoryIndex parent, std::string_view name) {
    ++totals_.deniedDirectories;
    DirectoryRecord record;
    record.index = Enter(parent, name);
    record.parent = parent;
    record.name = name;
    record.denied = true;
    Finish(record);
  }

  void PushFrame(int fd, std::uint64_t inode, Listing listing,
                 ListingPrefetcher::FamilyPtr children, bool listedAhead, DirectoryIndex index) {
    Frame& frame = frames_.emplace_back();
    frame.index = index;
    frame.pathLength = path_.size();
    frame.fd = fd;
    frame.inode = inode;
    frame.listing = std::move(listing);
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
        if (ReadListing(opened.fd, masks_, counting_, listing, Parallel(), files_ != nullptr) !=
            ReadOutcome::Read) {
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
        ShowEntering();
        // The listing goes to the frame; the name is kept by the report before that.
        const DirectoryIndex number = Enter(parentNumber, name);
        PushFrame(opened.fd, opened.inode, std::move(listing), std::move(children), listedAhead,
                  number);
        return true;
      }
      case ReadOutcome::Unreadable:
        ShowEntering();
        AddDenied(parentNumber, name);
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

  void FinishDirectory() {
    Frame& frame = frames_.back();
    const std::uint64_t subtreeBytes = frame.ownBytes + frame.childBytes;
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
    Finish(record);
    ShowFileCount();

    if (frame.fd >= 0) {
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
    parent.childBytes += subtreeBytes;
    parent.childFiles += subtreeFiles;
    path_.resize(parent.pathLength);
  }

  ReportSink& report_;
  ReportFields& fields_;
  const MaskMatcher masks_;
  const FileCounting counting_;
  ProgressSink* const progress_;
  MessagePump* const pump_;
  FileSink* const files_;
  ReadErrorSink* const readErrors_;
  const bool pumpWhileWaiting_;
  const bool helpersGiveWay_;
  DescriptorShares descriptors_;  // helpers: the most there may be
  size_t startingHelpers_ = 0;
  bool shortagePersists_ = false;  // the last open found no descriptor, however long it waited

  dev_t device_ = 0;
  std::string path_;  // the directory being walked, ending in '/'
  std::vector<Frame> frames_;
  EnteredDirectories entered_;
  // The files with several names counted so far (kept only while hard links count once).
  CountedFiles counted_;
  size_t openCount_ = 0;
  size_t lowestOpen_ = 0;  // no frame below this index but the root holds an open directory
  std::unique_ptr<ListingPrefetcher> prefetcher_;
  DirectoryIndex nextIndex_ = 0;
  ScanTotals totals_;

 public:
  const ScanTotals& Totals() const { return totals_; }
};

}  // namespace

unsigned DefaultScanThreads() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    return static_cast<unsigned>(std::max(CPU_COUNT(&allowed), 1));
  return std::max(std::thread::hardware_concurrency(), 1u);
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
