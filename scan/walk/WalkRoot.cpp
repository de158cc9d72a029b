// The absolute root of a walk; see WalkRoot.h.
#include "scan/walk/WalkRoot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace mox {
namespace {

// Whether path names its names plainly: absolute, no "." or ".." among them.
bool IsPlainAbsolute(std::string_view path) {
  if (!IsAbsolutePath(path)) return false;
  for (size_t at = 0; at < path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view name = path.substr(at, slash - at);
    if (name == "." || name == "..") return false;
    at = slash + 1;
  }
  return true;
}

// The working directory: $PWD when it is a plain absolute name of it, as the shell keeps it.
std::string WorkingDirectory() {
  const char* pwd = std::getenv("PWD");
  struct stat named, here;
  if (pwd && IsPlainAbsolute(pwd) && stat(pwd, &named) == 0 && stat(".", &here) == 0 &&
      named.st_dev == here.st_dev && named.st_ino == here.st_ino)
    return pwd;
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr && errno == ERANGE)
    buffer.resize(buffer.size() * 2);
  return buffer.data();
}

}  // namespace

std::string AbsoluteRoot(std::string_view typed) {
  std::string whole;
  if (!IsAbsolutePath(typed)) whole = WorkingDirectory() + "/";
  whole.append(typed);
  // Name by name: empty ones (from "//" and a trailing '/') and "." go, ".." takes the one
  // before it away (none above the root).
  std::string root = "/";
  std::vector<size_t> starts;  // where each name of root starts
  for (size_t at = 0; at <= whole.size();) {
    size_t slash = whole.find('/', at);
    if (slash == std::string::npos) slash = whole.size();
    const std::string_view name = std::string_view(whole).substr(at, slash - at);
    at = slash + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!starts.empty()) {
        root.resize(starts.back());
        starts.pop_back();
      }
      continue;
    }
    starts.push_back(root.size());
    root.append(name).push_back('/');
  }
  return root;
}

}  // namespace mox
