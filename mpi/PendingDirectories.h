// The directories one rank has yet to list, and, for their sake, the directories above them:
// a tree of nodes (a listed directory with the subdirectories still to list, its own name and
// inode, and while it may be needed soon its open descriptor), each pending directory a child
// of its node. Nothing holds a path: a path is its nodes' names joined, made only when it is
// short enough to open, so memory grows with the pending directories and their names, never
// with the depth times the breadth.
//
// A rank lists the directory it added last (Next), so on its own it walks depth-first as the
// single process does, opening each subdirectory relative to its parent's descriptor, kept
// open for it. It gives away the ones it added first (GiveHalf), the biggest share of work and
// the last that rank 0 needs in the walk's order, with their nodes' names and inodes; the rank
// that takes them (Take) makes nodes of its own for them, below its own open root, and opens
// them by path. So a directory deeper than a path can name stays with the rank that has its
// parent open: opening it from the root, level by level, would cost as many opens as levels.
//
// Opening follows the engine's walk: relative to the parent when it is open, else by path when
// the path is short enough (checking that it still leads to the directory listed), else from
// the nearest open directory above, level by level. At most a few descriptors stay open, the
// oldest closed first; a node let go that has one open hands its parent, if closed and too
// deep for its path, its ".." (checked by inode), so going back up a deep tree costs one open
// a level. A
// directory that is one of its own ancestors (a bind mount of one) is not entered, as the engine's
// walk does not enter one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ListedDirectory.h"
#include "scan/walk/DirectoryListing.h"

namespace mox::mpi {

class PendingDirectories {
 public:
  struct Node;

  // A pending directory taken to be listed, perhaps on another thread: Claim takes the one
  // added last, Open opens it (touching nothing but the claim, so it needs no lock), Settle
  // finds what it is (as the engine's walk would), and once it is listed, Finish hands its
  // subdirectories on. Every call but Open is for one thread at a time (the caller's lock).
  class Claimed {
   public:
    Claimed() = default;
    Claimed(const Claimed&) = delete;
    Claimed& operator=(const Claimed&) = delete;
    ~Claimed();

    DirectoryId id = 0;
    DirectoryOutcome outcome = DirectoryOutcome::Gone;
    int fd = -1;  // the directory, open while outcome is Read

   private:
    friend class PendingDirectories;
    std::shared_ptr<Node> parent;
    std::uint32_t child = 0;  // its place among its parent's children
    std::string name;
    std::uint64_t listedInode = 0;
    int parentFd = -1;  // its parent's descriptor, a duplicate when ownParentFd
    bool ownParentFd = false;
    std::string path;     // or its path, when the parent is closed and the path short enough
    bool reopen = false;  // neither worked: Settle opens the parent again
    OpenedDirectory opened;
  };

  // root is the walk's root, open as rootFd (which this keeps and closes), its path ending
  // in '/', on device.
  PendingDirectories(int rootFd, std::string rootPath, std::uint64_t rootInode, dev_t device);
  ~PendingDirectories();
  PendingDirectories(const PendingDirectories&) = delete;
  PendingDirectories& operator=(const PendingDirectories&) = delete;

  bool Empty() const { return pending_.empty(); }
  size_t Size() const { return pending_.size(); }

  // The subdirectories of the root, listed as rootListing, numbered from firstChild.
  void AddRootChildren(const Listing& rootListing, DirectoryId firstChild);

  // Takes the pending directory added last; false when there is none. With shared, the
  // claim holds a descriptor of its own, so that another thread may close the parent's.
  // Unless alone (no other thread lists now), it takes only one that opens at once, among the
  // last few added: one whose parent would have to be opened again level by level (deeper
  // than a path can name, its descriptor closed) waits until its parent is opened from below
  // as the walk goes back up, or until this thread is alone, as the walk of a single thread
  // would go.
  bool Claim(Claimed& claimed, bool shared, bool alone);
  bool CanClaim(bool alone) const;
  void Open(Claimed& claimed) const;
  // The outcome is Read (fd open), Unreadable, MountPoint or Gone as the engine's walk would
  // find; a directory that cannot be read once opened is for the caller to find.
  void Settle(Claimed& claimed);
  // The claimed directory is done with: listed as listing (null when it was not read), its
  // subdirectories numbered from firstChild. Keeps claimed.fd open for them, or closes it.
  void Finish(Claimed& claimed, const Listing* listing, DirectoryId firstChild);

  // Moves up to half of the pending directories (rounded down, so the last one stays), the
  // oldest first, into out, for another rank; returns how many. Only directories with a path
  // short enough to open by path are given away.
  size_t GiveHalf(std::string& out);
  // Adds what GiveHalf wrote on another rank; false when the bytes are damaged.
  bool Take(std::string_view given);

  // Drops every pending directory.
  void Clear();

 private:
  struct Pending {
    std::shared_ptr<Node> node;
    std::uint32_t child;
  };

  std::shared_ptr<Node> MakeNode(std::shared_ptr<Node> parent, std::string_view name,
                                 std::uint64_t inode);
  void AddChild(const std::shared_ptr<Node>& node, DirectoryId id, std::uint64_t listedInode,
                std::string_view name);
  void AddListed(const std::shared_ptr<Node>& node, const Listing& listing, DirectoryId firstChild);
  size_t Ready() const;
  int Reopen(Node& node);
  void KeepOpen(Node& node, int fd);
  bool IsAncestorOrSelf(std::uint64_t inode, const Node& node) const;
  std::string PathOf(const Node& node) const;
  void Forget(Node& node);

  friend struct Node;

  dev_t device_;
  size_t openLimit_;
  std::list<Node*> open_;  // the nodes that keep their directory open, the oldest first
  bool clearing_ = false;  // every pending directory is dropped: no directory is needed
  std::unordered_multimap<std::uint64_t, const Node*> byInode_;  // every node, for ancestors
  std::shared_ptr<Node> root_;
  std::deque<Pending> pending_;
};

}  // namespace mox::mpi
