// One rank's messages; see Messenger.h.
#include "Messenger.h"

#include <algorithm>

namespace mox::mpi {
namespace {

// The bytes of one MPI message at most; each carries one byte more, which says whether
// another piece of the same message follows.
constexpr size_t kPieceBytes = size_t{1} << 30;
constexpr char kLastPiece = 0;
constexpr char kMorePieces = 1;

}  // namespace

Messenger::Messenger(MPI_Comm comm) : comm_(comm) {
  MPI_Comm_rank(comm_, &rank_);
  MPI_Comm_size(comm_, &size_);
}

// Blocks until each send still listed completes, because MPI may read its bytes until then and the
// list is about to free them.
Messenger::~Messenger() {
  for (Outgoing& send : outgoing_) MPI_Wait(&send.request, MPI_STATUS_IGNORE);
}

void Messenger::Send(int to, Tag tag, std::string bytes) {
  // With 2.5 GiB, three pieces go out (1, 1 and 0.5 GiB), ending in 1, 1 and 0; empty bytes still
  // make one message, of the closing byte alone.
  for (size_t at = 0;;) {
    const size_t length = std::min(kPieceBytes, bytes.size() - at);
    const bool last = at + length == bytes.size();
    Outgoing& send = outgoing_.emplace_back();
    send.tag = tag;
    if (at == 0 && last) {
      send.bytes = std::move(bytes);
    } else {
      send.bytes.assign(bytes, at, length);
    }
    send.bytes.push_back(last ? kLastPiece : kMorePieces);
    // The length is at most 2^30 + 1, so it fits an int.
    MPI_Isend(send.bytes.data(), static_cast<int>(send.bytes.size()), MPI_BYTE, to,
              static_cast<int>(tag), comm_, &send.request);
    if (last) return;
    at += length;
  }
}

bool Messenger::Receive(Message& message) {
  for (;;) {
    int waiting = 0;
    MPI_Status status;
    MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, comm_, &waiting, &status);
    if (!waiting) return false;
    int count = 0;
    MPI_Get_count(&status, MPI_BYTE, &count);
    std::string bytes(static_cast<size_t>(count), '\0');
    // Naming the probed source and tag makes this take the message whose size was just measured.
    MPI_Recv(bytes.data(), count, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, comm_,
             MPI_STATUS_IGNORE);
    const char piece = bytes.empty() ? kLastPiece : bytes.back();
    if (!bytes.empty()) bytes.pop_back();
    const auto part = parts_.find(status.MPI_SOURCE);
    if (piece == kMorePieces) {
      // The source alone is key enough, since Send posts all pieces of one message before the
      // next. They stay here across calls if the rest has not come.
      parts_[status.MPI_SOURCE].append(bytes);
      continue;
    }
    if (part != parts_.end()) {
      bytes = std::move(part->second.append(bytes));
      parts_.erase(part);
    }
    message.source = status.MPI_SOURCE;
    message.tag = static_cast<Tag>(status.MPI_TAG);
    message.bytes = std::move(bytes);
    return true;
  }
}

// Finished sends are dropped, and their bytes freed, only here and in the destructor. Completion
// means the buffer is free again, not that the receiver has the message.
bool Messenger::Delivered(const Tag* tag) {
  bool all = true;
  for (auto send = outgoing_.begin(); send != outgoing_.end();) {
    int done = 0;
    MPI_Test(&send->request, &done, MPI_STATUS_IGNORE);
    if (done) {
      send = outgoing_.erase(send);
      continue;
    }
    if (!tag || send->tag == *tag) all = false;
    ++send;
  }
  return all;
}

}  // namespace mox::mpi
