// Menus: the menu bar of a frame and its popups, built from a menu template of the
// resources, and a window's system menu. Items are addressed by command id (MF_BYCOMMAND,
// searched through the popups) or by position (MF_BYPOSITION); they can be greyed, enabled
// and checked. Choosing an item posts WM_COMMAND (command id, 0) to the menu's window; an
// item the program adds to a system menu posts WM_SYSCOMMAND (command id, 0), as the
// platform's own items there do (the window's Restore, Move, Close and the like, which the
// menu keeps before the program's items and does not count among them).
// Callers: the MDI frame (its menu bar and window menu), the scan run (greys the popups), a
// comparison window (its own items in its system menu).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/resources/ResourceTypes.h"
#include "platform/windowing/Messages.h"

class QMenu;
class QMenuBar;
class QAction;

namespace mox::platform {

class Window;

inline constexpr UINT MENU_ITEM_NOT_FOUND = 0xFFFFFFFF;

class Menu {
 public:
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // A menu bar over bar, filled from the template; commands go to owner.
  static std::unique_ptr<Menu> CreateMenuBar(QMenuBar* bar, const MenuTemplate& items,
                                             Window* owner);
  // The program's items of a window's system menu (menu); they go to owner.
  static std::unique_ptr<Menu> ForSystemMenu(QMenu* menu, Window* owner);

  int GetMenuItemCount() const;
  // The command id at position, 0xFFFFFFFF for a popup, 0 for a separator.
  UINT GetMenuItemID(int position) const;
  Menu* GetSubMenu(int position) const;
  std::string GetMenuString(UINT item, UINT flags) const;
  // Returns the item's previous state (MF_GRAYED, MF_DISABLED), MENU_ITEM_NOT_FOUND when
  // there is no such item. A greyed popup stays grey until enabled here, whatever happens to
  // its window's enabling meanwhile.
  UINT EnableMenuItem(UINT item, UINT flags);
  // Returns the previous check state (MF_CHECKED or MF_UNCHECKED), MENU_ITEM_NOT_FOUND.
  UINT CheckMenuItem(UINT item, UINT flags);
  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR bits; MENU_ITEM_NOT_FOUND.
  UINT GetMenuState(UINT item, UINT flags) const;
  // Whether the command can be chosen now: its item and every popup above it enabled.
  // False for a command that is not in the menu.
  bool IsCommandEnabled(UINT command) const;
  bool AppendMenu(UINT flags, UINT command, const std::string& text);
  // Inserts a command or separator before item (a position with MF_BYPOSITION, which may be
  // the count to append; else a command, searched through the popups, whose menu takes it).
  bool InsertMenu(UINT item, UINT flags, UINT command, const std::string& text);
  bool DeleteMenu(UINT item, UINT flags);

  // Platform side.
  QMenu* NativeMenu() const { return menu_; }
  // Chooses the item as a click would (a posted WM_COMMAND); false when it is greyed.
  bool Choose(UINT command);

 private:
  struct Item;
  Menu(QMenuBar* bar, QMenu* menu, Window* owner, UINT choiceMessage = WM_COMMAND);
  void Fill(const MenuTemplate& items);
  Item* Find(UINT item, UINT flags, Menu** container = nullptr) const;
  QAction* AddAction(UINT flags, UINT command, const std::string& text);

  QMenuBar* bar_ = nullptr;
  QMenu* menu_ = nullptr;
  Window* owner_ = nullptr;
  UINT choiceMessage_ = WM_COMMAND;  // or WM_SYSCOMMAND
  std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace mox::platform
