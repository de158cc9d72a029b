// What a walk hands its consumers; see WalkRecords.h.
#include "scan/walk/WalkRecords.h"

#include <charconv>
#include <new>

#include "scan/model/TextHelpers.h"
#include "scan/sinks/ByteSums.h"

namespace mox {

DirectoryIndex WalkRecords::Enter(DirectoryIndex parent, std::string_view name) {
  // The check comes before the report call and the totals, so a walk out of numbers throws with
  // neither changed, and kNoDirectory is never handed out as an index.
  if (nextIndex_ == kNoDirectory) throw std::bad_alloc();  // more than any memory holds
  const DirectoryIndex index = nextIndex_++;
  report_.DirectoryEntered({index, parent, name});
  ++totals_.directories;
  return index;
}

void WalkRecords::Finish(const DirectoryRecord& record) {
  // Set before the call, so the report already finds the current count in its sums while it
  // handles the record.
  sums_.shownFileCount = sums_.fileCount;
  report_.DirectoryFinished(record);
}

void WalkRecords::AddDenied(DirectoryIndex parent, std::string_view name) {
  ++totals_.deniedDirectories;
  DirectoryRecord record;
  // Enter also adds to totals_.directories, so a denied directory counts in both totals.
  record.index = Enter(parent, name);
  record.parent = parent;
  record.name = name;
  record.denied = true;
  Finish(record);
}

void WalkRecords::CountGroup(const FileGroup& group, const MaskSums* masks,
                             std::span<const LinkedFile> linked, std::uint64_t& ownFiles,
                             std::uint64_t& ownBytes) {
  // Starts from the caller's figures, so a directory's groups can be counted over several calls.
  OwnFigures own{ownBytes, ownFiles};
  tally_.CountSummed(group.files, group.bytes, masks, own);
  for (const LinkedFile& file : linked)
    tally_.CountLinked(file.device, file.inode, file.bytes, file.maskBits, own);
  ownFiles = own.files;
  ownBytes = own.bytes;
}

std::uint64_t WalkRecords::SubtreeBytes(std::uint64_t ownBytes, std::uint64_t childBytes,
                                        std::string_view path) {
  const std::uint64_t bytes = SaturatingSum(ownBytes, childBytes);
  // Reaching the limit exactly counts too; the empty check keeps the first path when parents
  // finished later reach it as well.
  if (bytes == kLargestSum && totals_.largestSumPassedIn.empty()) totals_.largestSumPassedIn = path;
  return bytes;
}

void WalkRecords::ShowFileCount() {
  if (!progress_) return;
  char text[48] = "File Count : ";
  // The label takes 13 characters and to_chars adds no terminator, so the length comes from its
  // end pointer: a count of 42 gives 15.
  const auto end = std::to_chars(text + 13, text + sizeof text, sums_.fileCount).ptr;
  progress_->SetPaneText(2, std::string_view(text, static_cast<size_t>(end - text)));
}

void WalkRecords::ShowEntering(std::string_view path) {
  // Without a progress sink the path isn't scanned at all.
  ShowEntering(path, progress_ != nullptr && HasControlBytes(path));
}

// A path as the report writes it: a name's control bytes would break, or steer, whatever
// shows the progress (a message-bar pane, a terminal line).
void WalkRecords::ShowEntering(std::string_view path, bool controlBytes) {
  if (progress_) {
    if (controlBytes)
      progress_->SetPaneText(1, EscapeControlBytes(path));
    else
      progress_->SetPaneText(1, path);
  }
  ShowFileCount();
}

}  // namespace mox
