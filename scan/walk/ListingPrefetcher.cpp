// Helper threads that read directory listings ahead of the walk; see ListingPrefetcher.h.
#include "scan/walk/ListingPrefetcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>

namespace mox {
namespace {

// Memory that listings read ahead of the walk may take, with their subdirectories' nodes; the
// walk's next directories may take it up to the second cap. A tree of hard-link snapshots,
// whose listings carry every name to the walk, needs this much for its helpers never to wait
// on the cap; other trees seldom come near it.
constexpr size_t kMostAheadBytes = 32 << 20;
// Under a limit of the address space, at most this share of it.
constexpr std::uint64_t kAheadShare = 64;

enum NodeState : int { Waiting, BeingRead, Listed, ClaimedByWalk };

// How long the walk waits for a helper to start on a node it needs before it reads the
// directory itself, and how often it lets its pump run while it waits.
constexpr auto kLongestWaitForAHelper = std::chrono::milliseconds(20);
constexpr auto kWaitSlice = std::chrono::milliseconds(2);

// How long the walk, and a single helper out of work, look again before they sleep: a helper
// that has started on the directory the walk needs is most often about to be done with it, and
// the walk about to have work for its helper; sleeping and being woken costs more than that.
constexpr auto kLookAgainFor = std::chrono::microseconds(100);

// Waits until done() or the time is up; true when done.
template <typename Done>
bool LookAgain(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + kLookAgainFor;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  return true;
}

// A helper looks at how many blocks it has read from the disk once in this many listings.
constexpr std::uint64_t kListingsAWatch = 16;

// How much lower the helpers' priority is when they give way (nice steps).
constexpr int kGiveWay = 5;

// Entries a stack holds before it is first swept of those started.
constexpr size_t kLeastSweep = 4096;

// Every signal blocked in this thread while it lives, so that the threads it starts meanwhile
// begin with every signal blocked and keep them so: a signal is for the walking thread to
// take (moxtally-report ends itself from its handler), never for a helper, which may not even
// have finished starting.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// Entries in one piece of a directory's stats.
constexpr size_t kPieceEntries = 256;

}  // namespace

// The pieces of one read's work that are not done yet.
struct ListingPrefetcher::Batch {
  const std::function<void(size_t, size_t)>* work = nullptr;
  std::mutex mutex;
  std::condition_variable done;
  size_t left = 0;  // under mutex
};

struct ListingPrefetcher::Node {
  Family* family = nullptr;
  std::uint64_t listedInode = 0;  // the inode the parent's listing named
  bool readAhead = true;          // false: the path is too long for helpers
  std::atomic<int> state{Waiting};
  // Written by the helper that reads the node before it marks it Listed.
  bool listed = false;  // the helper produced a complete listing
  std::uint64_t inode = 0;
  Listing listing;
  FamilyPtr children;
};

// The subdirectories of one listed directory, made in one piece. The directory is kept open
// (within the budget) until every subdirectory has been opened; its path serves when it could
// not be kept open.
struct ListingPrefetcher::Family {
  std::string path;  // the listed directory's, ends in '/'
  Listing listing;   // the listed directory's, for the subdirectories' names
  int fd = -1;
  std::shared_ptr<std::atomic<size_t>> openCount;
  std::atomic<size_t> unopened{0};
  size_t count = 0;
  std::unique_ptr<Node[]> nodes;

  Family() = default;
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;
  ~Family() {
    if (fd >= 0 && unopened.load() > 0) Close();
  }
  const char* Name(const Node& node) const {
    return listing.Name(listing.SubdirectoryAt(static_cast<size_t>(&node - nodes.get()))).data();
  }
  void Done() {
    if (unopened.fetch_sub(1, std::memory_order_acq_rel) == 1 && fd >= 0) Close();
  }

