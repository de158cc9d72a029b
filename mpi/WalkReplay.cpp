// The walk's order on rank 0; see WalkReplay.h. It follows the engine's walk
// (scan/walk/DirectoryScanner.cpp) call for call.
#include "WalkReplay.h"

#include <cerrno>
#include <new>

#include "scan/sinks/ByteSums.h"

namespace mox::mpi {

// records_ is built from totals_, so totals_ has to stay declared before it in the class.
WalkReplay::WalkReplay(const std::string& root, ReportSink& report, const ScanOptions& options)
    : pump_(options.pump), files_(options.files), path_(root), records_(report, options, totals_) {
  records_.ShowEntering(path_);
}

void WalkReplay::RootUnreadable(int error) {
  // An errno of 0 becomes EIO, so rootError is nonzero whenever the root could not be read.
  totals_.rootError = error != 0 ? error : EIO;
  records_.AddDenied(kNoDirectory, path_);
}

void WalkReplay::RootRead(std::uint64_t device, std::string bytes) {
  if (files_) files_->WalkStarted(device);
  const DirectoryIndex index = records_.Enter(kNoDirectory, path_);
  PushFrame(std::move(bytes), index);
}

void WalkReplay::Add(DirectoryId id, std::string_view bytes) {
  // The bytes are copied, so the caller's batch may go once this returns. A second listing with
  // the same id is ignored: emplace keeps the first.
  waiting_.emplace(id, bytes);
}

// A directory with n subdirectories has n + 1 groups of files: with two, groups are counted at
// next = 0, 1 and 2, and then it is finished. top is fetched anew each turn because entering or
// finishing a directory changes frames_.
WalkReplay::State WalkReplay::Advance() {
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    // Remembered in the frame, so that a call resumed after Waiting does not count the same group
    // twice.
    if (!top.groupCounted) {
      if (!CountGroup(top)) {
        totals_.stopped = true;
        return State::Stopped;
      }
      if (!top.reader.Ok()) return State::Damaged;
      top.groupCounted = true;
    }
    if (top.next == top.reader.SubdirectoryCount()) {
      FinishDirectory();
      continue;
    }
    bool stopped = false;
    if (!EnterNext(stopped)) {
      if (!stopped) return State::Waiting;
      totals_.stopped = true;
      return State::Stopped;
    }
  }
  return State::Finished;
}

// Counts the files listed before frame's next subdirectory (after its last one, once all are
// walked), as the walk does; false when the pump answered Stop.
bool WalkReplay::CountGroup(Frame& frame) {
  if (pump_ && pump_->PumpMessages() == PumpResult::Stop) return false;
  DirectoryReader& reader = frame.reader;
  FileGroup group;
  MaskSums masks{};
  reader.GroupSums(group, masks);
  linked_.clear();
  for (size_t i = reader.LinkedCount(); i > 0 && reader.Ok(); --i)
    linked_.push_back(reader.Linked());
  records_.CountGroup(group, reader.HasMasks() ? &masks : nullptr, linked_, frame.ownFiles,
                      frame.ownBytes);
  // Entries are read even without a file sink, because the subdirectory's name is read after them.
  for (size_t i = reader.FileCount(); i > 0 && reader.Ok(); --i) {
    bool excluded = false;
    const FileEntry file = reader.File(excluded);
    if (!files_) continue;
    if (excluded)
      files_->NameExcluded(frame.index, file.name);
    else
      files_->FileListed(frame.index, file);
  }
  if (frame.next < reader.SubdirectoryCount()) frame.nextName = reader.SubdirectoryName();
  return true;
}

bool WalkReplay::EnterNext(bool& stopped) {
  Frame& parent = frames_.back();
  // A directory's children have consecutive ids: with first child 40 and next = 2, this looks for
  // 42. When it is missing nothing has changed yet, so a later Advance can try again.
  const auto found = waiting_.find(parent.reader.FirstChild() + parent.next);
  if (found == waiting_.end()) return false;
  if (pump_ && pump_->PumpMessages() == PumpResult::Stop) {
    stopped = true;
    return false;
  }
  std::string bytes = std::move(found->second);
  waiting_.erase(found);
  const std::string_view name = parent.nextName;  // in the parent's bytes, which stay put
  // Copied because PushFrame may move the frames, after which parent must not be used.
  const DirectoryIndex parentNumber = parent.index;
  ++parent.next;
  parent.groupCounted = false;
  const size_t parentLength = path_.size();
  path_.append(name).push_back('/');

  switch (DirectoryReader(bytes).Outcome()) {
    case DirectoryOutcome::Read: {
      records_.ShowEntering(path_);
      const DirectoryIndex number = records_.Enter(parentNumber, name);
      // path_ keeps the longer path while the child is walked; FinishDirectory cuts it back.
      // Outcomes that push no frame have it cut below.
      PushFrame(std::move(bytes), number);
      return true;
    }
    case DirectoryOutcome::Unreadable:
      records_.ShowEntering(path_);
      records_.AddDenied(parentNumber, name);
      break;
    case DirectoryOutcome::MountPoint:
      if (files_) files_->MountPointLeftOut(parentNumber, name);
      break;
    case DirectoryOutcome::Gone:
      break;
  }
  path_.resize(parentLength);
  return true;
}

void WalkReplay::PushFrame(std::string bytes, DirectoryIndex index) {
  frames_.emplace_back(index, path_.size(), std::make_unique<std::string>(std::move(bytes)));
}

void WalkReplay::FinishDirectory() {
  Frame& frame = frames_.back();
  const std::uint64_t subtreeBytes = records_.SubtreeBytes(frame.ownBytes, frame.childBytes, path_);
  const std::uint64_t subtreeFiles = frame.ownFiles + frame.childFiles;
  DirectoryRecord record;
  record.index = frame.index;
  if (frames_.size() > 1) {
    const Frame& parent = frames_[frames_.size() - 2];
    record.parent = parent.index;
    // Both lengths count the closing slash: for parent "/a/" (3) and "/a/bc/" (6), this takes 6 -
    // 1 - 3 = 2 characters from position 3, "bc". The view reads path_, so path_ is shortened only
    // after the record is handed over.
    record.name =
        std::string_view(path_).substr(parent.pathLength, frame.pathLength - 1 - parent.pathLength);
  } else {
    record.name = path_;
  }
  record.ownBytes = frame.ownBytes;
  record.ownFiles = frame.ownFiles;
  record.subtreeBytes = subtreeBytes;
  record.subtreeFiles = subtreeFiles;
  records_.Finish(record);
  records_.ShowFileCount();

  // frame is gone from here on; the sums its parent needs were taken into locals above.
  frames_.pop_back();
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

}  // namespace mox::mpi
