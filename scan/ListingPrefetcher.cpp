// Helper threads that read directory listings ahead of the walk; see ListingPrefetcher.h.
#include "ListingPrefetcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace mox {
namespace {

// Entries listed ahead of the walk, at most (about 40 bytes each with their names).
constexpr size_t kMaxAheadEntries = 1'000'000;

enum NodeState : int { Waiting, BeingRead, Listed, ClaimedByWalk };

// How long the walk waits for a helper to start on a node it needs before it reads the
// directory itself, and how often it lets its pump run while it waits.
constexpr auto kLongestWaitForAHelper = std::chrono::milliseconds(20);
constexpr auto kWaitSlice = std::chrono::milliseconds(5);

}  // namespace

struct ListingPrefetcher::Node : std::enable_shared_from_this<Node> {
  std::string path;  // ends in '/'
  std::uint64_t inode = 0;
  std::atomic<int> state{Waiting};
  bool listed = false;  // the helper produced a complete listing
  Listing listing;
  std::vector<NodePtr> children;
};

ListingPrefetcher::ListingPrefetcher(unsigned helperThreads, dev_t device, const MaskMatcher& masks)
    : device_(device), masks_(masks) {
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

std::vector<ListingPrefetcher::NodePtr> ListingPrefetcher::MakeChildren(
    const std::string& directoryPath, const Listing& listing) {
  std::vector<NodePtr> children;
  for (const ListingEntry& entry : listing.entries) {
    if (!entry.isDirectory) continue;
    if (directoryPath.size() + entry.nameLength + 1 >= kMaxPathLength) {
      children.emplace_back();
      continue;
    }
    auto node = std::make_shared<Node>();
    node->path.reserve(directoryPath.size() + entry.nameLength + 1);
    node->path.append(directoryPath).append(listing.Name(entry)).push_back('/');
    node->inode = entry.inode;
    children.push_back(std::move(node));
  }
  return children;
}

std::vector<ListingPrefetcher::NodePtr> ListingPrefetcher::AddChildren(
    const std::string& directoryPath, const Listing& listing) {
  std::vector<NodePtr> children = MakeChildren(directoryPath, listing);
  Push(children);
  return children;
}

void ListingPrefetcher::Push(const std::vector<NodePtr>& nodes) {
  size_t pushed = 0;
  {
    std::lock_guard lock(mutex_);
    // Reversed, so the first subdirectory is taken first, as the walk will want it.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
      if (*it) {
        stack_.push_back(*it);
        ++pushed;
      }
    if (idleHelpers_ == 0) return;
  }
  if (pushed > 1)
    workReady_.notify_all();
  else if (pushed == 1)
    workReady_.notify_one();
}

ListingPrefetcher::TakeResult ListingPrefetcher::Take(Node& node, Listing& listing,
                                                      std::vector<NodePtr>& children,
                                                      const std::function<bool()>& keepWaiting) {
  const auto claim = [&] {
    int state = Waiting;
    return node.state.compare_exchange_strong(state, ClaimedByWalk, std::memory_order_acq_rel);
  };
  if (node.state.load(std::memory_order_acquire) == Waiting) {
    // Without a pump to keep running the walk reads it at once, as it does when helpers held
    // back by the cap would not take it.
    if ((!keepWaiting ||
         aheadEntries_.load(std::memory_order_relaxed) >= kMaxAheadEntries * 3 / 4) &&
        claim())
      return TakeResult::ReadIt;
    Push({node.shared_from_this()});
  }
  const auto readItYourselfAt = std::chrono::steady_clock::now() + kLongestWaitForAHelper;
  ++waiting_;
  std::unique_lock lock(listedMutex_);
  int state;
  while ((state = node.state.load(std::memory_order_acquire)) != Listed) {
    if (state == Waiting && std::chrono::steady_clock::now() >= readItYourselfAt && claim()) {
      --waiting_;
      return TakeResult::ReadIt;
    }
    listed_.wait_for(lock, kWaitSlice);
    if (node.state.load(std::memory_order_acquire) == Listed) break;
    lock.unlock();
    const bool goOn = !keepWaiting || keepWaiting();
    lock.lock();
    if (!goOn) {
      --waiting_;
      return TakeResult::Stopped;
    }
  }
  --waiting_;
  lock.unlock();
  if (!node.listed) return TakeResult::ReadIt;
  listing = std::move(node.listing);
  children = std::move(node.children);
  Release(listing.entries.size());
  // The walk is here now: subdirectories no helper has started yet go back on top of the
  // stack, ahead of whatever the helpers found elsewhere in the meantime.
  std::vector<NodePtr> unstarted;
  for (const NodePtr& child : children)
    if (child && child->state.load(std::memory_order_relaxed) == Waiting)
      unstarted.push_back(child);
  if (!unstarted.empty()) Push(unstarted);
  return TakeResult::Listed;
}

void ListingPrefetcher::Release(size_t entries) {
  const size_t before = aheadEntries_.fetch_sub(entries, std::memory_order_relaxed);
  // Helpers held back by the cap go on once the walk has caught up by a quarter.
  if (before >= kMaxAheadEntries * 3 / 4 && before - entries < kMaxAheadEntries * 3 / 4) {
    { std::lock_guard lock(mutex_); }
    workReady_.notify_all();
  }
}

void ListingPrefetcher::HelperLoop() {
  for (;;) {
    NodePtr node;
    {
      std::unique_lock lock(mutex_);
      ++idleHelpers_;
      workReady_.wait(lock, [&] {
        return stopping_ || (!stack_.empty() && aheadEntries_.load(std::memory_order_relaxed) <
                                                    kMaxAheadEntries * 3 / 4);
      });
      --idleHelpers_;
      if (stopping_) return;
      node = std::move(stack_.back());
      stack_.pop_back();
    }
    int state = Waiting;
    if (!node->state.compare_exchange_strong(state, BeingRead, std::memory_order_acq_rel))
      continue;  // the walk got there first
    Read(*node);
    if (node->listed) {
      aheadEntries_.fetch_add(node->listing.entries.size(), std::memory_order_relaxed);
      node->children = MakeChildren(node->path, node->listing);
    }
    const std::vector<NodePtr> children = node->children;
    node->state.store(Listed, std::memory_order_release);
    if (waiting_.load() > 0) {
      std::lock_guard lock(listedMutex_);
      listed_.notify_all();
    }
    Push(children);
  }
}

void ListingPrefetcher::Read(Node& node) {
  // Opened by path without its trailing '/', so a symbolic link put in its place is refused.
  const std::string path = node.path.substr(0, node.path.size() - 1);
  const int fd = OpenDirectoryAt(AT_FDCWD, path.c_str());
  if (fd < 0) return;  // the walk opens it relative to its parent and decides
  if (IsDirectory(fd, device_, node.inode))
    node.listed = ReadListing(fd, device_, masks_, node.listing) == ReadOutcome::Read;
  close(fd);
}

}  // namespace mox
