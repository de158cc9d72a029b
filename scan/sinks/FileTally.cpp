// The one rule of what a file adds to a report; see FileTally.h.
#include "scan/sinks/FileTally.h"

namespace mox {

// Single files, linked files and summed groups all end up in the directory's own figures and the
// shared report sums. Files known by identity must first pass FirstName, and a refused one changes
// no sum.
FileTally::FileTally(const MaskTexts& masks, const FileCounting& counting, ReportSums& sums)
    : sums_(sums), masks_(masks), counting_(counting) {}

bool FileTally::Count(const FileEntry& file, OwnFigures& own) {
  // A file with one name skips the set, which keeps it small.
  if (counting_.ByIdentity(file.links) && !FirstName(file.device, file.inode)) return false;
  Add(own, counting_.BytesOf(file.apparentBytes, file.allocatedBytes), masks_.Match(file.name));
  return true;
}

void FileTally::CountSummed(std::uint64_t files, std::uint64_t bytes, const MaskSums* maskSums,
                            OwnFigures& own) {
  own.files += files;
  AddSaturating(own.bytes, bytes);
  sums_.fileCount += files;
  if (maskSums)
    for (size_t k = 0; k < maskSums->size(); ++k) AddSaturating(sums_.maskBytes[k], (*maskSums)[k]);
}

bool FileTally::CountLinked(std::uint64_t device, std::uint64_t inode, std::uint64_t bytes,
                            std::uint8_t maskBits, OwnFigures& own) {
  if (!FirstName(device, inode)) return false;
  Add(own, bytes, maskBits);
  return true;
}

void FileTally::Add(OwnFigures& own, std::uint64_t bytes, std::uint8_t maskBits) {
  ++own.files;
  AddSaturating(own.bytes, bytes);
  ++sums_.fileCount;
  // Stops after the highest set bit: 0b101 adds to sums 0 and 2.
  for (size_t k = 0; maskBits >> k; ++k)
    if (maskBits & (1u << k)) AddSaturating(sums_.maskBytes[k], bytes);
}

bool FileTally::FirstName(std::uint64_t device, std::uint64_t inode) {
  // Without the empty test, a first device 0 would match the initial lastDevice_ unregistered, and
  // the next device would share its number 0.
  if (devices_.empty() || device != lastDevice_) {
    lastDevice_ = device;
    // A known device keeps its number.
    lastDeviceNumber_ =
        devices_.try_emplace(device, static_cast<std::uint32_t>(devices_.size())).first->second;
  }
  return counted_.Add(lastDeviceNumber_, inode);
}

}  // namespace mox
