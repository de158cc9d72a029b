// The directories a rank has yet to list; see PendingDirectories.h.
#include "PendingDirectories.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace mox::mpi {

struct PendingDirectories::Node {
  struct Child {
    DirectoryId id;
    std::uint64_t listedInode;  // the inode its parent's listing names
    std::uint32_t nameOffset;
    std::uint32_t nameLength;
  };

  Node(PendingDirectories& owner, std::shared_ptr<Node> parent, std::string_view name,
       std::uint64_t inode)
      : owner(owner),
        parent(std::move(parent)),
        name(name),
        inode(inode),
        pathLength(this->parent ? this->parent->pathLength + name.size() + 1 : name.size()) {}

  // A long chain of nodes that nothing else holds is let go one node at a time, not by a
  // recursion as deep as the chain.
  ~Node() {
    owner.Forget(*this);
    std::shared_ptr<Node> up = std::move(parent);
    while (up && up.use_count() == 1) {
      std::shared_ptr<Node> next = std::move(up->parent);
      up.reset();
      up = std::move(next);
    }
  }

  std::string_view ChildName(const Child& child) const {
    return {childNames.data() + child.nameOffset, child.nameLength};
  }

  PendingDirectories& owner;
  std::shared_ptr<Node> parent;  // null for the root
  std::string name;              // the root's: its path, ending in '/'
  std::uint64_t inode;           // the directory's own, from its stat
  size_t pathLength;             // of its path, ending in '/'
  int fd = -1;
  // Its place in the list of open nodes while it is there (the root never is).
  std::optional<std::list<Node*>::iterator> opened;
  std::vector<Child> children;
  std::string childNames;  // each followed by a NUL byte
};

namespace {

size_t OpenLimit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 64;
  return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur) / 4, 4, 64);
}

}  // namespace

PendingDirectories::PendingDirectories(int rootFd, std::string rootPath, std::uint64_t rootInode,
                                       dev_t device)
    : device_(device), openLimit_(OpenLimit()) {
  root_ = MakeNode(nullptr, rootPath, rootInode);
  root_->fd = rootFd;  // open for the whole walk, outside the list of open nodes
}

PendingDirectories::~PendingDirectories() {
  Clear();
  root_.reset();
}

std::shared_ptr<PendingDirectories::Node> PendingDirectories::MakeNode(std::shared_ptr<Node> parent,
                                                                       std::string_view name,
                                                                       std::uint64_t inode) {
  auto node = std::make_shared<Node>(*this, std::move(parent), name, inode);
  byInode_.emplace(inode, node.get());
  return node;
}

void PendingDirectories::Forget(Node& node) {
  if (node.opened) open_.erase(*node.opened);
  if (node.fd >= 0) {
    // The walk goes back up: a parent deeper than a path can name, closed, is opened from
    // here in one step (and, when it goes too, hands its own parent the same), so that the
    // directory still to list there is not reached level by level from the root.
    Node* parent = node.parent.get();
    if (parent && parent->fd < 0 && parent->pathLength >= PATH_MAX && !clearing_) {
      const OpenedDirectory up = OpenDirectory(node.fd, "..", device_, parent->inode);
      if (up.outcome == ReadOutcome::Read) KeepOpen(*parent, up.fd);
    }
    close(node.fd);
  }
  const auto [first, last] = byInode_.equal_range(node.inode);
  for (auto at = first; at != last; ++at) {
    if (at->second == &node) {
      byInode_.erase(at);
      break;
    }
  }
}

void PendingDirectories::AddChild(const std::shared_ptr<Node>& node, DirectoryId id,
                                  std::uint64_t listedInode, std::string_view name) {
  node->children.push_back({id, listedInode, static_cast<std::uint32_t>(node->childNames.size()),
                            static_cast<std::uint32_t>(name.size())});
  node->childNames.append(name).push_back('\0');
}

void PendingDirectories::AddListed(const std::shared_ptr<Node>& node, const Listing& listing,
                                   DirectoryId firstChild) {
  const size_t count = listing.SubdirectoryCount();
  const size_t first = node->children.size();
  node->children.reserve(first + count);
  for (size_t i = 0; i < count; ++i) {
    const Subdirectory& subdirectory = listing.SubdirectoryAt(i);
    AddChild(node, firstChild + i, subdirectory.inode, listing.Name(subdirectory));
  }
  // The first subdirectory is listed first, as the walk enters it first.
  for (size_t i = count; i-- > 0;)
    pending_.push_back({node, static_cast<std::uint32_t>(first + i)});
}

void PendingDirectories::AddRootChildren(const Listing& rootListing, DirectoryId firstChild) {
  AddListed(root_, rootListing, firstChild);
}

PendingDirectories::Claimed::~Claimed() {
  if (fd >= 0) close(fd);
  if (ownParentFd && parentFd >= 0) close(parentFd);
}

