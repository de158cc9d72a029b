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
// oldest closed first; a node let go that has one open hands its parent, if closed and still
// needed, its ".." (checked by inode), so going back up a deep tree costs one open a level. A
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

  // A pending directory taken and opened: its number and outcome, and while Read its open
  // descriptor and inode, to be listed and handed to AddChildren.
  struct Opened {
    DirectoryId id = 0;
    DirectoryOutcome outcome = DirectoryOutcome::Gone;
    int fd = -1;
    std::uint64_t inode = 0;
    std::shared_ptr<Node> parent;
    std::uint32_t child = 0;  // its place among its parent's children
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
  // The subdirectories of opened, now listed as listing, numbered from firstChild. Keeps
  // opened.fd open for them, or closes it when there are none.
  void AddChildren(Opened& opened, const Listing& listing, DirectoryId firstChild);

  // Takes the pending directory added last and opens it. The outcome is Read (fd open),
  // Unreadable, MountPoint or Gone as the engine's walk would find; a directory that cannot
  // be read once opened is for the caller to find.
  Opened Next();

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
  OpenedDirectory OpenChild(Node& node, std::uint32_t child);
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
