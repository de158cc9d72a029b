// Reads directory listings ahead of the walk on helper threads.
//
// The walk stays the only owner of sums, lines and progress, and alone decides which name of
// a file with several names counts it (a listing only carries such files to it); helpers
// only turn directories into listings. The subdirectories of every listed directory get a Family of
// nodes as soon as it is listed; helpers take nodes from a shared stack (so each helper goes
// depth-first, close to the walk's own order), list them, and put their subdirectories' nodes on
// the stack in turn. The walk asks each node for its listing when it enters that directory: a
// listed node hands it over, a node being listed is waited for, and a node nobody has started is
// claimed by the walk, which then lists the directory itself. So the walk never depends on a
// helper and the results are those of a walk without helpers.
//
// A family keeps its parent directory open until each of its subdirectories has been opened
// relative to it (so opening costs no walk along the path), within a budget of descriptors;
// past it, subdirectories are opened by path and checked against the inode their parent's
// listing named. Directories whose paths are too long to open by path are left to the walk,
// which opens them relative to their parents.
//
// A directory of many entries is stat'ed in pieces: whoever reads it puts the pieces where
// the helpers take them before any node, and works on them too, so no directory takes one
// thread the time of thousands of stats while the walk waits for it.
//
// Listings read ahead and not yet used are capped (by the memory they take), so memory stays
// bounded on any tree; past the cap the helpers wait and the walk catches up. Only the
// directories the walk will enter next (the unread subdirectories of those along its path,
// and one it waits for) are still read past the cap, up to twice it: listings read far ahead,
// large on a tree of hard-link snapshots, where every name is carried to the walk, must not
// leave the walk to read its next directories alone while the helpers wait. A helper that
// runs out of work sleeps until a node or a piece is pushed for it, and is woken only then,
// one helper each.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "scan/walk/DirectoryListing.h"
#include "scan/walk/HelperThread.h"

namespace mox {

class ListingPrefetcher {
 public:
  struct Node;
  struct Family;
  using NodePtr = std::shared_ptr<Node>;
  using FamilyPtr = std::shared_ptr<Family>;

  // Listings are read with masks and counting (and keepFiles), as the walk reads its own. Up
  // to descriptors directories are kept open for their subdirectories. With giveWay the
  // helpers run at a lower priority than the thread that makes the prefetcher. With
  // walkReads the walk reads the directories no helper has started itself (rather than wait
  // for one with its pump running): then a single helper leaves it the first subdirectory of
  // every directory, which it enters first, so that they read side by side instead of the walk
  // waiting on a helper at every step (more helpers take every directory, and the walk reads
  // what they have not reached).
  // It starts helperThreads helpers, and while their listings wait on the disk (they read
  // blocks from it), more, up to mostHelpers.
  ListingPrefetcher(unsigned helperThreads, unsigned mostHelpers, dev_t device,
                    const MaskMatcher& masks, const FileCounting& counting, size_t descriptors,
                    bool giveWay = false, bool keepFiles = false,
                    const ExcludedNames* excluded = nullptr, bool walkReads = true);
  ~ListingPrefetcher();
  ListingPrefetcher(const ListingPrefetcher&) = delete;
  ListingPrefetcher& operator=(const ListingPrefetcher&) = delete;

  // Makes the family of the subdirectories of a directory the walk listed itself (open as fd,
  // which stays the walk's) and hands its nodes to the helpers; null without subdirectories.
  // directoryPath ends in '/' and is shorter than kMaxPathLength.
  FamilyPtr AddChildren(const std::string& directoryPath, int fd, const Listing& listing);

  // The node of the subdirectory at index in listing order, or null when the walk is to read
  // it itself (its path is too long for the helpers).
  static NodePtr Child(const FamilyPtr& family, size_t index);

  enum class TakeResult {
    Listed,  // listing, inode and children hold the directory's listing and its subdirectories
    ReadIt,  // the walk is to list the directory itself (a helper found it changed or gone)
    Stopped  // keepWaiting answered false while the walk waited
  };
  // The listing of node's directory, its own inode and the family of its subdirectories. A
  // node being read is waited for. A node no helper has started is left to the walk when
  // keepWaiting is empty; otherwise it goes to the top of the stack and is waited for too,
  // with keepWaiting called every few milliseconds meanwhile (so a desktop program stays live
  // while a helper reads a huge directory), and left to the walk only if no helper starts it
  // within a short while.
  TakeResult Take(const NodePtr& node, Listing& listing, std::uint64_t& inode, FamilyPtr& children,
                  const std::function<bool()>& keepWaiting);

