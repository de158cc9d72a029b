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
// A listed directory with subdirectories stays open until each of them has been opened
// relative to it (so opening costs no walk along the path), within a budget of descriptors;
// past it, subdirectories are opened by path and checked against the inode their parent's
// listing named. Directories whose paths are too long to open by path are left to the walk,
// which opens them relative to their parents.
//
// Listings read ahead and not yet used are capped (by the memory they take), so memory stays
// bounded on any tree; past the cap the helpers wait and the walk catches up. A helper that runs
// out of work sleeps until a node is pushed for it, and is woken only then, one helper per node.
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
#include "ListingPool.h"

namespace mox {

class ListingPrefetcher {
 public:
  struct Node;
  struct Parent;
  using NodePtr = std::shared_ptr<Node>;

  // Up to descriptors directories are kept open for their subdirectories.
  ListingPrefetcher(unsigned helperThreads, dev_t device, const MaskMatcher& masks,
                    ListingPool& pool, size_t descriptors);
  ~ListingPrefetcher();
  ListingPrefetcher(const ListingPrefetcher&) = delete;
  ListingPrefetcher& operator=(const ListingPrefetcher&) = delete;

  // Makes the nodes of the subdirectories of a directory the walk listed itself (open as fd,
  // which stays the walk's), one per directory entry in listing order, and hands them to the
  // helpers. directoryPath ends in '/' and is shorter than kMaxPathLength.
  std::vector<NodePtr> AddChildren(const std::string& directoryPath, int fd,
                                   const Listing& listing);

  enum class TakeResult {
    Listed,  // listing, inode and children hold the directory's listing and subdirectory nodes
    ReadIt,  // the walk is to list the directory itself (a helper found it changed or gone)
    Stopped  // keepWaiting answered false while the walk waited
  };
  // The listing of node's directory, its own inode and the nodes of its subdirectories. A node
  // being read is waited for. A node no helper has started is left to the walk when
  // keepWaiting is empty; otherwise it goes to the top of the stack and is waited for too,
  // with keepWaiting called every few milliseconds meanwhile (so a desktop program stays live
  // while a helper reads a huge directory), and left to the walk only if no helper starts it
  // within a short while.
  TakeResult Take(const NodePtr& node, Listing& listing, std::uint64_t& inode,
                  std::vector<NodePtr>& children, const std::function<bool()>& keepWaiting);

  // The open parent directory of a node the walk is to read itself, or -1.
  static int ParentDescriptor(const Node& node);

  // Paths at least this long are left to the walk.
  static constexpr size_t kMaxPathLength = 4000;

 private:
  std::vector<NodePtr> MakeChildren(const std::shared_ptr<Parent>& parent, const Listing& listing);
  std::shared_ptr<Parent> MakeParent(std::string path, int fd);
  void Push(const std::vector<NodePtr>& nodes);
  NodePtr NextNode();
  void HelperLoop();
  void Read(Node& node);
  void Release(size_t bytes);

  const dev_t device_;
  const MaskMatcher masks_;
  ListingPool& pool_;
  const size_t descriptors_;
  // Directories kept open for their subdirectories (shared with them, as they may outlive
  // the prefetcher in the walk's hands).
  const std::shared_ptr<std::atomic<size_t>> openParents_;

  std::mutex mutex_;
  std::condition_variable workReady_;  // helpers wait here for nodes, or for room
  std::vector<NodePtr> stack_;
  size_t sleepingHelpers_ = 0;
  bool heldBack_ = false;  // a helper waits for room under the cap
  bool stopping_ = false;
  std::atomic<size_t> aheadBytes_{0};  // memory of what helpers listed and the walk has not taken

  // The walk waits here for the node it names in waitedFor_ to be listed.
  std::mutex listedMutex_;
  std::condition_variable listed_;
  std::atomic<const Node*> waitedFor_{nullptr};

  std::vector<std::thread> helpers_;
};

}  // namespace mox
