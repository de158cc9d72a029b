// The walk's order on rank 0; see WalkReplay.h. It follows the engine's walk
// (scan/walk/DirectoryScanner.cpp) call for call.
#include "WalkReplay.h"

#include <cerrno>
#include <charconv>
#include <new>

#include "scan/model/TextHelpers.h"
#include "scan/sinks/ByteSums.h"

namespace mox::mpi {

WalkReplay::WalkReplay(const std::string& root, ReportSink& report, const ScanOptions& options)
    : report_(report),
      sums_(report.Sums()),
      progress_(options.progress),
      pump_(options.pump),
      files_(options.files),
      path_(root) {
  ShowEntering();
}

void WalkReplay::RootUnreadable(int error) {
  totals_.rootError = error != 0 ? error : EIO;
  AddDenied(kNoDirectory, path_);
}

void WalkReplay::RootRead(std::uint64_t device, std::string bytes) {
  if (files_) files_->WalkStarted(device);
  const DirectoryIndex index = Enter(kNoDirectory, path_);
  PushFrame(std::move(bytes), index);
}

void WalkReplay::Add(DirectoryId id, std::string_view bytes) {
  waiting_.emplace(id, bytes);
}

WalkReplay::State WalkReplay::Advance() {
  while (!frames_.empty()) {
    Frame& top = frames_.back();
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
  frame.ownFiles += group.files;
  AddSaturating(frame.ownBytes, group.bytes);
  sums_.fileCount += group.files;
  if (reader.HasMasks())
    for (size_t k = 0; k < masks.size(); ++k) AddSaturating(sums_.maskBytes[k], masks[k]);
  for (size_t i = reader.LinkedCount(); i > 0 && reader.Ok(); --i) {
    const LinkedFile file = reader.Linked();
    if (!counted_.Add(file.device, file.inode)) continue;  // counted already
    ++frame.ownFiles;
    AddSaturating(frame.ownBytes, file.bytes);
    ++sums_.fileCount;
    for (size_t k = 0; k < sums_.maskBytes.size(); ++k)
      if (file.maskBits & (1u << k)) AddSaturating(sums_.maskBytes[k], file.bytes);
  }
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
  const auto found = waiting_.find(parent.reader.FirstChild() + parent.next);
  if (found == waiting_.end()) return false;
  if (pump_ && pump_->PumpMessages() == PumpResult::Stop) {
    stopped = true;
    return false;
  }
  std::string bytes = std::move(found->second);
  waiting_.erase(found);
  const std::string_view name = parent.nextName;  // in the parent's bytes, which stay put
  const DirectoryIndex parentNumber = parent.index;
  ++parent.next;
  parent.groupCounted = false;
  const size_t parentLength = path_.size();
  path_.append(name).push_back('/');

  switch (DirectoryReader(bytes).Outcome()) {
    case DirectoryOutcome::Read: {
      ShowEntering();
      const DirectoryIndex number = Enter(parentNumber, name);
      PushFrame(std::move(bytes), number);
      return true;
    }
    case DirectoryOutcome::Unreadable:
      ShowEntering();
      AddDenied(parentNumber, name);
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
  const std::uint64_t subtreeBytes = SaturatingSum(frame.ownBytes, frame.childBytes);
  if (subtreeBytes == kLargestSum && totals_.largestSumPassedIn.empty())
    totals_.largestSumPassedIn = path_;
  const std::uint64_t subtreeFiles = frame.ownFiles + frame.childFiles;
  DirectoryRecord record;
  record.index = frame.index;
  if (frames_.size() > 1) {
    const Frame& parent = frames_[frames_.size() - 2];
    record.parent = parent.index;
    record.name =
        std::string_view(path_).substr(parent.pathLength, frame.pathLength - 1 - parent.pathLength);
  } else {
    record.name = path_;
  }
  record.ownBytes = frame.ownBytes;
  record.ownFiles = frame.ownFiles;
  record.subtreeBytes = subtreeBytes;
  record.subtreeFiles = subtreeFiles;
  Finish(record);
  ShowFileCount();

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

DirectoryIndex WalkReplay::Enter(DirectoryIndex parent, std::string_view name) {
  if (nextIndex_ == kNoDirectory) throw std::bad_alloc();  // more than any memory holds
  const DirectoryIndex index = nextIndex_++;
  report_.DirectoryEntered({index, parent, name});
  ++totals_.directories;
  return index;
}

void WalkReplay::Finish(const DirectoryRecord& record) {
  sums_.shownFileCount = sums_.fileCount;
  report_.DirectoryFinished(record);
}

void WalkReplay::AddDenied(DirectoryIndex parent, std::string_view name) {
  ++totals_.deniedDirectories;
  DirectoryRecord record;
  record.index = Enter(parent, name);
  record.parent = parent;
  record.name = name;
  record.denied = true;
  Finish(record);
}

void WalkReplay::SetPane(int pane, std::string_view text) {
  if (!progress_) return;
  if (HasControlBytes(text))
    progress_->SetPaneText(pane, EscapeControlBytes(text));
  else
    progress_->SetPaneText(pane, text);
}

void WalkReplay::ShowFileCount() {
  if (!progress_) return;
  char text[48] = "File Count : ";
  const auto end = std::to_chars(text + 13, text + sizeof text, sums_.fileCount).ptr;
  progress_->SetPaneText(2, std::string_view(text, static_cast<size_t>(end - text)));
}

void WalkReplay::ShowEntering() {
  SetPane(1, path_);
  ShowFileCount();
}

}  // namespace mox::mpi
