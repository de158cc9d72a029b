// Helper threads that read directory listings ahead of the walk; see ListingPrefetcher.h.
#include "ListingPrefetcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace mox {
namespace {

// Memory that listings read ahead of the walk may take, with their subdirectories' nodes.
constexpr size_t kMaxAheadBytes = 8 << 20;

enum NodeState : int { Waiting, BeingRead, Listed, ClaimedByWalk };

// How long the walk waits for a helper to start on a node it needs before it reads the
// directory itself, and how often it lets its pump run while it waits.
constexpr auto kLongestWaitForAHelper = std::chrono::milliseconds(20);
constexpr auto kWaitSlice = std::chrono::milliseconds(5);

}  // namespace

// A listed directory, kept open (within the budget) while its subdirectories wait to be
// opened relative to it; its path serves when it could not be kept open.
struct ListingPrefetcher::Parent {
  std::string path;  // ends in '/'
  int fd = -1;
  std::shared_ptr<std::atomic<size_t>> openCount;
  Parent() = default;
  Parent(const Parent&) = delete;
  Parent& operator=(const Parent&) = delete;
  ~Parent() {
    if (fd < 0) return;
    close(fd);
    openCount->fetch_sub(1, std::memory_order_relaxed);
  }
};

struct ListingPrefetcher::Node {
  std::shared_ptr<Parent> parent;  // let go once a helper has listed the node
  std::string name;
  std::uint64_t listedInode = 0;  // the inode the parent's listing named
  std::atomic<int> state{Waiting};
  // Written by the helper that reads the node before it marks it Listed.
  bool listed = false;  // the helper produced a complete listing
  std::uint64_t inode = 0;
  Listing listing;
  std::vector<NodePtr> children;
};

namespace {

// What a listing read ahead holds in memory, with the nodes made for its subdirectories.
size_t AheadFootprint(const Listing& listing) {
  return listing.Footprint() +
         listing.subdirectories.size() * (sizeof(ListingPrefetcher::Node) + 32);
}

}  // namespace

ListingPrefetcher::ListingPrefetcher(unsigned helperThreads, dev_t device, const MaskMatcher& masks,
                                     ListingPool& pool, size_t descriptors)
    : device_(device),
      masks_(masks),
      pool_(pool),
      descriptors_(descriptors),
      openParents_(std::make_shared<std::atomic<size_t>>(0)) {
  helpers_.reserve(helperThreads);
  for (unsigned i = 0; i < helperThreads; ++i) helpers_.emplace_back([this] { HelperLoop(); });
}

ListingPrefetcher::~ListingPrefetcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stack_.clear();
  }
  workReady_.notify_all();
  for (auto& helper : helpers_) helper.join();
}

int ListingPrefetcher::ParentDescriptor(const Node& node) {
  return node.parent ? node.parent->fd : -1;
}

std::shared_ptr<ListingPrefetcher::Parent> ListingPrefetcher::MakeParent(std::string path, int fd) {
  auto parent = std::make_shared<Parent>();
  parent->path = std::move(path);
  if (fd >= 0) {
    if (openParents_->fetch_add(1, std::memory_order_relaxed) < descriptors_) {
      parent->fd = fd;
      parent->openCount = openParents_;
    } else {
      openParents_->fetch_sub(1, std::memory_order_relaxed);
      close(fd);
    }
  }
  return parent;
}

std::vector<ListingPrefetcher::NodePtr> ListingPrefetcher::MakeChildren(
    const std::shared_ptr<Parent>& parent, const Listing& listing) {
  std::vector<NodePtr> children;
  children.reserve(listing.subdirectories.size());
  for (const Subdirectory& subdirectory : listing.subdirectories) {
    if (parent->path.size() + subdirectory.nameLength + 1 >= kMaxPathLength) {
      children.emplace_back();
      continue;
    }
    auto node = std::make_shared<Node>();
    node->parent = parent;
    node->name.assign(listing.Name(subdirectory));
    node->listedInode = subdirectory.inode;
    children.push_back(std::move(node));
  }
  return children;
}

std::vector<ListingPrefetcher::NodePtr> ListingPrefetcher::AddChildren(
    const std::string& directoryPath, int fd, const Listing& listing) {
  if (listing.subdirectories.empty()) return {};
  int kept = -1;
  if (fd >= 0 && openParents_->load(std::memory_order_relaxed) < descriptors_)
    kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::vector<NodePtr> children = MakeChildren(MakeParent(directoryPath, kept), listing);
  Push(children);
  return children;
}

