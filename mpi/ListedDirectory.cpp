// A directory as a rank hands it on; see ListedDirectory.h.
#include "ListedDirectory.h"

namespace mox::mpi {

// Keeps each device in two forms, because linked files carry the KernelDevice form and kept files
// the one from stat; each is compared with its own kind.
DeviceTranslation::DeviceTranslation(dev_t ownDevice, std::uint64_t jobDevice)
    : own(static_cast<std::uint64_t>(ownDevice)),
      job(jobDevice),
      ownKernel(KernelDevice(ownDevice)),
      jobKernel(KernelDevice(static_cast<dev_t>(jobDevice))) {}

// Adds to the end of out, so calls in a row build one batch. The listing is used only when the
// outcome is Read and may be null otherwise.
void AppendDirectory(std::string& out, DirectoryId id, DirectoryOutcome outcome,
                     const Listing* listing, DirectoryId firstChild,
                     const DeviceTranslation& devices) {
  // The id, then the directory's bytes as one text, so a batch splits without reading them.
  thread_local std::string body;  // kept for the next directory
  body.clear();
  WireWriter write(body);
  write.Byte(static_cast<std::uint8_t>(outcome));
  if (outcome == DirectoryOutcome::Read) {
    const size_t subdirectories = listing->SubdirectoryCount();
    // Asked of group 0 once and taken to hold for every group, as the reader gets a single flag
    // for the directory.
    const bool masks = listing->GroupMasks(0) != nullptr;
    write.Number(subdirectories);
    write.Number(firstChild);
    write.Byte(masks ? 1 : 0);
    // There is one group more than subdirectories, and each group but the last is followed by a
    // name. Two subdirectories give group 0, name 0, group 1, name 1, group 2.
    for (size_t group = 0; group <= subdirectories; ++group) {
      const FileGroup& sums = listing->Group(group);
      write.Number(sums.files);
      write.Number(sums.bytes);
      if (masks)
        for (const std::uint64_t bytes : *listing->GroupMasks(group)) write.Number(bytes);
      const auto linked = listing->LinkedFiles(group);
      write.Number(linked.size());
      for (const LinkedFile& file : linked) {
        write.Number(file.inode);
        write.Number(file.bytes);
        // Only the device of this rank's root is translated. If that is 5 here and 9 for the job,
        // 5 is written as 9 and 7 stays 7.
        write.Number(file.device == devices.ownKernel ? devices.jobKernel : file.device);
        write.Byte(file.maskBits);
      }
      const KeptFiles* files = listing->Files();
      write.Number(files ? files->CountIn(group) : 0);
      if (files)
        files->ForEachIn(group, [&](const FileEntry& file, bool excluded) {
          write.Text(file.name);
          write.Number(file.apparentBytes);
          write.Number(file.allocatedBytes);
          write.Number(file.inode);
          write.Number(file.device == devices.own ? devices.job : file.device);
          write.Number(file.links);
          // Bit 0 is regular and bit 1 excluded, so a regular file that is excluded is written as
          // 3; File takes the bits apart again.
          write.Byte((file.regular ? 1 : 0) | (excluded ? 2 : 0));
        });
      if (group < subdirectories) write.Text(listing->Name(listing->SubdirectoryAt(group)));
    }
  }
  WireWriter batch(out);
  batch.Number(id);
  batch.Text(body);
}

// Reads only the header. The groups, files and names must then be taken in the order
// AppendDirectory wrote them, since the reader only moves forward.
DirectoryReader::DirectoryReader(std::string_view bytes) : reader_(bytes) {
  const std::uint8_t outcome = reader_.Byte();
  // Gone is the highest outcome accepted; a larger byte marks the directory as not valid.
  if (outcome > static_cast<std::uint8_t>(DirectoryOutcome::Gone)) valid_ = false;
  outcome_ = static_cast<DirectoryOutcome>(outcome);
  if (outcome_ != DirectoryOutcome::Read) return;
  subdirectories_ = static_cast<size_t>(reader_.Number());
  firstChild_ = reader_.Number();
  masks_ = reader_.Byte() != 0;
  // Each subdirectory takes at least a byte of its name's length.
  if (subdirectories_ > bytes.size()) valid_ = false;
}

// Leaves masks as they were when the directory was written without them.
void DirectoryReader::GroupSums(FileGroup& group, MaskSums& masks) {
  group.files = reader_.Number();
  group.bytes = reader_.Number();
  if (masks_)
    for (std::uint64_t& bytes : masks) bytes = reader_.Number();
}

LinkedFile DirectoryReader::Linked() {
  LinkedFile file;
  file.inode = reader_.Number();
  file.bytes = reader_.Number();
  file.device = static_cast<std::uint32_t>(reader_.Number());
  file.maskBits = reader_.Byte();
  return file;
}

FileEntry DirectoryReader::File(bool& excluded) {
  FileEntry file;
  file.name = reader_.Text();
  file.apparentBytes = reader_.Number();
  file.allocatedBytes = reader_.Number();
  file.inode = reader_.Number();
  file.device = reader_.Number();
  file.links = reader_.Number();
  const std::uint8_t kind = reader_.Byte();
  file.regular = (kind & 1) != 0;
  excluded = (kind & 2) != 0;
  return file;
}

}  // namespace mox::mpi
