// Dialog template pages: loading the templates, making, showing, hiding and destroying the
// controls of each page.
#include "settings/PageSet.h"

#include <algorithm>

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/Dialog.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/Window.h"

namespace mox {

using namespace platform;

std::unique_ptr<PageSet> CreatePageSet(HWND ownerWindow, int hostId) {
  auto set = std::make_unique<PageSet>();
  set->ownerWindow = ownerWindow;
  set->hostId = hostId;
  return set;
}

bool LoadPageTemplate(PageRecord& record) {
  if (record.instance == nullptr) return false;
  const std::optional<std::span<const std::uint8_t>> raw =
      record.instance->Raw(ResourceType::Dialog, ResourceId(record.templateName));
  if (!raw || raw->empty()) return false;
  // The template's own style, position, size, menu, class, caption and font have no
  // effect: only its items are used.
  std::optional<DialogTemplate> parsed = ResourceFile::ParseDialog(*raw);
  if (!parsed) return false;
  record.resource = *raw;
  record.items = std::move(parsed->items);
  record.itemCount = static_cast<int>(record.items.size());
  record.controls.reset();
  return true;
}

PageRecord* FindPage(PageSet& set, int pageId) {
  auto it = std::find_if(set.pages.begin(), set.pages.end(),
                         [pageId](const PageRecord& page) { return page.pageId == pageId; });
  return it == set.pages.end() ? nullptr : &*it;
}

bool CreatePageControls(HWND hostWindow, int hostId, PageRecord& record, bool visible) {
  if (!record.IsLoaded()) return false;
  Window* host = Window::FromHandle(hostWindow);
  Window* placeholder = host ? host->GetDlgItem(hostId) : nullptr;
  if (placeholder == nullptr) return false;
  RECT origin = placeholder->GetWindowRect();
  MapWindowPoints(nullptr, hostWindow, &origin);
  const LRESULT font = host->SendMessage(WM_GETFONT);

  std::vector<HWND> controls;
  controls.reserve(record.items.size());
  HWND previous = placeholder->Handle();
  for (const DialogItemTemplate& item : record.items) {
    // x, y, cx, cy as one rectangle: cx and cy become the width and height in pixels.
    RECT units{item.x, item.y, item.cx, item.cy};
    MapDialogRect(host, &units);
    const int x = origin.left + units.left;
    const int y = origin.top + units.top;
    std::uint32_t style = item.style;
    if (!visible) style &= ~static_cast<std::uint32_t>(WS_VISIBLE);
    Window* control = CreateControlWindow(0, item.className, item.text, style,
                                          RECT{x, y, x + units.right, y + units.bottom}, host,
                                          item.id, item.textOrdinal);
    if (control == nullptr) {
      controls.push_back(nullptr);
      continue;
    }
    control->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    previous = control->Handle();
    if (font != 0) control->SendMessage(WM_SETFONT, static_cast<WPARAM>(font), 0);
    controls.push_back(control->Handle());
  }
  record.controls = std::move(controls);
  return true;
}

bool EnsurePageControls(PageSet& set, PageRecord& record) {
  if (record.controls) return true;
  return CreatePageControls(set.ownerWindow, set.hostId, record, false);
}

bool ShowPageControls(PageRecord& record, bool show) {
  if (!record.IsLoaded() || !record.controls) return false;
  for (HWND control : *record.controls) {
    if (control == nullptr) continue;
    if (show) {
      // Showing enables every control, whatever its template style said.
      EnableWindow(control, true);
      ShowWindow(control, SW_SHOW);
    } else {
      ShowWindow(control, SW_HIDE);
      EnableWindow(control, false);
    }
  }
  return true;
}

void DestroyPageControls(PageRecord& record) {
  if (!record.controls) return;
  for (HWND control : *record.controls) {
    if (control != nullptr) DestroyWindow(control);
  }
  record.controls.reset();
}

int AddPage(PageSet& set, const PageRecord& record) {
  PageRecord page = record;
  if (!LoadPageTemplate(page)) return 0;
  if ((page.flags & kCreatePageControlsAtOnce) && !EnsurePageControls(set, page)) return 0;
  set.pages.push_back(std::move(page));
  return static_cast<int>(set.pages.size());
}

bool ShowPage(PageSet& set, int pageId) {
  if (pageId == set.currentPage) return true;
  // A current id without a page (its template was missing) has nothing to hide; it does not
  // keep the other pages from being shown.
  if (set.currentPage != -1) {
    if (PageRecord* shown = FindPage(set, set.currentPage)) ShowPageControls(*shown, false);
  }
  set.currentPage = pageId;
  PageRecord* page = FindPage(set, pageId);
  if (page == nullptr || !EnsurePageControls(set, *page)) return false;
  return ShowPageControls(*page, true);
}

void FreePageSet(PageSet& set) {
  for (PageRecord& page : set.pages) DestroyPageControls(page);
  set.pages.clear();
  set.currentPage = -1;
}

}  // namespace mox
