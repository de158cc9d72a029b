// One rank's part in the job's walk, the same on every rank: it lists the directories it has
// (PendingDirectories), the one it added last first, with the engine's listing code, and sends
// what it listed in batches to rank 0 (ListedDirectory.h); rank 0 hands its own listings and
// the batches that come to its Collector (the walk's replay, Job.h).
//
// Threads: with one, the rank's thread lists between its messages; with more, that many
// threads list (a directory each at a time, from the same pending directories, under one
// lock) while the rank's thread only sees to the messages, which only it sends and receives.
//
// Work stealing: a rank with nothing to list asks a rank chosen at random for work; the one
// asked gives the older half of its pending directories, or answers that it has none (the
// asker then waits a little longer before it asks again, up to a few milliseconds).
//
// Termination, by the token of Dijkstra, Feijen and van Gasteren, on the ring of ranks 0, 1,
// ..., N - 1, 0: a rank that gives work turns black; a rank that is passive (nothing to list,
// no question of its own unanswered, nothing left to send) and holds the token passes it on,
// black if it or the token is, and turns white. Rank 0 starts a round with a white token when
// it is passive; when the token comes back white and rank 0 stayed white, no rank has work
// and none is on its way (work travels only as the answer to a question, and a rank waiting
// for its answer keeps the token), and rank 0 says Done. Rank 0 also says Done at once when
// its collector must stop (an export that cannot be written, memory run out).
//
// The end, after Done: every rank drops what it still had, waits for the answer to its own
// question, answers every question with "none" and passes the token on to rank 0; each other
// rank tells rank 0 how many batches it sent (Finished), rank 0 receives them all; then every
// rank enters one barrier and keeps answering until all are in. So no message of a walk is
// left behind for the next one.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ListedDirectory.h"
#include "Messenger.h"
#include "PendingDirectories.h"
#include "scan/sinks/FileCounting.h"
#include "scan/sinks/ReportSink.h"
#include "scan/walk/ExcludedNames.h"

namespace mox::mpi {

// What rank 0 tells the others of a walk.
struct WalkSetup {
  std::string root;  // an absolute path, ending in '/'
  std::uint64_t rootInode = 0;
  unsigned threads = 0;          // threads that list, on each rank; 0: the node's cores shared out
  std::uint64_t rootDevice = 0;  // as rank 0 sees it
  MaskTexts masks;
  FileCounting counting;
  std::vector<std::string> excluded;  // patterns of names left out (ExcludedNames.h)
  bool keepFiles = false;             // the walk hands over every file (an export)
};

// Why a rank cannot go on.
enum class RankFault : std::uint8_t { OutOfMemory, DamagedMessage };

class RankWalk {
 public:
  // Rank 0's: hears of every directory listed, by itself or another rank.
  class Collector {
   public:
    virtual ~Collector() = default;
    // Directories, one after the other as AppendDirectory writes them.
    virtual void Listed(std::string_view batch) = 0;
    virtual void Fault(int rank, RankFault fault) = 0;
    // The walk must end now.
    virtual bool MustStop() = 0;
  };

  // nextId numbers the subdirectories this rank finds; threads list them (at least one);
  // collector is rank 0's (null elsewhere).
  RankWalk(Messenger& messenger, PendingDirectories& pending, const WalkSetup& setup,
           const DeviceTranslation& devices, DirectoryId nextId, unsigned threads,
           Collector* collector);

  ~RankWalk();
  RankWalk(const RankWalk&) = delete;
  RankWalk& operator=(const RankWalk&) = delete;

  // Walks until the walk is over on every rank.
  void Run();

 private:
  using Clock = std::chrono::steady_clock;

  bool Poll();
  void Handle(Message& message);
  void ListNext(std::unique_lock<std::mutex>& lock);
  void Lister();
  bool HasRoom() const { return batch_.size() < kBatchBytes; }
  void HandOverOwn();
  void SendBatch();
  void AskForWork();
  void PassToken();
  bool Passive();
  void SaySoon(RankFault fault);
  void EndWalk();
  void DropWork();
  void Drain();
  void Idle();

  Messenger& messenger_;
  PendingDirectories& pending_;
  const MaskMatcher masks_;
  const FileCounting counting_;
  const ExcludedNames excluded_;
  const bool keepFiles_;
  const DeviceTranslation devices_;
  Collector* const collector_;
  const int rank_;
  const int size_;
  DirectoryId nextId_;

  static constexpr size_t kBatchBytes = 64 * 1024;

  bool walking_ = true;
  bool faulted_ = false;  // this rank cannot go on: it takes and gives no work

  // Shared with the listing threads, under mutex_ (pending_ too, and nextId_).
  std::mutex mutex_;
  std::condition_variable work_;  // for the listing threads: work, room, or the end
  std::condition_variable wake_;  // for the rank's thread, while it is idle: listings
  std::vector<std::thread> listers_;
  bool listing_ = true;  // listings are wanted (until the walk ends)
  bool stopListers_ = false;
  size_t busy_ = 0;  // directories being listed now
  bool listerOutOfMemory_ = false;
  std::string batch_;  // listed, not sent yet (rank 0: not handed to the collector yet)
  Clock::time_point batchStarted_;
  std::uint64_t batchesSent_ = 0;

  std::mt19937 random_;
  bool asking_ = false;  // a question for work is unanswered
  Clock::time_point nextQuestion_;
  std::chrono::microseconds patience_;

  bool black_ = false;
  bool holdingToken_ = false;
  bool tokenBlack_ = false;
  bool tokenCameBack_ = false;  // rank 0: the token it holds went round

  // The end.
  int finishedRanks_ = 0;  // rank 0: how many said Finished
  std::uint64_t batchesReceived_ = 0, batchesToReceive_ = 0;
  bool finishedSent_ = false;
  bool inBarrier_ = false;
  MPI_Request barrier_ = MPI_REQUEST_NULL;
  bool over_ = false;
  std::chrono::microseconds idleSleep_;
};

}  // namespace mox::mpi
