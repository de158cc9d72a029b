// One rank's part in the walk; see RankWalk.h.
#include "RankWalk.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

namespace mox::mpi {
namespace {

using namespace std::chrono_literals;

// A batch goes to rank 0 once it holds this much, or once its first directory has waited
// this long (so rank 0's walk is not held up by a rank that lists slowly), or once the rank
// has nothing left to list. One batch is filled while the one before is on its way.
constexpr auto kBatchAge = 20ms;
// How long an idle rank waits before it asks again after "none", at first and at most.
constexpr std::chrono::microseconds kFirstPatience = 50us;
constexpr std::chrono::microseconds kMostPatience = 5ms;
// How long a rank that found nothing to do sleeps before it looks again, at first and at most.
constexpr std::chrono::microseconds kShortestIdle = 20us;
constexpr std::chrono::microseconds kLongestIdle = 1ms;

const std::string kWhite = "w";
const std::string kBlack = "b";

// Lets go of a lock for a while, and takes it again however the while ends.
class Unlocked {
 public:
  explicit Unlocked(std::unique_lock<std::mutex>& lock) : lock_(lock) { lock_.unlock(); }
  ~Unlocked() { lock_.lock(); }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  std::unique_lock<std::mutex>& lock_;
};

}  // namespace

RankWalk::RankWalk(Messenger& messenger, PendingDirectories& pending, const WalkSetup& setup,
                   const DeviceTranslation& devices, DirectoryId nextId, unsigned threads,
                   Collector* collector)
    : messenger_(messenger),
      pending_(pending),
      masks_(setup.masks),
      counting_(setup.counting),
      excluded_(setup.excluded),
      keepFiles_(setup.keepFiles),
      devices_(devices),
      collector_(collector),
      rank_(messenger.Rank()),
      size_(messenger.Size()),
      nextId_(nextId),
      random_(static_cast<std::mt19937::result_type>(rank_) * 7919u + 1u),
      patience_(kFirstPatience),
      holdingToken_(rank_ == 0),
      idleSleep_(kShortestIdle) {
  try {
    for (unsigned i = 0; threads > 1 && i < threads; ++i)
      listers_.emplace_back([this] { Lister(); });
  } catch (const std::system_error&) {
    // No more threads to be had: those there are list (or, with none, this one).
  }
}

RankWalk::~RankWalk() {
  {
    std::lock_guard lock(mutex_);
    stopListers_ = true;
  }
  work_.notify_all();
  for (std::thread& lister : listers_) lister.join();
}

void RankWalk::Run() {
  while (!over_) {
    bool busy = false;
    try {
      busy = Poll();
      if (walking_) {
        HandOverOwn();
        if (collector_ && collector_->MustStop()) {
          EndWalk();
          continue;
        }
        std::unique_lock lock(mutex_);
        if (listerOutOfMemory_) {
          listerOutOfMemory_ = false;
          lock.unlock();
          DropWork();
          SaySoon(RankFault::OutOfMemory);
          continue;
        }
        // Rank 0's batch is listings it has yet to hand its collector.
        const bool nothingLeft = pending_.Empty() && busy_ == 0 && (!collector_ || batch_.empty());
        if (!collector_ &&
            (!HasRoom() ||
             (!batch_.empty() && (nothingLeft || Clock::now() - batchStarted_ > kBatchAge))))
          SendBatch();
        if (!nothingLeft) {
          if (listers_.empty() && !pending_.Empty() && HasRoom()) {
            ListNext(lock);
            continue;
          }
        } else if (size_ == 1) {
          lock.unlock();
          EndWalk();  // rank 0 alone: its work is all there is
          continue;
        } else {
          lock.unlock();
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
      if (walking_ && !faulted_) {
        std::lock_guard lock(mutex_);
        if (pending_.GiveHalf(given) > 0) black_ = true;
      }
      messenger_.Send(message.source, Tag::Give, std::move(given));
      break;
    }
    case Tag::Give:
      asking_ = false;
      if (walking_ && !message.bytes.empty()) {
        bool taken;
        {
          std::lock_guard lock(mutex_);
          taken = pending_.Take(message.bytes);
        }
        work_.notify_all();
        if (!taken) SaySoon(RankFault::DamagedMessage);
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

// Lists the pending directory added last; lock is held on entry and on return.
void RankWalk::ListNext(std::unique_lock<std::mutex>& lock) {
  PendingDirectories::Claimed claimed;
  if (!pending_.Claim(claimed, !listers_.empty(), busy_ == 0)) return;
  ++busy_;
  struct Done {
    size_t& busy;
    ~Done() { --busy; }
  } done{busy_};
  {
    Unlocked unlocked(lock);
    pending_.Open(claimed);
  }
  pending_.Settle(claimed);
  thread_local std::string listed;  // kept for the next directory
  listed.clear();
  if (claimed.outcome != DirectoryOutcome::Read) {
    AppendDirectory(listed, claimed.id, claimed.outcome);
    pending_.Finish(claimed, nullptr, 0);
  } else {
    Listing listing;
    bool read;
    {
      Unlocked unlocked(lock);
      read = ReadListing(claimed.fd, masks_, counting_, listing, nullptr, keepFiles_,
                         excluded_.Empty() ? nullptr : &excluded_) == ReadOutcome::Read;
    }
    if (!read) {
      AppendDirectory(listed, claimed.id, DirectoryOutcome::Unreadable);
      pending_.Finish(claimed, nullptr, 0);
    } else {
      const DirectoryId firstChild = nextId_;
      nextId_ += listing.SubdirectoryCount();
      {
        Unlocked unlocked(lock);
        AppendDirectory(listed, claimed.id, DirectoryOutcome::Read, &listing, firstChild, devices_);
      }
      pending_.Finish(claimed, &listing, firstChild);
      // As many listing threads as there are new directories (the rest sleep on).
      for (size_t i = 0; i < listing.SubdirectoryCount() && i < listers_.size(); ++i)
        work_.notify_one();
    }
  }
  if (!listing_) return;  // the walk is over: what was listed is not wanted
  if (batch_.empty()) batchStarted_ = Clock::now();
  batch_.append(listed);
  // The rank's thread has something to do: a batch to send (or, on rank 0, to replay), or
  // no work left here.
  if (!listers_.empty() && (batch_.size() >= kBatchBytes / 4 || (pending_.Empty() && busy_ == 1)))
    wake_.notify_one();
}

// A listing thread: lists while there is work and room in the batch.
void RankWalk::Lister() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] {
      return stopListers_ || (listing_ && HasRoom() && pending_.CanClaim(busy_ == 0));
    });
    if (stopListers_) return;
    try {
      ListNext(lock);
    } catch (const std::bad_alloc&) {
      listerOutOfMemory_ = true;
    }
    // One that waited may go on now (it may be alone, or a parent opened).
    if (!pending_.Empty()) work_.notify_one();
  }
}

// Rank 0: hands the collector what its threads listed.
void RankWalk::HandOverOwn() {
  if (!collector_) return;
  std::string listed;
  {
    std::lock_guard lock(mutex_);
    if (batch_.empty()) return;
    listed.swap(batch_);
  }
  work_.notify_all();
  collector_->Listed(listed);
}

// Under mutex_.
void RankWalk::SendBatch() {
  if (batch_.empty() || !messenger_.Delivered(Tag::Batch)) return;
  messenger_.Send(0, Tag::Batch, std::move(batch_));
  batch_.clear();
  ++batchesSent_;
  work_.notify_all();
}

void RankWalk::AskForWork() {
  if (asking_ || faulted_ || Clock::now() < nextQuestion_) return;
  int victim = std::uniform_int_distribution<int>(0, size_ - 2)(random_);
  if (victim >= rank_) ++victim;
  messenger_.Send(victim, Tag::Steal);
  asking_ = true;
}

bool RankWalk::Passive() {
  std::lock_guard lock(mutex_);
  return pending_.Empty() && busy_ == 0 && !asking_ && batch_.empty();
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
  std::lock_guard lock(mutex_);
  listing_ = walking_;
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
  {
    std::lock_guard lock(mutex_);
    if (busy_ > 0) return;
  }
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
  if (listers_.empty()) {
    std::this_thread::sleep_for(idleSleep_);
  } else {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, idleSleep_);
  }
  idleSleep_ = std::min(idleSleep_ * 2, kLongestIdle);
}

}  // namespace mox::mpi
