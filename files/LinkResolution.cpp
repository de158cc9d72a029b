// The resolver of file names for the writer; see LinkResolution.h.
#include "files/LinkResolution.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

namespace mox::files {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// The f_type statfs gives for /proc.
constexpr long kProcSuperMagic = 0x9fa0;

constexpr int kPathFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// Puts the components of path onto pending so that the first is taken first (pending's back).
void PushComponents(std::vector<std::string>& pending, std::string_view path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at && path.substr(at, slash - at) != ".")
      parts.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  // A name that ends in '/' (or "/.") names a folder: a last "." keeps its component from
  // being taken for the file.
  if (!path.empty() && (path.ends_with('/') || path.ends_with("/.")) && !parts.empty())
    parts.emplace_back(".");
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// done, a folder ending in '/' (or empty for the current folder) as reached from the name,
// goes up one folder, as the text of a path with no link on its way does.
void GoUp(std::string& done) {
  if (done == "/") return;
  const bool upAlready = done.empty() || done == "../" || done.ends_with("/../");
  if (upAlready) {
    done += "../";
    return;
  }
  const std::size_t slash = done.rfind('/', done.size() - 2);
  done.resize(slash == std::string::npos ? 0 : slash + 1);
}

// The number a name in a descriptor folder of /proc stands for ("0", "12"; never "012"), or -1.
int DescriptorNumber(std::string_view part) {
  if (part.empty() || part.size() > 9 || (part.size() > 1 && part.front() == '0')) return -1;
  int number = 0;
  for (const char c : part) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Whether folder is this process's (or this thread's) folder of descriptors in /proc.
bool IsOwnDescriptorFolder(int folder, const struct stat& status) {
  struct statfs fileSystem {};
  if (::fstatfs(folder, &fileSystem) != 0 || fileSystem.f_type != kProcSuperMagic) return false;
  for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat st {};
    if (::stat(own, &st) == 0 && st.st_dev == status.st_dev && st.st_ino == status.st_ino)
      return true;
  }
  return false;
}

}  // namespace

bool IsSharedFolder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

ResolvedName ResolveName(const std::string& name) {
  ResolvedName result;
  auto fail = [&](int error) {
    result.error = error;
    result.folder.Reset();
    result.object.Reset();
    return std::move(result);
  };
  if (name.empty()) return fail(ENOENT);

  const bool absolute = name.starts_with('/');
  std::string done = absolute ? "/" : "";
  Descriptor folder(::open(absolute ? "/" : ".", kPathFlags | O_DIRECTORY));
  if (!folder.Valid()) return fail(errno);
  std::vector<std::string> pending;
  PushComponents(pending, name);
  int links = 0;
  // The last link that the final name went through in a shared folder, if any.
  std::string sharedFinalLink;
  const uid_t caller = ::geteuid();

  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    if (part == "." || part == "..") {
      if (part == "..") {
        Descriptor up(::openat(folder.Get(), "..", kPathFlags | O_DIRECTORY));
        if (!up.Valid()) return fail(errno);
        folder = std::move(up);
        GoUp(done);
      }
      continue;
    }
    Descriptor found(::openat(folder.Get(), part.c_str(), kPathFlags));
    if (!found.Valid()) {
      if (errno != ENOENT || !last) return fail(errno);
      result.name = part;
      break;
    }
    struct stat st {};
    if (::fstat(found.Get(), &st) != 0) return fail(errno);
    if (!S_ISLNK(st.st_mode)) {
      if (last) {
        result.name = part;
        result.object = std::move(found);
        result.objectStatus = st;
        break;
      }
      if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
      folder = std::move(found);
      done += part + "/";
      continue;
    }

    if (++links > kMaxLinks) return fail(ELOOP);
    struct stat folderStatus {};
    if (::fstat(folder.Get(), &folderStatus) != 0) return fail(errno);
    const bool shared = IsSharedFolder(folderStatus);
    if (shared && st.st_uid != caller && st.st_uid != folderStatus.st_uid) {
      result.refusal = LinkRefusal::AnotherUsersLink;
      result.refusedLink = done + part;
      return fail(EACCES);
    }
    if (last && IsOwnDescriptorFolder(folder.Get(), folderStatus)) {
      if (const int number = DescriptorNumber(part); number >= 0) {
        result.ownDescriptor = number;
        result.folder.Reset();
        return result;
      }
    }
    std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlinkat(found.Get(), "", text.data(), text.size());
    if (length < 0) return fail(errno);
    if (static_cast<std::size_t>(length) >= text.size()) return fail(ENAMETOOLONG);
    const std::string_view link(text.data(), static_cast<std::size_t>(length));
    if (last && shared) sharedFinalLink = done + part;
    if (link.starts_with('/')) {
      Descriptor top(::open("/", kPathFlags | O_DIRECTORY));
      if (!top.Valid()) return fail(errno);
      folder = std::move(top);
      done.assign(1, '/');
    }
    PushComponents(pending, link);
  }
  if (result.name.empty()) {
    // The name ends in a folder ("/", "a/..", "."): that folder is the object.
    result.object.Reset(::fcntl(folder.Get(), F_DUPFD_CLOEXEC, 0));
    if (!result.object.Valid() || ::fstat(result.object.Get(), &result.objectStatus) != 0)
      return fail(errno);
  }
  if (!result.object.Valid() && !sharedFinalLink.empty()) {
    result.refusal = LinkRefusal::DanglingLink;
    result.refusedLink = sharedFinalLink;
    return fail(EACCES);
  }
  if (::fstat(folder.Get(), &result.folderStatus) != 0) return fail(errno);
  result.sharedFolder = IsSharedFolder(result.folderStatus);
  result.path = result.name.empty() ? (done.empty() ? "." : done) : done + result.name;
  result.folder = std::move(folder);
  return result;
}

}  // namespace mox::files
