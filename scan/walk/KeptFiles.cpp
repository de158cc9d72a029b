// Files kept one by one, packed; see KeptFiles.h.
#include "scan/walk/KeptFiles.h"

#include <cstring>

namespace mox {
namespace {

// The most a record takes: its flags, a name of at most 255 bytes with its length, and five
// numbers of at most ten bytes each. The first block holds one at least.
constexpr size_t kMostRecordBytes = 1 + 2 + 255 + 5 * 10;
static_assert(kMostRecordBytes <= 512);

// The last three bits tell the reader what follows the name: without kSeveralNames there is no
// link count (it reads as 1), without kOtherDevice the device is that of the file before, and with
// kExcluded the record ends at the name.
enum Flags : std::uint8_t { kRegular = 1, kSeveralNames = 2, kOtherDevice = 4, kExcluded = 8 };

// Seven bits to a byte, lowest first, the high bit set on every byte but the last: 300 becomes
// 0xAC 0x02.
void PutNumber(std::uint8_t*& at, std::uint64_t value) {
  while (value >= 0x80) {
    *at++ = static_cast<std::uint8_t>(value | 0x80);
    value >>= 7;
  }
  *at++ = static_cast<std::uint8_t>(value);
}

std::uint64_t TakeNumber(const std::uint8_t*& at) {
  std::uint64_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const std::uint8_t byte = *at++;
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return value;
  }
}

// A difference as a number that is small for small differences either way.
std::uint64_t Zigzag(std::uint64_t now, std::uint64_t before) {
  // The subtraction wraps modulo 2^64, so no pair of numbers overflows; the sign ends up in the
  // lowest bit. After inode 100, 101 gives 2 and 99 gives 1, each a single byte.
  const std::uint64_t difference = now - before;
  return (difference << 1) ^ (0 - (difference >> 63));
}

std::uint64_t Unzigzag(std::uint64_t value, std::uint64_t before) {
  return before + ((value >> 1) ^ (0 - (value & 1)));
}

}  // namespace

// Saves the inode and device the next record is measured against, so that a group can be read
// without decoding those before it.
void KeptFiles::StartGroup() {
  groups_.push_back({static_cast<std::uint32_t>(blocks_.size()), static_cast<std::uint32_t>(used_),
                     0, lastInode_, lastDevice_});
}

std::uint8_t* KeptFiles::Room() {
  // Asks for the largest record's room whatever the real size, as the writers check no bounds.
  // Reader::Next repeats this test to find the same block, so the two must change together: at 204
  // bytes used of 512 a record of 308 still fits, at 205 it goes to the next block.
  if (blocks_.empty() || used_ + kMostRecordBytes > BlockBytes(blocks_.size() - 1)) {
    const size_t bytes = BlockBytes(blocks_.size());
    blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(bytes));
    blockBytes_ += bytes;
    used_ = 0;
  }
  ++groups_.back().count;
  return blocks_.back().get() + used_;
}

// Leaves lastInode_ and lastDevice_ alone, just as the reader returns from an excluded name before
// touching its own.
void KeptFiles::AddExcluded(std::string_view name) {
  std::uint8_t* at = Room();
  std::uint8_t* const start = at - used_;
  *at++ = kExcluded;
  PutNumber(at, name.size());
  std::memcpy(at, name.data(), name.size());
  used_ = static_cast<size_t>(at + name.size() - start);
}

void KeptFiles::Add(const FileEntry& file) {
  std::uint8_t* at = Room();
  std::uint8_t* const start = at - used_;
  const std::uint8_t flags = (file.regular ? kRegular : 0) | (file.links > 1 ? kSeveralNames : 0) |
                             (file.device != lastDevice_ ? kOtherDevice : 0);
  *at++ = flags;
  PutNumber(at, file.name.size());
  std::memcpy(at, file.name.data(), file.name.size());
  at += file.name.size();
  PutNumber(at, file.apparentBytes);
  // Kept in units of 512 bytes, so only multiples of 512 come back exactly: 1536 is stored as 3.
  PutNumber(at, file.allocatedBytes / 512);
  PutNumber(at, Zigzag(file.inode, lastInode_));
  if (flags & kSeveralNames) PutNumber(at, file.links);
  if (flags & kOtherDevice) PutNumber(at, file.device);
  lastInode_ = file.inode;
  lastDevice_ = file.device;
  used_ = static_cast<size_t>(at - start);
}

FileEntry KeptFiles::Reader::Next(bool& excluded) {
  if (blocksBefore == 0 || offset + kMostRecordBytes > BlockBytes(blocksBefore - 1)) {
    ++blocksBefore;
    offset = 0;
  }
  const std::uint8_t* const start = files->blocks_[blocksBefore - 1].get();
  const std::uint8_t* at = start + offset;
  FileEntry file;
  const std::uint8_t flags = *at++;
  const auto length = static_cast<size_t>(TakeNumber(at));
  file.name = std::string_view(reinterpret_cast<const char*>(at), length);
  at += length;
  excluded = (flags & kExcluded) != 0;
  if (excluded) {
    offset = static_cast<std::uint32_t>(at - start);
    return file;
  }
  file.apparentBytes = TakeNumber(at);
  file.allocatedBytes = TakeNumber(at) * 512;
  // Decoding depends on the record before, so a group's records can only be read in order from its
  // first.
  inode = Unzigzag(TakeNumber(at), inode);
  file.inode = inode;
  file.links = (flags & kSeveralNames) ? TakeNumber(at) : 1;
  if (flags & kOtherDevice) device = TakeNumber(at);
  file.device = device;
  file.regular = (flags & kRegular) != 0;
  offset = static_cast<std::uint32_t>(at - start);
  return file;
}

}  // namespace mox