void ListingPrefetcher::Push(const std::vector<NodePtr>& nodes) {
  size_t wake = 0;
  {
    std::lock_guard lock(mutex_);
    // Reversed, so the first subdirectory is taken first, as the walk will want it.
    size_t pushed = 0;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
      if (*it) {
        stack_.push_back(*it);
        ++pushed;
      }
    wake = std::min(pushed, sleepingHelpers_);
  }
  for (size_t i = 0; i < wake; ++i) workReady_.notify_one();
}

ListingPrefetcher::NodePtr ListingPrefetcher::NextNode() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return nullptr;
    if (!stack_.empty()) {
      if (aheadBytes_.load(std::memory_order_relaxed) < kMaxAheadBytes) {
        NodePtr node = std::move(stack_.back());
        stack_.pop_back();
        return node;
      }
      heldBack_ = true;
    }
    ++sleepingHelpers_;
    workReady_.wait(lock);
    --sleepingHelpers_;
  }
}

ListingPrefetcher::TakeResult ListingPrefetcher::Take(const NodePtr& nodePtr, Listing& listing,
                                                      std::uint64_t& inode,
                                                      std::vector<NodePtr>& children,
                                                      const std::function<bool()>& keepWaiting) {
  Node& node = *nodePtr;
  const auto claim = [&] {
    int state = Waiting;
    return node.state.compare_exchange_strong(state, ClaimedByWalk, std::memory_order_acq_rel);
  };
  if (node.state.load(std::memory_order_acquire) == Waiting) {
    // Without a pump to keep running the walk reads it at once, as it does when helpers held
    // back by the cap would not take it.
    if ((!keepWaiting || aheadBytes_.load(std::memory_order_relaxed) >= kMaxAheadBytes) && claim())
      return TakeResult::ReadIt;
    Push({nodePtr});
  }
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
      listed_.wait_for(lock, kWaitSlice);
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
  // The walk is here now: subdirectories no helper has started yet go back on top of the
  // stack, ahead of whatever the helpers found elsewhere in the meantime.
  std::vector<NodePtr> unstarted;
  for (const NodePtr& child : children)
    if (child && child->state.load(std::memory_order_relaxed) == Waiting)
      unstarted.push_back(child);
  if (!unstarted.empty()) Push(unstarted);
  return TakeResult::Listed;
}

void ListingPrefetcher::Release(size_t bytes) {
  const size_t before = aheadBytes_.fetch_sub(bytes, std::memory_order_relaxed);
  if (before < kMaxAheadBytes || before - bytes >= kMaxAheadBytes) return;
  // Helpers held back by the cap go on once the walk has caught up.
  bool wake;
  {
    std::lock_guard lock(mutex_);
    wake = heldBack_;
    heldBack_ = false;
  }
  if (wake) workReady_.notify_all();
}

void ListingPrefetcher::HelperLoop() {
  while (NodePtr node = NextNode()) {
    int state = Waiting;
    if (!node->state.compare_exchange_strong(state, BeingRead, std::memory_order_acq_rel))
      continue;  // the walk got there first, or the node was pushed twice
    Read(*node);
    if (node->listed) {
      aheadBytes_.fetch_add(AheadFootprint(node->listing), std::memory_order_relaxed);
      Push(node->children);
    }
    node->state.store(Listed);
    if (waitedFor_.load() == node.get()) {
      std::lock_guard lock(listedMutex_);
      listed_.notify_one();
    }
  }
}

void ListingPrefetcher::Read(Node& node) {
  const Parent& parent = *node.parent;
  std::string path;
  path.reserve(parent.path.size() + node.name.size() + 1);
  path.append(parent.path).append(node.name);
  // Relative to the open parent; otherwise by path (without its trailing '/', so a symbolic
  // link put in its place is refused), checked to be the directory the parent listed.
  const OpenedDirectory opened =
      parent.fd >= 0 ? OpenDirectory(parent.fd, node.name.c_str(), device_)
                     : OpenDirectory(AT_FDCWD, path.c_str(), device_, node.listedInode);
  if (opened.outcome != ReadOutcome::Read) return;  // the walk opens it itself and decides
  Listing listing = pool_.Take();
  if (ReadListing(opened.fd, masks_, listing) != ReadOutcome::Read) {
    close(opened.fd);
    pool_.Give(std::move(listing));
    return;
  }
  path.push_back('/');
  if (!listing.subdirectories.empty() && path.size() < kMaxPathLength)
    node.children = MakeChildren(MakeParent(std::move(path), opened.fd), listing);
  else
    close(opened.fd);
  node.listing = std::move(listing);
  node.inode = opened.inode;
  node.listed = true;
  node.parent.reset();
}

}  // namespace mox