 private:
  void Close() {
    close(fd);
    openCount->fetch_sub(1, std::memory_order_relaxed);
  }
};

namespace {

// What a listing read ahead holds in memory, with the nodes made for its subdirectories.
size_t AheadFootprint(const Listing& listing) {
  return listing.Footprint() + listing.SubdirectoryCount() * sizeof(ListingPrefetcher::Node);
}

}  // namespace

ListingPrefetcher::ListingPrefetcher(unsigned helperThreads, unsigned mostHelpers, dev_t device,
                                     const MaskMatcher& masks, const FileCounting& counting,
                                     size_t descriptors, bool giveWay, bool keepFiles,
                                     const ExcludedNames* excluded, bool walkReads)
    : device_(device),
      masks_(masks),
      counting_(counting),
      keepFiles_(keepFiles),
      excluded_(excluded),
      walkReads_(walkReads),
      mostHelpers_(std::max(mostHelpers, helperThreads)),
      descriptors_(descriptors),
      openParents_(std::make_shared<std::atomic<size_t>>(0)),
      maxAheadBytes_(static_cast<size_t>(
          std::min<std::uint64_t>(kMostAheadBytes, AddressSpaceLimit() / kAheadShare))),
      parallel_([this](size_t count, const std::function<void(size_t, size_t)>& work) {
        RunInPieces(count, work);
      }) {
  FitAllocatorToAddressSpace();
  errno = 0;
  const int priority = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  if (giveWay && errno == 0) helperPriority_ = priority + kGiveWay;
  try {
    const SignalsBlocked forTheHelpers;
    std::lock_guard grow(growMutex_);
    for (unsigned i = 0; i < helperThreads; ++i) StartHelper();
  } catch (...) {
    // No thread (or no memory) for one more helper: the ones started go again.
    StopHelpers();
    throw;
  }
}

// Under growMutex_.
void ListingPrefetcher::StartHelper() {
  helpers_.emplace_back([this] {
    // A thread's nice value is its own; failing to lower it only costs the interface.
    if (helperPriority_) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), *helperPriority_);
    HelperLoop();
  });
  helperCount_.fetch_add(1, std::memory_order_relaxed);
}

void ListingPrefetcher::AddHelperForTheDisk() {
  std::lock_guard grow(growMutex_);
  if (noMoreHelpers_ || helpers_.size() >= mostHelpers_) return;
  try {
    StartHelper();
  } catch (const std::exception&) {
    noMoreHelpers_ = true;  // no thread to be had: the helpers there are go on
  }
}

ListingPrefetcher::~ListingPrefetcher() {
  StopHelpers();
}

void ListingPrefetcher::StopHelpers() {
  std::vector<HelperThread> helpers;
  {
    std::lock_guard grow(growMutex_);
    noMoreHelpers_ = true;
    helpers.swap(helpers_);
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    news_.fetch_add(1, std::memory_order_relaxed);
    stack_.entries.clear();
    next_.entries.clear();
  }
  workReady_.notify_all();
  helpers.clear();  // each waits for its thread to end
}

ListingPrefetcher::NodePtr ListingPrefetcher::Child(const FamilyPtr& family, size_t index) {
  if (!family || index >= family->count) return nullptr;
  return NodePtr(family, &family->nodes[index]);  // shares the family's ownership
}

int ListingPrefetcher::ParentDescriptor(const Node& node) {
  return node.family->fd;
}

void ListingPrefetcher::DoneWithParent(const Node& node) {
  node.family->Done();
}

// A place among the directories kept open for their subdirectories, when one is left.
bool ListingPrefetcher::ReserveParent() {
  if (openParents_->fetch_add(1, std::memory_order_relaxed) < descriptors_) return true;
  openParents_->fetch_sub(1, std::memory_order_relaxed);
  return false;
}

void ListingPrefetcher::GiveUpParent(int fd) {
  close(fd);
  openParents_->fetch_sub(1, std::memory_order_relaxed);
}

// Takes keptFd, which holds a place among the kept directories (or is -1), once nothing more
// can fail.
ListingPrefetcher::FamilyPtr ListingPrefetcher::MakeFamily(std::string path, int keptFd,
                                                           const Listing& listing) {
  const size_t count = listing.SubdirectoryCount();
  auto family = std::make_shared<Family>();
  family->listing = listing;
  family->count = count;
  family->nodes = std::make_unique<Node[]>(count);
  for (size_t i = 0; i < count; ++i) {
    const Subdirectory& subdirectory = listing.SubdirectoryAt(i);
    Node& node = family->nodes[i];
    node.family = family.get();
    node.listedInode = subdirectory.inode;
    node.readAhead = path.size() + subdirectory.nameLength + 1 < kMaxPathLength;
  }
  family->unopened.store(count, std::memory_order_relaxed);
  family->path = std::move(path);
  family->fd = keptFd;
  family->openCount = openParents_;
  return family;
}

ListingPrefetcher::FamilyPtr ListingPrefetcher::AddChildren(const std::string& directoryPath,
                                                            int fd, const Listing& listing) {
  if (listing.SubdirectoryCount() == 0) return nullptr;
  int kept = -1;
  if (fd >= 0 && ReserveParent()) {
    kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) openParents_->fetch_sub(1, std::memory_order_relaxed);
  }
  FamilyPtr family;
  try {
    family = MakeFamily(directoryPath, kept, listing);
  } catch (const std::bad_alloc&) {
    if (kept >= 0) GiveUpParent(kept);
    throw;
  }
  Push(family, true);
  return family;
}

