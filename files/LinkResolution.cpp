// The resolver of file names for the writer; see LinkResolution.h.
#include "files/LinkResolution.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

namespace mox::files {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// Sticky and writable by everyone: anyone may add a name there, and remove only their own.
bool IsSharedFolder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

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

// done, a folder ending in '/' (or empty for the current folder) with no link on its way,
// goes up one folder. As it holds no link, that is its last component taken off.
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

}  // namespace

ResolvedName ResolveName(const std::string& name) {
  ResolvedName result;
  auto fail = [&](int error) {
    result.target.clear();
    result.error = error;
    return result;
  };
  if (name.empty()) return fail(ENOENT);

  std::string done = name.starts_with('/') ? "/" : "";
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
    if (part == ".") continue;
    if (part == "..") {
      GoUp(done);
      continue;
    }
    const std::string path = done + part;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT || !last) return fail(errno);
      result.target = path;
      result.exists = false;
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (last) {
        result.target = path;
        result.exists = true;
        break;
      }
      if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
      done = path + "/";
      continue;
    }

    if (++links > kMaxLinks) return fail(ELOOP);
    struct stat folder {};
    if (::stat(done.empty() ? "." : done.c_str(), &folder) != 0) return fail(errno);
    const bool shared = IsSharedFolder(folder);
    if (shared && st.st_uid != caller && st.st_uid != folder.st_uid) {
      result.refusal = LinkRefusal::AnotherUsersLink;
      result.refusedLink = path;
      return fail(EACCES);
    }
    std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return fail(errno);
    if (static_cast<std::size_t>(length) >= text.size()) return fail(ENAMETOOLONG);
    const std::string_view link(text.data(), static_cast<std::size_t>(length));
    if (last && shared) sharedFinalLink = path;
    if (link.starts_with('/')) done.assign(1, '/');
    PushComponents(pending, link);
  }
  if (result.target.empty()) {
    // The name ends in a folder ("/", "a/..", "."): that folder is the target.
    result.target = done.empty() ? "." : done;
    result.exists = true;
  }
  if (!result.exists && !sharedFinalLink.empty()) {
    result.refusal = LinkRefusal::DanglingLink;
    result.refusedLink = sharedFinalLink;
    return fail(EACCES);
  }
  return result;
}

}  // namespace mox::files
