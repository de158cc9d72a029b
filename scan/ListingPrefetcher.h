// Reads directory listings ahead of the walk on helper threads.
//
// The walk stays the only owner of sums, lines and progress; helpers only turn directories
// into listings. Every subdirectory the walk will enter gets a Node as soon as its parent is
// listed; helpers take nodes from a shared stack (so each helper goes depth-first, close to
// the walk's own order), list them, and put their subdirectories' nodes on the stack in turn.
// The walk asks each node for its listing when it enters that directory: a listed node hands
// it over, a node being listed is waited for, and a node nobody has started is claimed by the
// walk, which then lists the directory itself. So the walk never depends on a helper and the
// results are those of a walk without helpers.
//
// Listings read ahead and not yet used are capped (by entries), so memory stays bounded on
// any tree; past the cap the helpers wait and the walk catches up. Directories whose paths
// are too long to open by path are left to the walk, which opens them relative to their
// parents.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DirectoryListing.h"

namespace mox {

class ListingPrefetcher {
 public:
  struct Node;
  using NodePtr = std::shared_ptr<Node>;

  ListingPrefetcher(unsigned helperThreads, dev_t device, const MaskMatcher& masks);
  ~ListingPrefetcher();
  ListingPrefetcher(const ListingPrefetcher&) = delete;
  ListingPrefetcher& operator=(const ListingPrefetcher&) = delete;

  // Makes the nodes of the subdirectories of a directory the walk listed itself, one per
  // directory entry in listing order (empty where the path is too long for a helper), and
  // hands them to the helpers. directoryPath ends in '/'.
  std::vector<NodePtr> AddChildren(const std::string& directoryPath, const Listing& listing);

  enum class TakeResult {
    Listed,  // listing and children hold the directory's listing and subdirectory nodes
    ReadIt,  // the walk is to list the directory itself (a helper found it changed)
    Stopped  // keepWaiting answered false while the walk waited
  };
  // The listing of node's directory and the nodes of its subdirectories. A node being read is
  // waited for. A node no helper has started is left to the walk when keepWaiting is empty;
  // otherwise it goes to the top of the stack and is waited for too, with keepWaiting called
  // every few milliseconds meanwhile (so a desktop program stays live while a helper reads a
  // huge directory), and left to the walk only if no helper starts it within a short while.
  TakeResult Take(Node& node, Listing& listing, std::vector<NodePtr>& children,
                  const std::function<bool()>& keepWaiting);

  // Paths at least this long are left to the walk.
  static constexpr size_t kMaxPathLength = 4000;

 private:
  std::vector<NodePtr> MakeChildren(const std::string& directoryPath, const Listing& listing);
  void Push(const std::vector<NodePtr>& nodes);
  void HelperLoop();
  void Read(Node& node);
  void Release(size_t entries);

  const dev_t device_;
  const MaskMatcher masks_;
  std::mutex mutex_;
  std::condition_variable workReady_;  // helpers wait here for nodes, or for room
  std::vector<NodePtr> stack_;
  size_t idleHelpers_ = 0;
  bool stopping_ = false;
  std::atomic<size_t> aheadEntries_{0};  // entries listed by helpers and not yet released
  // The walk waits here for a node to be listed.
  std::mutex listedMutex_;
  std::condition_variable listed_;
  std::atomic<int> waiting_{0};
  std::vector<std::thread> helpers_;
};

}  // namespace mox