// Pushes the family's nodes that no one has started, the first on top, as the walk will want
// it first, and wakes as many sleeping helpers.
void ListingPrefetcher::Push(const FamilyPtr& family, bool forTheWalk) {
  const auto unstarted = [](const Node& node) {
    return node.readAhead && node.state.load(std::memory_order_relaxed) == Waiting;
  };
  if (!family || std::none_of(family->nodes.get(), family->nodes.get() + family->count, unstarted))
    return;
  size_t wake = 0;
  {
    std::lock_guard lock(mutex_);
    // Those the helpers or the walk have started since are done with; the rest, the unread
    // subdirectories along the walk's path, stay below the new ones.
    if (forTheWalk) DropStarted(next_);
    // Helpers held back by the cap drain no stack: what the walk leaves behind is swept.
    if (heldBack_) {
      Sweep(stack_);
      Sweep(next_);
    }
    size_t pushed = 0;
    // The first subdirectory is the one the walk enters first.
    const size_t first = BesideTheWalk() ? 1 : 0;
    for (size_t i = family->count; i-- > first;) {
      Node& node = family->nodes[i];
      if (!unstarted(node)) continue;
      stack_.entries.emplace_back(family, &node);
      if (forTheWalk) next_.entries.push_back(stack_.entries.back());
      ++pushed;
    }
    news_.fetch_add(1, std::memory_order_relaxed);
    wake = std::min(pushed, sleepingHelpers_);
  }
  for (size_t i = 0; i < wake; ++i) workReady_.notify_one();
}

void ListingPrefetcher::Push(const NodePtr& node, bool forTheWalk) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    stack_.entries.emplace_back(node);
    if (forTheWalk) next_.entries.emplace_back(node);
    news_.fetch_add(1, std::memory_order_relaxed);
    wake = sleepingHelpers_ > 0;
  }
  if (wake) workReady_.notify_one();
}

namespace {

bool IsStarted(const ListingPrefetcher::NodePtr& node) {
  return node->state.load(std::memory_order_relaxed) != Waiting;
}

}  // namespace

// Entries on top whose nodes have been started go.
void ListingPrefetcher::DropStarted(PendingNodes& nodes) {
  while (!nodes.entries.empty() && IsStarted(nodes.entries.back())) nodes.entries.pop_back();
}

// Whenever the stack has doubled since the last sweep, the entries of nodes started since go
// from anywhere in it (a node pushed again for the walk leaves its first entry behind, which
// would keep its family's listing), so a stack holds about what is still to be read.
void ListingPrefetcher::Sweep(PendingNodes& nodes) {
  if (nodes.entries.size() < nodes.sweepAt) return;
  std::erase_if(nodes.entries, IsStarted);
  nodes.sweepAt = std::max(kLeastSweep, 2 * nodes.entries.size());
}

bool ListingPrefetcher::NextWork(NodePtr& node, Piece& piece) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return false;
    if (!pieces_.empty()) {
      piece = pieces_.back();
      pieces_.pop_back();
      return true;
    }
    const size_t ahead = aheadBytes_.load(std::memory_order_relaxed);
    for (auto [nodes, cap] : {std::pair{&stack_, maxAheadBytes_}, {&next_, 2 * maxAheadBytes_}}) {
      if (nodes->entries.empty()) continue;
      if (ahead < cap) {
        node = std::move(nodes->entries.back());
        nodes->entries.pop_back();
        return true;
      }
      heldBack_ = true;
    }
    // A single helper beside the walk looks again a while, as the walk soon has work for it;
    // many idle helpers would only take processors from the busy ones.
    if (BesideTheWalk()) {
      const std::uint64_t news = news_.load(std::memory_order_relaxed);
      lock.unlock();
      const bool more = LookAgain([&] { return news_.load(std::memory_order_relaxed) != news; });
      lock.lock();
      // News comes under the lock: none since means none until it is let go of in the wait.
      if (more || news_.load(std::memory_order_relaxed) != news) continue;
    }
    ++sleepingHelpers_;
    workReady_.wait(lock);
    --sleepingHelpers_;
  }
}

