// Dialog template pages: groups of controls built at run time inside a host dialog from a
// dialog template resource, shown and hidden as a unit. A PageSet keeps every page of one
// host dialog; at most one page is shown, the controls of the others are hidden and
// disabled. The controls are direct children of the host dialog, placed from the top-left
// corner of a placeholder control of the host (a group box), so a template laid out at 0,0
// lands inside the placeholder; they take the host dialog's font and dialog units, and
// follow the placeholder in the tab order.
//
// The tabbed dialog engine (TabDialog) makes one set per dialog and one page per tab, the
// page id being the tab index. Plain records and free functions; nothing here knows of
// tabs, and nothing shows a message: every failure is a false (or 0) result.
//
// A page goes: added (template loaded, no controls) -> created (controls exist, hidden)
// -> shown (visible and enabled) <-> hidden (invisible and disabled) -> freed. Hiding never
// destroys controls, so what the user typed into a hidden page survives page switches.
// The host dialog calls FreePageSet before its window goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/ResourceFile.h"
#include "platform/resources/ResourceTypes.h"
#include "platform/windowing/Messages.h"

namespace mox {

// PageRecord::flags: create the page's controls (hidden) as soon as the page is added;
// without it they are made when the page is first shown.
inline constexpr int kCreatePageControlsAtOnce = 2;

struct PageRecord {
  // ---- filled by the caller ----
  const platform::ResourceFile* instance = nullptr;  // the resources that hold the template
  std::string templateName;
  int pageId = 0;
  int flags = 0;

  // ---- filled by AddPage ----
  // The template as stored in the resources (it outlives the page).
  std::span<const std::uint8_t> resource;
  int itemCount = 0;
  // The template's control items, in template order. Of each item its class, title, style,
  // position, size and id are used; its extended style is not.
  std::vector<platform::DialogItemTemplate> items;
  // The page's controls, one per item in template order (null where a control could not be
  // made); empty while the controls do not exist.
  std::optional<std::vector<platform::HWND>> controls;

  // Loaded: the template was found and holds at least one item.
  bool IsLoaded() const { return !resource.empty() && itemCount > 0; }
};

struct PageSet {
  platform::HWND ownerWindow = nullptr;  // the host dialog, parent of every control
  int hostId = 0;                        // control id of the placeholder in the host
  int currentPage = -1;                  // pageId of the page shown; -1 when none
  std::vector<PageRecord> pages;         // in the order they were added
};

// A set with no pages and no page shown.
std::unique_ptr<PageSet> CreatePageSet(platform::HWND ownerWindow, int hostId);
// Loads the record's template and, with kCreatePageControlsAtOnce, creates its controls
// hidden; then appends the record. Returns the new number of pages, or 0 when the template
// is missing or damaged, or has no items while creation was asked for at once (the page is
// then not in the set).
int AddPage(PageSet& set, const PageRecord& record);
// Hides the page shown and shows the page pageId (its controls are created first when they
// do not exist yet); asking for the page already shown does nothing and succeeds. False
// when there is no such page or it has no controls; the page shown before is hidden all the
// same and pageId becomes the current page.
bool ShowPage(PageSet& set, int pageId);
// Destroys every page's controls and forgets the pages.
void FreePageSet(PageSet& set);

// ---- the inner operations, in the order the ones above use them ----

// Finds the template in the record's resources and reads its item count and items.
bool LoadPageTemplate(PageRecord& record);
// The first page with that id, or null.
PageRecord* FindPage(PageSet& set, int pageId);
// Creates the page's controls hidden unless they exist.
bool EnsurePageControls(PageSet& set, PageRecord& record);
// Creates one control per item, at the placeholder's top-left corner plus the item's
// position in the host's dialog units, each after the previous one in the tab order (the
// first after the placeholder), with the host's font. Visible only with visible set.
bool CreatePageControls(platform::HWND hostWindow, int hostId, PageRecord& record, bool visible);
// Shows and enables, or hides and disables, every control of a loaded page with controls.
bool ShowPageControls(PageRecord& record, bool show);
void DestroyPageControls(PageRecord& record);

}  // namespace mox
