// The directory walk, kept on an explicit stack of frames; see DirectoryScanner.h.
//
// Each frame holds one directory's listing, its position in it and its sums. Only the last
// few frames keep their directory open (the walk opens each subdirectory relative to its
// parent); a deeper frame that needs its directory again reopens it by path, or, when the
// path is too long for that, relative to the nearest open ancestor. So neither the depth of
// the tree nor the descriptor limit of the process bounds the walk.
#include "DirectoryScanner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_set>
#include <vector>

#include "DirectoryListing.h"
#include "DisplayMode.h"
#include "ListingPrefetcher.h"

namespace mox {
namespace {

struct Frame {
  size_t pathLength = 0;  // this directory's path is the walk's path up to here
  int fd = -1;            // open directory, or -1 once closed to save descriptors
  std::uint64_t inode = 0;
  Listing listing;
  std::uint32_t next = 0;  // next listing entry to handle
  std::uint64_t ownBytes = 0, ownFiles = 0;
  std::uint64_t childBytes = 0, childFiles = 0;  // subtree totals of the walked subdirectories
  // With helper threads: the read-ahead nodes of the subdirectories, one per directory entry
  // in listing order (none when the path is too long for helpers).
  std::vector<ListingPrefetcher::NodePtr> children;
  size_t nextChild = 0;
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
        fields_(report.Fields()),
        mode_(fields_.displayMode),
        masks_(fields_.masks),
        progress_(options.progress),
        pump_(options.pump),
        pumpWhileWaiting_(options.pumpWhileWaiting) {
    const size_t budget = DescriptorBudget();
    openWindow_ = std::clamp<size_t>(budget / 4, 4, 64);
    unsigned threads = options.threads == 0 ? DefaultScanThreads() : options.threads;
    helperThreads_ = std::min<size_t>(threads - 1, budget / 4);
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
    if (fd < 0 || fstat(fd, &st) != 0 ||
        ReadListing(fd, st.st_dev, masks_, listing) != ReadOutcome::Read) {
      totals_.rootError = errno != 0 ? errno : EIO;
      if (fd >= 0) close(fd);
      AddDeniedLine();
      return totals_;
    }
    device_ = st.st_dev;
    if (helperThreads_ > 0)
      prefetcher_ = std::make_unique<ListingPrefetcher>(static_cast<unsigned>(helperThreads_),
                                                        device_, masks_);
    PushFrame(fd, static_cast<std::uint64_t>(st.st_ino), std::move(listing), {}, false);

    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (top.next == top.listing.entries.size()) {
        FinishDirectory();
        continue;
      }
      if (pump_ && pump_->PumpMessages() == PumpResult::Stop) {
        totals_.stopped = true;
        break;
      }
      const std::uint32_t index = top.next++;
      const ListingEntry& entry = top.listing.entries[index];
      if (entry.isDirectory) {
        if (!EnterSubdirectory(index)) {
          totals_.stopped = true;
          break;
        }
        continue;
      }
      ++top.ownFiles;
      top.ownBytes += entry.size;
      ++fields_.fileCount;
      for (int k = 0; entry.maskBits >> k; ++k)
        if (entry.maskBits & (1u << k)) fields_.maskBytes[static_cast<size_t>(k)] += entry.size;
    }
    return totals_;
  }