void ListingPrefetcher::Run(const Piece& piece) {
  (*piece.batch->work)(piece.begin, piece.end);
  // Under the batch's lock, so that its owner, which may go as soon as it sees nothing left,
  // cannot see it before the notice is given.
  std::lock_guard lock(piece.batch->mutex);
  if (--piece.batch->left == 0) piece.batch->done.notify_one();
}

// Puts the pieces of work where the helpers take them first, works on pieces (its own or
// another read's) while there are any, then waits for those the helpers took.
void ListingPrefetcher::RunInPieces(size_t count, const std::function<void(size_t, size_t)>& work) {
  Batch batch;
  batch.work = &work;
  const size_t pieces = (count + kPieceEntries - 1) / kPieceEntries;
  batch.left = pieces;
  size_t wake;
  {
    std::lock_guard lock(mutex_);
    // Room for all first: pieces of a batch are put out all or none.
    pieces_.reserve(pieces_.size() + pieces);
    for (size_t i = pieces; i-- > 0;)
      pieces_.push_back({&batch, i * kPieceEntries, std::min(count, (i + 1) * kPieceEntries)});
    news_.fetch_add(1, std::memory_order_relaxed);
    wake = std::min(pieces - 1, sleepingHelpers_);
  }
  for (size_t i = 0; i < wake; ++i) workReady_.notify_one();
  for (;;) {
    Piece piece;
    {
      std::lock_guard lock(mutex_);
      if (pieces_.empty()) break;
      piece = pieces_.back();
      pieces_.pop_back();
    }
    Run(piece);
  }
  std::unique_lock lock(batch.mutex);
  batch.done.wait(lock, [&] { return batch.left == 0; });
}

bool ListingPrefetcher::RunOnHelper(const std::function<void()>& work,
                                    const std::function<bool()>& keepWaiting) {
  const std::function<void(size_t, size_t)> whole = [&work](size_t, size_t) { work(); };
  Batch batch;
  batch.work = &whole;
  batch.left = 1;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    pieces_.push_back({&batch, 0, 1});
    news_.fetch_add(1, std::memory_order_relaxed);
    wake = sleepingHelpers_ > 0;
  }
  if (wake) workReady_.notify_one();
  std::unique_lock lock(batch.mutex);
  while (!batch.done.wait_for(lock, kWaitSlice, [&] { return batch.left == 0; })) {
    lock.unlock();
    const bool goOn = keepWaiting();
    lock.lock();
    if (goOn) continue;
    {
      std::lock_guard piecesLock(mutex_);
      const auto piece = std::find_if(pieces_.begin(), pieces_.end(),
                                      [&](const Piece& p) { return p.batch == &batch; });
      if (piece != pieces_.end()) {
        pieces_.erase(piece);
        return false;
      }
    }
    batch.done.wait(lock, [&] { return batch.left == 0; });
    return false;
  }
  return true;
}

ListingPrefetcher::TakeResult ListingPrefetcher::Take(const NodePtr& nodePtr, Listing& listing,
                                                      std::uint64_t& inode, FamilyPtr& children,
                                                      const std::function<bool()>& keepWaiting) {
  Node& node = *nodePtr;
  if (!node.readAhead) return TakeResult::ReadIt;
  const auto claim = [&] {
    int state = Waiting;
    return node.state.compare_exchange_strong(state, ClaimedByWalk, std::memory_order_acq_rel);
  };
  if (node.state.load(std::memory_order_acquire) == Waiting) {
    // Without a pump to keep running the walk reads it at once, as it does when helpers held
    // back by the cap would not take it.
    if ((!keepWaiting || aheadBytes_.load(std::memory_order_relaxed) >= 2 * maxAheadBytes_) &&
        claim())
      return TakeResult::ReadIt;
    Push(nodePtr, true);
  }
  LookAgain([&] { return node.state.load(std::memory_order_acquire) != BeingRead; });
  if (node.state.load(std::memory_order_acquire) != Listed) {
    const auto readItYourselfAt = std::chrono::steady_clock::now() + kLongestWaitForAHelper;
    waitedFor_.store(&node);
    std::unique_lock lock(listedMutex_);
    const auto stopWaiting = [&](TakeResult result) {
      waitedFor_.store(nullptr);
      return result;
    };
    int state;
    while ((state = node.state.load()) != Listed) {
      if (state == Waiting && std::chrono::steady_clock::now() >= readItYourselfAt && claim())
        return stopWaiting(TakeResult::ReadIt);
      // Woken when the node is listed; without a pump to run, the time out is only a backstop.
      listed_.wait_for(lock, keepWaiting ? kWaitSlice : kLongestWaitForAHelper);
      if (node.state.load() == Listed || !keepWaiting) continue;
      lock.unlock();
      const bool goOn = keepWaiting();
      lock.lock();
      if (!goOn) return stopWaiting(TakeResult::Stopped);
    }
    waitedFor_.store(nullptr);
  }
  if (!node.listed) return TakeResult::ReadIt;
  listing = std::move(node.listing);
  inode = node.inode;
  children = std::move(node.children);
  Release(AheadFootprint(listing));
  // The walk is here now: subdirectories no helper has started yet are its next directories,
  // ahead of whatever the helpers found elsewhere in the meantime.
  Push(children, true);
  return TakeResult::Listed;
}