// Among the few added last, the last one that opens at once: its parent is open, or its path
// short enough. pending_.size() when none does.
size_t PendingDirectories::Ready() const {
  constexpr size_t kLookAhead = 8;
  for (size_t k = 0; k < pending_.size() && k < kLookAhead; ++k) {
    const Pending& pending = pending_[pending_.size() - 1 - k];
    const Node& node = *pending.node;
    if (node.fd >= 0 || node.pathLength + node.children[pending.child].nameLength < PATH_MAX)
      return pending_.size() - 1 - k;
  }
  return pending_.size();
}

bool PendingDirectories::CanClaim(bool alone) const {
  return !pending_.empty() && (alone || Ready() < pending_.size());
}

bool PendingDirectories::Claim(Claimed& claimed, bool shared, bool alone) {
  if (!CanClaim(alone)) return false;
  size_t at = Ready();
  if (at == pending_.size()) at = pending_.size() - 1;
  claimed.parent = std::move(pending_[at].node);
  claimed.child = pending_[at].child;
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(at));
  const Node& node = *claimed.parent;
  const Node::Child& entry = node.children[claimed.child];
  claimed.id = entry.id;
  claimed.name = node.ChildName(entry);
  claimed.listedInode = entry.listedInode;
  if (node.fd >= 0) {
    claimed.ownParentFd = shared;
    claimed.parentFd = shared ? fcntl(node.fd, F_DUPFD_CLOEXEC, 0) : node.fd;
  }
  if (claimed.parentFd < 0 && node.pathLength + entry.nameLength < PATH_MAX)
    claimed.path = PathOf(node).append(claimed.name);
  return true;
}

// As the engine's walk opens a subdirectory: relative to its parent when that is open, else
// by path (checking the inode the listing named), else relative to the parent opened again.
void PendingDirectories::Open(Claimed& claimed) const {
  if (claimed.parentFd >= 0) {
    claimed.opened = OpenDirectory(claimed.parentFd, claimed.name.c_str(), device_);
    if (claimed.ownParentFd) close(claimed.parentFd);
    claimed.parentFd = -1;
    return;
  }
  if (!claimed.path.empty()) {
    claimed.opened = OpenDirectory(AT_FDCWD, claimed.path.c_str(), device_, claimed.listedInode);
    if (claimed.opened.outcome == ReadOutcome::Read) return;
  }
  claimed.reopen = true;
}

void PendingDirectories::Settle(Claimed& claimed) {
  Node& node = *claimed.parent;
  if (claimed.reopen) {
    const int fd = Reopen(node);
    claimed.opened = fd < 0 ? OpenedDirectory{ReadOutcome::Unreadable, -1, 0}
                            : OpenDirectory(fd, claimed.name.c_str(), device_);
  }
  const OpenedDirectory& directory = claimed.opened;
  switch (directory.outcome) {
    case ReadOutcome::Read:
      if (IsAncestorOrSelf(directory.inode, node)) {  // a bind mount of a directory above
        close(directory.fd);
        claimed.outcome = DirectoryOutcome::MountPoint;
      } else {
        claimed.outcome = DirectoryOutcome::Read;
        claimed.fd = directory.fd;
      }
      break;
    case ReadOutcome::Unreadable:
      claimed.outcome = DirectoryOutcome::Unreadable;
      break;
    case ReadOutcome::LeftOut:
      claimed.outcome =
          directory.otherFileSystem ? DirectoryOutcome::MountPoint : DirectoryOutcome::Gone;
      break;
  }
}

void PendingDirectories::Finish(Claimed& claimed, const Listing* listing, DirectoryId firstChild) {
  if (claimed.fd >= 0 && listing && listing->SubdirectoryCount() > 0) {
    const std::shared_ptr<Node> node = MakeNode(claimed.parent, claimed.name, claimed.opened.inode);
    KeepOpen(*node, claimed.fd);
    claimed.fd = -1;
    AddListed(node, *listing, firstChild);
  }
  if (claimed.fd >= 0) close(claimed.fd);
  claimed.fd = -1;
  claimed.parent.reset();
}

// Opens node's directory again from the nearest directory above that is open or has a path
// short enough to open, one level at a time, and keeps it open; the levels on the way stay
// open too, as far as the open directories allow (the deepest), for the directories still to
// list there as the walk goes back up. -1 when it is no longer where it was.
int PendingDirectories::Reopen(Node& node) {
  std::vector<Node*> below;  // the levels to open, the deepest first
  Node* from = &node;
  while (from->fd < 0 && from->pathLength >= PATH_MAX) {
    below.push_back(from);
    from = from->parent.get();  // the root is open, so this stops
  }
  if (from->fd < 0) {
    std::string path = PathOf(*from);
    if (path.size() > 1) path.pop_back();
    const int fd = OpenDirectory(AT_FDCWD, path.c_str(), device_, from->inode).fd;
    if (fd < 0) return -1;
    KeepOpen(*from, fd);
  }
  int fd = from->fd;
  for (auto level = below.rbegin(); level != below.rend(); ++level) {
    const int next = OpenDirectory(fd, (*level)->name.c_str(), device_, (*level)->inode).fd;
    if (next < 0) return -1;
    KeepOpen(**level, next);  // the level above stays open meanwhile: it is not the oldest
    fd = next;
  }
  return fd;
}

