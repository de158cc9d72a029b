// The directory walk, kept on an explicit stack of frames; see DirectoryScanner.h.
//
// Each frame holds one directory's listing, its position in it and its sums. Only the last
// few frames keep their directory open (the walk opens each subdirectory relative to its
// parent); a deeper frame that needs its directory again reopens it by path, or, when the
// path is too long for that, relative to the nearest open ancestor. So neither the depth of
// the tree nor the descriptor limit of the process bounds the walk.
#include "scan/walk/DirectoryScanner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "scan/model/TextHelpers.h"
#include "scan/sinks/ByteSums.h"
#include "scan/sinks/FileTally.h"
#include "scan/walk/DirectoryListing.h"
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

// Descriptors the walk and its helpers may hold, from the process's limit.
size_t DescriptorBudget() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
  return static_cast<size_t>(limit.rlim_cur);
}

std::string WithoutTrailingSlash(std::string_view path) {
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

class Walk {
 public:
  Walk(ReportSink& report, const ScanOptions& options)
      : report_(report),
        sums_(report.Sums()),
        tally_(options.masks, options.counting, sums_),
        progress_(options.progress),
        pump_(options.pump),
        files_(options.files),
        excluded_(options.excluded),
        pumpWhileWaiting_(options.pumpWhileWaiting),
        helpersGiveWay_(options.helpersGiveWay) {
    descriptorBudget_ = DescriptorBudget();
    openWindow_ = std::clamp<size_t>(descriptorBudget_ / 4, 4, 64);
    unsigned threads = options.threads == 0 ? DefaultScanThreads() : options.threads;
    helperThreads_ = std::min<size_t>(threads - 1, descriptorBudget_ / 4);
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
      if (helperThreads_ > 0) {
        try {
          prefetcher_ = std::make_unique<ListingPrefetcher>(
              static_cast<unsigned>(helperThreads_), device_, tally_.Masks(), tally_.Counting(),
              descriptorBudget_ / 4, helpersGiveWay_, files_ != nullptr, excluded_);
        } catch (const std::system_error&) {
          // No threads to be had: the walk reads every directory itself.
        }
      }
    }
    if (!opened || ReadListing(fd, tally_.Masks(), tally_.Counting(), listing, Parallel(),
                               files_ != nullptr, excluded_) != ReadOutcome::Read) {
      totals_.rootError = errno != 0 ? errno : EIO;
      if (fd >= 0) close(fd);
      AddDenied(kNoDirectory, root);
      return totals_;
    }
    if (files_) files_->WalkStarted(static_cast<std::uint64_t>(st.st_dev));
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
    OwnFigures own{frame.ownBytes, frame.ownFiles};
    tally_.CountSummed(group.files, group.bytes, frame.listing.GroupMasks(frame.next), own);
    for (const LinkedFile& file : linked)
      tally_.CountLinked(file.device, file.inode, file.bytes, file.maskBits, own);
    frame.ownBytes = own.bytes;
    frame.ownFiles = own.files;
    if (files_) {
      for (const ListedFile& file : frame.listing.Files(frame.next)) {
        if (file.excluded)
          files_->NameExcluded(frame.index, frame.listing.Name(file));
        else
          files_->FileListed(frame.index,
                             {frame.listing.Name(file), file.apparentBytes, file.allocatedBytes,
                              file.inode, file.device, file.links, file.regular});
      }
    }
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
    const auto end = std::to_chars(text + 13, text + sizeof text, sums_.fileCount).ptr;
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
    sums_.shownFileCount = sums_.fileCount;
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
    ancestors_.insert(inode);
    if (fd >= 0) {
      ++openCount_;
      CloseOldDirectories(frames_.size() - 1);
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
    if (!listedAhead) {
      opened = OpenSubdirectory(parentIndex, entry, node.get());
      if (node) ListingPrefetcher::DoneWithParent(*node);
      if (opened.outcome == ReadOutcome::Read && ancestors_.count(opened.inode) == 0) {
        if (ReadListing(opened.fd, tally_.Masks(), tally_.Counting(), listing, Parallel(),
                        files_ != nullptr, excluded_) != ReadOutcome::Read) {
          close(opened.fd);
          opened.fd = -1;
          opened.outcome = ReadOutcome::Unreadable;
        }
      }
    }
    // A bind mount of a directory above is not entered again.
    bool mountPoint = opened.otherFileSystem;
    if (opened.outcome == ReadOutcome::Read && ancestors_.count(opened.inode)) {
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
    if (parentFd >= 0) return OpenDirectory(parentFd, name, device_);
    if (path_.size() < ListingPrefetcher::kMaxPathLength) {
      OpenedDirectory opened =
          OpenDirectory(AT_FDCWD, WithoutTrailingSlash(path_).c_str(), device_, entry.inode);
      if (opened.outcome == ReadOutcome::Read) return opened;
    }
    parentFd = ReopenDirectory(parentIndex);
    if (parentFd < 0) return {ReadOutcome::Unreadable, -1, 0};
    return OpenDirectory(parentFd, name, device_);
  }

  // Makes frames_[index]'s directory open again and returns its descriptor (-1 when it can
  // no longer be found where it was). It is reached from the nearest ancestor that is open
  // or can be opened by path, one level at a time; the levels on the way are closed again.
  int ReopenDirectory(size_t index) {
    size_t from = index;
    while (frames_[from].fd < 0 && frames_[from].pathLength >= ListingPrefetcher::kMaxPathLength)
      --from;  // the root frame stays open, so this stops
    int fd = frames_[from].fd;
    const bool fromWasOpen = fd >= 0;
    if (!fromWasOpen) {
      fd = OpenDirectory(AT_FDCWD,
                         WithoutTrailingSlash(path_.substr(0, frames_[from].pathLength)).c_str(),
                         device_, frames_[from].inode)
               .fd;
    }
    for (size_t k = from + 1; k <= index && fd >= 0; ++k) {
      const size_t start = frames_[k - 1].pathLength;
      const std::string name = path_.substr(start, frames_[k].pathLength - start - 1);
      const int next = OpenDirectory(fd, name.c_str(), device_, frames_[k].inode).fd;
      if (k - 1 != from || !fromWasOpen) close(fd);
      fd = next;
    }
    if (fd < 0) return -1;
    if (from == index && fromWasOpen) return fd;
    frames_[index].fd = fd;
    ++openCount_;
    lowestOpen_ = std::min(lowestOpen_, index);
    CloseOldDirectories(index);
    return fd;
  }

  // Keeps at most openWindow_ directories open, closing the outermost ones first (never the
  // root's and never frames_[keep]'s).
  void CloseOldDirectories(size_t keep) {
    while (openCount_ > openWindow_ && lowestOpen_ < frames_.size()) {
      Frame& frame = frames_[lowestOpen_];
      if (lowestOpen_ != 0 && lowestOpen_ != keep && frame.fd >= 0) {
        close(frame.fd);
        frame.fd = -1;
        --openCount_;
      }
      ++lowestOpen_;
    }
  }

  void FinishDirectory() {
    Frame& frame = frames_.back();
    const std::uint64_t subtreeBytes = SaturatingSum(frame.ownBytes, frame.childBytes);
    if (subtreeBytes == kLargestSum && totals_.largestSumPassedIn.empty())
      totals_.largestSumPassedIn = path_;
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
    ancestors_.erase(frame.inode);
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

  ReportSink& report_;
  ReportSums& sums_;
  // What each file adds, and the files with several names counted so far.
  FileTally tally_;
  ProgressSink* const progress_;
  MessagePump* const pump_;
  FileSink* const files_;
  const ExcludedNames* const excluded_;
  const bool pumpWhileWaiting_;
  const bool helpersGiveWay_;
  size_t descriptorBudget_ = 256;
  size_t openWindow_ = 16;
  size_t helperThreads_ = 0;

  dev_t device_ = 0;
  std::string path_;  // the directory being walked, ending in '/'
  std::vector<Frame> frames_;
  std::unordered_set<std::uint64_t> ancestors_;
  size_t openCount_ = 0;
  size_t lowestOpen_ = 0;  // no frame below this index holds an open directory
  std::unique_ptr<ListingPrefetcher> prefetcher_;
  DirectoryIndex nextIndex_ = 0;
  ScanTotals totals_;

 public:
  const ScanTotals& Totals() const { return totals_; }
};

}  // namespace

unsigned DefaultScanThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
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