void ListingPrefetcher::Release(size_t bytes) {
  const size_t before = aheadBytes_.fetch_sub(bytes, std::memory_order_relaxed);
  const auto crossed = [&](size_t cap) { return before >= cap && before - bytes < cap; };
  if (!crossed(maxAheadBytes_) && !crossed(2 * maxAheadBytes_)) return;
  // Helpers held back by the cap go on once the walk has caught up.
  bool wake;
  {
    std::lock_guard lock(mutex_);
    wake = heldBack_;
    heldBack_ = false;
    news_.fetch_add(1, std::memory_order_relaxed);
  }
  if (wake) workReady_.notify_all();
}

void ListingPrefetcher::HelperLoop() {
  std::uint64_t read = 0;
  long blocksRead = -1;  // by this thread from the disk, when last looked at
  for (;;) {
    NodePtr node;
    Piece piece;
    if (!NextWork(node, piece)) return;
    if (!node) {
      Run(piece);
      continue;
    }
    int state = Waiting;
    if (!node->state.compare_exchange_strong(state, BeingRead, std::memory_order_acq_rel))
      continue;  // the walk got there first, or the node was pushed twice
    // Listings that wait on the disk want more readers than there are processors: one more
    // for each helper that read blocks from it over its last few listings.
    struct rusage usage;
    if (++read % kListingsAWatch == 0 && helperCount_.load() < mostHelpers_ &&
        getrusage(RUSAGE_THREAD, &usage) == 0) {
      if (blocksRead >= 0 && usage.ru_inblock > blocksRead) AddHelperForTheDisk();
      blocksRead = usage.ru_inblock;
    }
    try {
      Read(*node);
      if (node->listed) {
        aheadBytes_.fetch_add(AheadFootprint(node->listing), std::memory_order_relaxed);
        Push(node->children, false);
      }
    } catch (const std::bad_alloc&) {
      // Out of memory here: the walk reads what was not read (and meets the shortage itself).
    }
    node->state.store(Listed);
    if (waitedFor_.load() == node.get()) {
      std::lock_guard lock(listedMutex_);
      listed_.notify_one();
    }
  }
}

// Lists node's directory. Anything short of a complete listing is left to the walk, which
// opens the directory itself (relative to the parent, which therefore stays open) and decides.
void ListingPrefetcher::Read(Node& node) {
  Family& family = *node.family;
  const char* name = family.Name(node);
  // The path is made only where it is needed: to open by path, and for subdirectories.
  const auto path = [&] { return family.path + name; };
  // Relative to the open parent; otherwise by path (without its trailing '/', so a symbolic
  // link put in its place is refused), checked to be the directory the parent listed.
  const OpenedDirectory opened =
      family.fd >= 0 ? OpenDirectory(family.fd, name, device_)
                     : OpenDirectory(AT_FDCWD, path().c_str(), device_, node.listedInode);
  if (opened.outcome != ReadOutcome::Read) return;
  Listing listing;
  try {
    if (ReadListing(opened.fd, masks_, counting_, listing, &parallel_, keepFiles_, excluded_) !=
        ReadOutcome::Read) {
      close(opened.fd);
      return;
    }
  } catch (const std::bad_alloc&) {
    close(opened.fd);
    throw;
  }
  if (listing.SubdirectoryCount() == 0) {
    close(opened.fd);
  } else {
    const int kept = ReserveParent() ? opened.fd : -1;
    if (kept < 0) close(opened.fd);
    try {
      node.children = MakeFamily(path() + '/', kept, listing);
    } catch (const std::bad_alloc&) {
      if (kept >= 0) GiveUpParent(kept);
      throw;
    }
  }
  node.listing = std::move(listing);
  node.inode = opened.inode;
  node.listed = true;
  family.Done();
}

}  // namespace mox