  // For a node Take left to the walk: its parent directory, open, or -1; and, once the walk
  // has opened (or failed to open) the node's directory, DoneWithParent lets the parent close
  // when no other subdirectory needs it.
  static int ParentDescriptor(const Node& node);
  static void DoneWithParent(const Node& node);

  // Shares work out among the caller and the helpers (for the walk's own reads too).
  const ParallelFor& Parallel() const { return parallel_; }

  // Has a helper run work (before any node, as a piece of work) while the caller waits,
  // calling keepWaiting every few milliseconds meanwhile. When keepWaiting answers false the
  // work is taken back if no helper has started it, and waited for otherwise; then false.
  bool RunOnHelper(const std::function<void()>& work, const std::function<bool()>& keepWaiting);

  // Paths at least this long are left to the walk.
  static constexpr size_t kMaxPathLength = 4000;

 private:
  struct Batch;
  struct Piece {
    Batch* batch = nullptr;
    size_t begin = 0, end = 0;
  };
  // Nodes to read, with entries of nodes started since swept out now and then (see Sweep).
  struct PendingNodes {
    std::vector<NodePtr> entries;
    size_t sweepAt = 4096;  // when started entries below the top are swept out
  };
  void RunInPieces(size_t count, const std::function<void(size_t, size_t)>& work);
  static void Run(const Piece& piece);
  bool ReserveParent();
  void GiveUpParent(int fd);
  FamilyPtr MakeFamily(std::string path, int keptFd, const Listing& listing);
  // Onto the stack; forTheWalk: onto the walk's next directories too.
  void Push(const FamilyPtr& family, bool forTheWalk);
  void Push(const NodePtr& node, bool forTheWalk);
  // The next node to read, or a piece of another read's work (then null); false to stop.
  bool NextWork(NodePtr& node, Piece& piece);
  static void DropStarted(PendingNodes& nodes);
  static void Sweep(PendingNodes& nodes);
  void HelperLoop();
  void StartHelper();
  void AddHelperForTheDisk();
  void StopHelpers();
  void Read(Node& node);
  void Release(size_t bytes);

  const dev_t device_;
  const MaskMatcher masks_;
  const FileCounting counting_;
  const bool keepFiles_;
  const ExcludedNames* const excluded_;
  const bool walkReads_;
  const unsigned mostHelpers_;
  // A single helper that reads beside a walk that reads too.
  bool BesideTheWalk() const {
    return walkReads_ && helperCount_.load(std::memory_order_relaxed) == 1;
  }
  const size_t descriptors_;
  // Directories kept open for their subdirectories (shared with the families, as these may
  // outlive the prefetcher in the walk's hands).
  const std::shared_ptr<std::atomic<size_t>> openParents_;
  // What listings read ahead may take (the walk's next directories twice that).
  const size_t maxAheadBytes_;

  std::mutex mutex_;
  std::condition_variable workReady_;  // helpers wait here for nodes, or for room
  PendingNodes stack_;
  PendingNodes next_;  // the walk's next directories, also on the stack
  std::vector<Piece> pieces_;
  size_t sleepingHelpers_ = 0;
  bool heldBack_ = false;  // a helper waits for room under a cap
  bool stopping_ = false;
  // Counts what a helper out of work may be looking out for (nodes and pieces pushed, room
  // under the cap, the end), so that one looking again sees it without the lock.
  std::atomic<std::uint64_t> news_{0};
  std::atomic<size_t> aheadBytes_{0};  // memory of what helpers listed and the walk has not taken

  // The walk waits here for the node it names in waitedFor_ to be listed.
  std::mutex listedMutex_;
  std::condition_variable listed_;
  std::atomic<const Node*> waitedFor_{nullptr};

  const ParallelFor parallel_;
  std::optional<int> helperPriority_;  // a lower one, when the helpers give way
  std::mutex growMutex_;               // over helpers_ and noMoreHelpers_
  std::vector<HelperThread> helpers_;
  bool noMoreHelpers_ = false;
  std::atomic<unsigned> helperCount_{0};
};

}  // namespace mox
