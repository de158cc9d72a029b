// The root of a walk as a report names it: the directory the user typed, as an absolute path
// without "." or ".." components or doubled slashes, ending in '/'. A relative path is taken
// from the working directory as the shell knows it ($PWD when it names the working directory,
// so the links on the way there stay as the user went through them, as pwd -L shows; the
// system's name of the working directory otherwise), then ".." takes away the name before it,
// as cd -L does. The walk is given this path, so the tree walked is the tree named.
// Callers: moxtally-report and the desktop program's scan run, before they walk, and the
// export's writer for the root's name.
#pragma once

#include <string>
#include <string_view>

namespace mox {

std::string AbsoluteRoot(std::string_view typed);

// Whether path is absolute: a report of an earlier build may name its root as it was typed.
inline bool IsAbsolutePath(std::string_view path) {
  return path.starts_with('/');
}

}  // namespace mox