 private:
  void SetPane(int pane, std::string_view text) {
    if (progress_) progress_->SetPaneText(pane, text);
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

  void AddLine(ReportLine line) {
    fields_.shownFileCount = fields_.fileCount;
    if (IsUnsortedMode(mode_))
      report_.InsertLineAtTop(std::move(line));
    else
      report_.AppendLine(std::move(line));
  }

  void AddDeniedLine() {
    ++totals_.deniedDirectories;
    AddLine(BuildDeniedLine(mode_, path_));
  }

  void PushFrame(int fd, std::uint64_t inode, Listing listing,
                 std::vector<ListingPrefetcher::NodePtr> children, bool listedAhead) {
    Frame& frame = frames_.emplace_back();
    frame.pathLength = path_.size();
    frame.fd = fd;
    frame.inode = inode;
    frame.listing = std::move(listing);
    if (prefetcher_ && path_.size() < ListingPrefetcher::kMaxPathLength)
      frame.children =
          listedAhead ? std::move(children) : prefetcher_->AddChildren(path_, frame.listing);
    ancestors_.insert(inode);
    if (fd >= 0) {
      ++openCount_;
      CloseOldDirectories(frames_.size() - 1);
    }
  }

  // Enters (or denies, or leaves out) the subdirectory at listing index; false when the pump
  // answered Stop while the walk waited for its listing.
  bool EnterSubdirectory(std::uint32_t index) {
    const size_t parentIndex = frames_.size() - 1;
    Frame& parent = frames_[parentIndex];
    ListingPrefetcher::NodePtr node;
    if (parent.nextChild < parent.children.size())
      node = std::move(parent.children[parent.nextChild++]);
    const ListingEntry& entry = parent.listing.entries[index];
    if (ancestors_.count(entry.inode)) return true;  // a bind mount of one above: not again
    const size_t parentLength = path_.size();
    path_.append(parent.listing.Name(entry)).push_back('/');
    ShowEntering();

    Listing listing;
    std::vector<ListingPrefetcher::NodePtr> children;
    int fd = -1;
    ReadOutcome outcome = ReadOutcome::Read;
    bool listedAhead = false;
    if (node) {
      std::function<bool()> keepWaiting;
      if (pumpWhileWaiting_ && pump_)
        keepWaiting = [this] { return pump_->PumpMessages() == PumpResult::GoOn; };
      const auto taken = prefetcher_->Take(*node, listing, children, keepWaiting);
      if (taken == ListingPrefetcher::TakeResult::Stopped) return false;
      listedAhead = taken == ListingPrefetcher::TakeResult::Listed;
    }
    if (!listedAhead) outcome = ReadSubdirectory(parentIndex, entry, fd, listing);
    const std::uint64_t inode = entry.inode;

    switch (outcome) {
      case ReadOutcome::Read:
        PushFrame(fd, inode, std::move(listing), std::move(children), listedAhead);
        return true;
      case ReadOutcome::Unreadable:
        AddDeniedLine();
        break;
      case ReadOutcome::Vanished:  // gone since its parent was listed: left out
        break;
    }
    path_.resize(parentLength);
    return true;
  }

  // Opens and lists the subdirectory at path_ named by entry of frames_[parentIndex]. On
  // success fd is the open subdirectory.
  ReadOutcome ReadSubdirectory(size_t parentIndex, const ListingEntry& entry, int& fd,
                               Listing& listing) {
    const std::string name(frames_[parentIndex].listing.Name(entry));
    int dirFd;
    if (frames_[parentIndex].fd >= 0) {
      dirFd = OpenDirectoryAt(frames_[parentIndex].fd, name.c_str());
    } else if (path_.size() < ListingPrefetcher::kMaxPathLength) {
      dirFd = OpenDirectoryAt(AT_FDCWD, WithoutTrailingSlash(path_).c_str());
    } else {
      const int parentFd = ReopenDirectory(parentIndex);
      if (parentFd < 0) return ReadOutcome::Unreadable;
      dirFd = OpenDirectoryAt(parentFd, name.c_str());
    }
    if (dirFd < 0) return ClassifyOpenError(errno);
    ReadOutcome outcome = ReadOutcome::Vanished;  // another directory in its place
    if (IsDirectory(dirFd, device_, entry.inode))
      outcome = ReadListing(dirFd, device_, masks_, listing);
    if (outcome != ReadOutcome::Read) {
      close(dirFd);
      return outcome;
    }
    fd = dirFd;
    return outcome;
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
      fd = OpenDirectoryAt(AT_FDCWD,
                           WithoutTrailingSlash(path_.substr(0, frames_[from].pathLength)).c_str());
      if (fd >= 0 && !IsDirectory(fd, device_, frames_[from].inode)) {
        close(fd);
        fd = -1;
      }
    }
    for (size_t k = from + 1; k <= index && fd >= 0; ++k) {
      const size_t start = frames_[k - 1].pathLength;
      const std::string name = path_.substr(start, frames_[k].pathLength - start - 1);
      int next = OpenDirectoryAt(fd, name.c_str());
      if (next >= 0 && !IsDirectory(next, device_, frames_[k].inode)) {
        close(next);
        next = -1;
      }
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
    const std::uint64_t subtreeBytes = frame.ownBytes + frame.childBytes;
    const std::uint64_t subtreeFiles = frame.ownFiles + frame.childFiles;
    ReportLine line;
    if (frame.ownBytes == subtreeBytes) {
      line = BuildDirectoryLine(mode_, path_, frame.ownBytes, frame.ownFiles);
    } else if (UsesCompactLayout(mode_)) {
      line = BuildLongCompactLine(path_, frame.ownBytes, subtreeBytes, frame.ownFiles);
    } else {
      report_.AppendLine(BuildSubtreeLine(mode_, path_, subtreeBytes, subtreeFiles));
      line = BuildDirectoryLine(mode_, path_, frame.ownBytes, frame.ownFiles);
    }
    AddLine(std::move(line));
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
    parent.childBytes += subtreeBytes;
    parent.childFiles += subtreeFiles;
    path_.resize(parent.pathLength);
  }

  ReportSink& report_;
  ReportFields& fields_;
  const int mode_;
  const MaskMatcher masks_;
  ProgressSink* const progress_;
  MessagePump* const pump_;
  const bool pumpWhileWaiting_;
  size_t openWindow_ = 16;
  size_t helperThreads_ = 0;

  dev_t device_ = 0;
  std::string path_;  // the directory being walked, ending in '/'
  std::vector<Frame> frames_;
  std::unordered_set<std::uint64_t> ancestors_;
  size_t openCount_ = 0;
  size_t lowestOpen_ = 0;  // no frame below this index holds an open directory
  std::unique_ptr<ListingPrefetcher> prefetcher_;
  ScanTotals totals_;
};

}  // namespace

unsigned DefaultScanThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
}

ScanTotals ScanDirectory(const std::string& path, ReportSink& report, const ScanOptions& options) {
  Walk walk(report, options);
  return walk.Run(path);
}

}  // namespace mox
