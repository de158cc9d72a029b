// The table of registered window classes.
#include "platform/windowing/WindowClass.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

namespace mox::platform {

namespace {

// Keeps one process-wide table of window classes, keyed by upper-cased name so that lookups ignore
// case. Both ways of registering end in RegisterNamedWindowClass, whose table entry owns the
// stored copy; the pointer handed out lasts until the same name is registered again.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::map<std::string, std::unique_ptr<WindowClassInfo>>& Classes() {
  static std::map<std::string, std::unique_ptr<WindowClassInfo>> classes;
  return classes;
}

}  // namespace

const WindowClassInfo* RegisterNamedWindowClass(const WindowClassInfo& info) {
  auto& slot = Classes()[Upper(info.name)];
  slot = std::make_unique<WindowClassInfo>(info);
  return slot.get();
}

std::string RegisterWindowClass(UINT classStyle, int cursorId, Brush* background, int iconId) {
  for (const auto& [key, cls] : Classes()) {
    // The prefix limits reuse to generated names, so a class registered under a caller's own name
    // is not returned here. Brushes match by address.
    if (cls->name.rfind("Mox:", 0) == 0 && cls->classStyle == classStyle &&
        cls->cursorId == cursorId && cls->background == background && cls->iconId == iconId)
      return cls->name;
  }
  static int serial = 0;
  char name[64];
  // The serial separates classes that share a style but differ in cursor, brush or icon.
  std::snprintf(name, sizeof name, "Mox:%x:%d", classStyle, ++serial);
  RegisterNamedWindowClass(WindowClassInfo{name, classStyle, cursorId, background, iconId});
  return name;
}

const WindowClassInfo* FindWindowClass(const std::string& name) {
  auto& classes = Classes();
  auto it = classes.find(Upper(name));
  return it == classes.end() ? nullptr : it->second.get();
}

}  // namespace mox::platform