void PendingDirectories::KeepOpen(Node& node, int fd) {
  node.fd = fd;
  node.opened = open_.insert(open_.end(), &node);
  // The oldest are closed first, never node itself (the newest).
  while (open_.size() > openLimit_) {
    Node& oldest = *open_.front();
    close(oldest.fd);
    oldest.fd = -1;
    oldest.opened.reset();
    open_.pop_front();
  }
}

bool PendingDirectories::IsAncestorOrSelf(std::uint64_t inode, const Node& node) const {
  const auto [first, last] = byInode_.equal_range(inode);
  for (auto at = first; at != last; ++at)
    for (const Node* up = &node; up; up = up->parent.get())
      if (up == at->second) return true;
  return false;
}

std::string PendingDirectories::PathOf(const Node& node) const {
  std::vector<const Node*> chain;
  for (const Node* up = &node; up; up = up->parent.get()) chain.push_back(up);
  std::string path;
  path.reserve(node.pathLength);
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    path.append((*level)->name);
    if (*level != root_.get()) path.push_back('/');
  }
  return path;
}

size_t PendingDirectories::GiveHalf(std::string& out) {
  // Only a directory whose path is short enough to open is given away: one deeper is listed
  // here, relative to its parent, as the engine's walk lists it, rather than opened level by
  // level from the root by another rank. The oldest such, among the oldest few.
  const size_t half = pending_.size() / 2;
  const size_t looked = std::min(pending_.size(), 2 * half + 64);
  std::vector<size_t> given;
  for (size_t at = 0; at < looked && given.size() < half; ++at) {
    const Node& node = *pending_[at].node;
    if (node.pathLength + node.children[pending_[at].child].nameLength < PATH_MAX)
      given.push_back(at);
  }
  if (given.empty()) return 0;
  WireWriter write(out);
  write.Number(given.size());
  // Runs of directories with the same parent, each parent as its chain of nodes below the
  // root: the part it shares with the previous run's chain is written as its length.
  std::vector<const Node*> previous, chain;
  for (size_t k = 0; k < given.size();) {
    const Node* node = pending_[given[k]].node.get();
    chain.clear();
    for (const Node* up = node; up != root_.get(); up = up->parent.get()) chain.push_back(up);
    std::reverse(chain.begin(), chain.end());
    size_t shared = 0;
    while (shared < chain.size() && shared < previous.size() && chain[shared] == previous[shared])
      ++shared;
    write.Number(shared);
    write.Number(chain.size() - shared);
    for (size_t level = shared; level < chain.size(); ++level) {
      write.Text(chain[level]->name);
      write.Number(chain[level]->inode);
    }
    size_t run = 0;
    while (k + run < given.size() && pending_[given[k + run]].node.get() == node) ++run;
    write.Number(run);
    for (size_t i = k; i < k + run; ++i) {
      const Node::Child& child = node->children[pending_[given[i]].child];
      write.Number(child.id);
      write.Number(child.listedInode);
      write.Text(node->ChildName(child));
    }
    k += run;
    previous.swap(chain);
  }
  // The ones kept keep their order.
  std::vector<Pending> kept;
  for (size_t at = 0, k = 0; at <= given.back(); ++at) {
    if (k < given.size() && given[k] == at)
      ++k;
    else
      kept.push_back(std::move(pending_[at]));
  }
  pending_.erase(pending_.begin(),
                 pending_.begin() + static_cast<std::ptrdiff_t>(given.back() + 1));
  pending_.insert(pending_.begin(), std::make_move_iterator(kept.begin()),
                  std::make_move_iterator(kept.end()));
  return given.size();
}

bool PendingDirectories::Take(std::string_view given) {
  WireReader read(given);
  const std::uint64_t count = read.Number();
  std::vector<std::shared_ptr<Node>> chain;
  for (std::uint64_t taken = 0; taken < count && read.Ok();) {
    const std::uint64_t shared = read.Number();
    const std::uint64_t added = read.Number();
    // Each node and each directory takes at least two bytes.
    if (shared > chain.size() || added > given.size()) return false;
    chain.resize(shared);
    for (std::uint64_t level = 0; level < added && read.Ok(); ++level) {
      const std::string_view name = read.Text();
      const std::uint64_t inode = read.Number();
      chain.push_back(MakeNode(chain.empty() ? root_ : chain.back(), name, inode));
    }
    const std::shared_ptr<Node>& node = chain.empty() ? root_ : chain.back();
    const std::uint64_t run = read.Number();
    if (run == 0 || run > count - taken) return false;
    for (std::uint64_t k = 0; k < run && read.Ok(); ++k) {
      const DirectoryId id = read.Number();
      const std::uint64_t listedInode = read.Number();
      const std::string_view name = read.Text();
      if (name.empty() || name.find('\0') != std::string_view::npos) return false;
      AddChild(node, id, listedInode, name);
      pending_.push_back({node, static_cast<std::uint32_t>(node->children.size() - 1)});
    }
    taken += run;
  }
  return read.Ok() && read.AtEnd();
}

void PendingDirectories::Clear() {
  clearing_ = true;
  pending_.clear();
  clearing_ = false;
}

}  // namespace mox::mpi
