// One rank's part in the walk; see RankWalk.h.
#include "RankWalk.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <thread>

namespace mox::mpi {
namespace {

using namespace std::chrono_literals;

// A batch goes to rank 0 once it holds this much, or once its first directory has waited
// this long (so rank 0's walk is not held up by a rank that lists slowly), or once the rank
// has nothing left to list. One batch is filled while the one before is on its way.
constexpr size_t kBatchBytes = 64 * 1024;
constexpr auto kBatchAge = 20ms;
// How long an idle rank waits before it asks again after "none", at first and at most.
constexpr std::chrono::microseconds kFirstPatience = 50us;
constexpr std::chrono::microseconds kMostPatience = 5ms;
// How long a rank that found nothing to do sleeps before it looks again, at first and at most.
constexpr std::chrono::microseconds kShortestIdle = 20us;
constexpr std::chrono::microseconds kLongestIdle = 1ms;

const std::string kWhite = "w";
const std::string kBlack = "b";

// Closes a directory listed unless it has been handed on.
struct OpenDirectoryGuard {
  int& fd;
  ~OpenDirectoryGuard() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

RankWalk::RankWalk(Messenger& messenger, PendingDirectories& pending, const WalkSetup& setup,
                   const DeviceTranslation& devices, DirectoryId nextId, Collector* collector)
    : messenger_(messenger),
      pending_(pending),
      masks_(setup.masks),
      counting_(setup.counting),
      keepFiles_(setup.keepFiles),
      devices_(devices),
      collector_(collector),
      rank_(messenger.Rank()),
      size_(messenger.Size()),
      nextId_(nextId),
      random_(static_cast<std::mt19937::result_type>(rank_) * 7919u + 1u),
      patience_(kFirstPatience),
      holdingToken_(rank_ == 0),
      idleSleep_(kShortestIdle) {}

void RankWalk::Run() {
  while (!over_) {
    bool busy = false;
    try {
      busy = Poll();
      if (walking_) {
        if (collector_ && collector_->MustStop()) {
          EndWalk();
          continue;
        }
        if (batch_.size() >= kBatchBytes ||
            (!batch_.empty() && (pending_.Empty() || Clock::now() - batchStarted_ > kBatchAge)))
          SendBatch();
        if (!pending_.Empty()) {
          if (batch_.size() < kBatchBytes) {
            ListNext();
            continue;
          }
        } else if (size_ == 1) {
          EndWalk();  // rank 0 alone: its work is all there is
          continue;
        } else {
          AskForWork();
          PassToken();
        }
      } else {
        Drain();
      }
    } catch (const std::bad_alloc&) {
      DropWork();
      SaySoon(RankFault::OutOfMemory);
    }
    if (busy) {
      idleSleep_ = kShortestIdle;
    } else if (!over_) {
      Idle();
    }
  }
}

bool RankWalk::Poll() {
  bool any = false;
  Message message;
  while (!over_ && messenger_.Receive(message)) {
    any = true;
    Handle(message);
  }
  return any;
}

void RankWalk::Handle(Message& message) {
  switch (message.tag) {
    case Tag::Steal: {
      std::string given;
      if (walking_ && !faulted_ && pending_.GiveHalf(given) > 0) black_ = true;
      messenger_.Send(message.source, Tag::Give, std::move(given));
      break;
    }
    case Tag::Give:
      asking_ = false;
      if (walking_ && !message.bytes.empty()) {
        if (!pending_.Take(message.bytes)) SaySoon(RankFault::DamagedMessage);
        patience_ = kFirstPatience;
      } else {
        nextQuestion_ = Clock::now() + patience_;
        patience_ = std::min(patience_ * 2, kMostPatience);
      }
      break;
    case Tag::Token:
      holdingToken_ = true;
      tokenBlack_ = message.bytes == kBlack;
      tokenCameBack_ = rank_ == 0;
      if (!walking_) PassToken();  // after Done it goes straight back to rank 0
      break;
    case Tag::Batch:
      ++batchesReceived_;
      if (collector_) collector_->Listed(message.bytes);
      break;
    case Tag::Done:
      walking_ = false;
      DropWork();
      PassToken();
      break;
    case Tag::Finished:
      ++finishedRanks_;
      batchesToReceive_ += WireReader(message.bytes).Number();
      break;
    case Tag::Fault:
      if (collector_ && message.bytes.size() == 1)
        collector_->Fault(message.source, static_cast<RankFault>(message.bytes[0]));
      break;
    default:
      SaySoon(RankFault::DamagedMessage);
  }
}

void RankWalk::ListNext() {
  PendingDirectories::Opened opened = pending_.Next();
  OpenDirectoryGuard guard{opened.fd};
  std::string& out = collector_ ? own_ : batch_;
  if (out.empty()) batchStarted_ = Clock::now();
  if (opened.outcome != DirectoryOutcome::Read) {
    AppendDirectory(out, opened.id, opened.outcome);
  } else {
    Listing listing;
    if (ReadListing(opened.fd, masks_, counting_, listing, nullptr, keepFiles_) !=
        ReadOutcome::Read) {
      AppendDirectory(out, opened.id, DirectoryOutcome::Unreadable);
    } else {
      const DirectoryId firstChild = nextId_;
      nextId_ += listing.SubdirectoryCount();
      AppendDirectory(out, opened.id, DirectoryOutcome::Read, &listing, firstChild, devices_);
      pending_.AddChildren(opened, listing, firstChild);
    }
  }
  if (collector_) {
    collector_->Listed(own_);
    own_.clear();
  }
}

void RankWalk::SendBatch() {
  if (batch_.empty() || !messenger_.Delivered(Tag::Batch)) return;
  messenger_.Send(0, Tag::Batch, std::move(batch_));
  batch_.clear();
  ++batchesSent_;
}

void RankWalk::AskForWork() {
  if (asking_ || faulted_ || Clock::now() < nextQuestion_) return;
  int victim = std::uniform_int_distribution<int>(0, size_ - 2)(random_);
  if (victim >= rank_) ++victim;
  messenger_.Send(victim, Tag::Steal);
  asking_ = true;
}

bool RankWalk::Passive() const {
  return pending_.Empty() && !asking_ && batch_.empty();
}

void RankWalk::PassToken() {
  if (!holdingToken_ || size_ == 1) return;
  if (rank_ == 0) {
    if (!walking_ || !Passive()) return;  // after Done rank 0 keeps it
    if (tokenCameBack_ && !tokenBlack_ && !black_) {
      EndWalk();
      return;
    }
    black_ = tokenBlack_ = tokenCameBack_ = holdingToken_ = false;
    messenger_.Send(1, Tag::Token, kWhite);
    return;
  }
  if (walking_ && !Passive()) return;
  const bool black = walking_ && (tokenBlack_ || black_);
  black_ = holdingToken_ = false;
  messenger_.Send((rank_ + 1) % size_, Tag::Token, black ? kBlack : kWhite);
}

void RankWalk::SaySoon(RankFault fault) {
  faulted_ = true;
  if (collector_)
    collector_->Fault(rank_, fault);
  else
    messenger_.Send(0, Tag::Fault, std::string(1, static_cast<char>(fault)));
}

void RankWalk::EndWalk() {
  walking_ = false;
  DropWork();
  for (int rank = 1; rank < size_; ++rank) messenger_.Send(rank, Tag::Done);
}

void RankWalk::DropWork() {
  pending_.Clear();
  batch_.clear();
  batch_.shrink_to_fit();
}

void RankWalk::Drain() {
  if (inBarrier_) {
    int done = 0;
    MPI_Test(&barrier_, &done, MPI_STATUS_IGNORE);
    over_ = done != 0;
    return;
  }
  if (asking_ || !messenger_.Delivered()) return;
  if (rank_ == 0) {
    if (finishedRanks_ < size_ - 1 || batchesReceived_ < batchesToReceive_ || !holdingToken_)
      return;
  } else if (!finishedSent_) {
    std::string count;
    WireWriter(count).Number(batchesSent_);
    messenger_.Send(0, Tag::Finished, std::move(count));
    finishedSent_ = true;
    return;
  }
  MPI_Ibarrier(messenger_.Communicator(), &barrier_);
  inBarrier_ = true;
}

void RankWalk::Idle() {
  std::this_thread::sleep_for(idleSleep_);
  idleSleep_ = std::min(idleSleep_ * 2, kLongestIdle);
}

}  // namespace mox::mpi
