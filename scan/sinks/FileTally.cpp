// The one rule of what a file adds to a report; see FileTally.h.
#include "scan/sinks/FileTally.h"

namespace mox {

FileTally::FileTally(ReportFields& fields)
    : fields_(fields), masks_(fields.masks), counting_(fields.counting) {}

bool FileTally::Count(const FileEntry& file, OwnFigures& own) {
  if (counting_.ByIdentity(file.links) && !FirstName(file.device, file.inode)) return false;
  Add(own, counting_.BytesOf(file.apparentBytes, file.allocatedBytes), masks_.Match(file.name));
  return true;
}

void FileTally::CountSummed(std::uint64_t files, std::uint64_t bytes, const MaskSums* maskSums,
                            OwnFigures& own) {
  AddTo(own.files, files);
  AddSummed(own.bytes, bytes);
  AddTo(fields_.fileCount, files);
  if (maskSums)
    for (size_t k = 0; k < maskSums->size(); ++k) AddSummed(fields_.maskBytes[k], (*maskSums)[k]);
}

bool FileTally::CountLinked(std::uint64_t device, std::uint64_t inode, std::uint64_t bytes,
                            std::uint8_t maskBits, OwnFigures& own) {
  if (!FirstName(device, inode)) return false;
  Add(own, bytes, maskBits);
  return true;
}

void FileTally::Add(OwnFigures& own, std::uint64_t bytes, std::uint8_t maskBits) {
  AddTo(own.files, 1);
  AddTo(own.bytes, bytes);
  AddTo(fields_.fileCount, 1);
  for (size_t k = 0; maskBits >> k; ++k)
    if (maskBits & (1u << k)) AddTo(fields_.maskBytes[k], bytes);
}

bool FileTally::FirstName(std::uint64_t device, std::uint64_t inode) {
  if (devices_.empty() || device != lastDevice_) {
    lastDevice_ = device;
    lastDeviceNumber_ =
        devices_.try_emplace(device, static_cast<std::uint32_t>(devices_.size())).first->second;
  }
  return counted_.Add(lastDeviceNumber_, inode);
}

}  // namespace mox
