// Menus over QMenuBar and QMenu: items found by command or position, greyed and checked
// through their actions; a chosen item posts WM_COMMAND to the owner window.
#include "platform/windowing/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

#include "platform/resources/WinStyles.h"
#include "platform/windowing/MessageQueue.h"
#include "platform/windowing/Window.h"

namespace mox::platform {

// Each menu level keeps its entries as Items beside the Qt actions that display them, and a popup
// entry owns the Menu of the next level. AddAction creates both sides together and DeleteMenu
// removes both, so positions here match those on screen. Greyed and checked states live in the
// actions alone and are read from there. A choice, by mouse or through Choose, triggers the
// action, which posts a message to the owner's handle.
struct Menu::Item {
  QAction* action = nullptr;  // for a popup: its menuAction()
  UINT command = 0;
  UINT flags = 0;  // MF_POPUP, MF_SEPARATOR as created
  std::unique_ptr<Menu> popup;
  std::string text;
};

// One of bar and menu must be set and the other null: the methods use the bar when there is one
// and the menu otherwise.
Menu::Menu(QMenuBar* bar, QMenu* menu, Window* owner, UINT choiceMessage)
    : bar_(bar), menu_(menu), owner_(owner), choiceMessage_(choiceMessage) {}

Menu::~Menu() = default;

std::unique_ptr<Menu> Menu::CreateMenuBar(QMenuBar* bar, const MenuTemplate& items, Window* owner) {
  std::unique_ptr<Menu> menu(new Menu(bar, nullptr, owner));
  menu->Fill(items);
  return menu;
}

std::unique_ptr<Menu> Menu::ForSystemMenu(QMenu* menu, Window* owner) {
  return std::unique_ptr<Menu>(new Menu(nullptr, menu, owner, WM_SYSCOMMAND));
}

QAction* Menu::AddAction(UINT flags, UINT command, const std::string& text) {
  auto item = std::make_unique<Item>();
  item->command = command;
  item->flags = flags & (MF_POPUP | MF_SEPARATOR);
  item->text = text;
  const QString label = QString::fromUtf8(text);
  if (flags & MF_SEPARATOR) {
    item->action = bar_ ? bar_->addSeparator() : menu_->addSeparator();
  } else if (flags & MF_POPUP) {
    QMenu* sub = bar_ ? bar_->addMenu(label) : menu_->addMenu(label);
    // The submenu inherits owner and message, so a choice at any depth reports the same way.
    item->popup.reset(new Menu(nullptr, sub, owner_, choiceMessage_));
    item->action = sub->menuAction();
  } else {
    item->action = bar_ ? bar_->addAction(label) : menu_->addAction(label);
    Window* owner = owner_;
    // Read once, when the item is added. The lambda holds only plain values, so it needs neither
    // this Menu nor the Window object when the item is chosen later.
    HWND handle = owner ? owner->Handle() : nullptr;
    const UINT message = choiceMessage_;
    QObject::connect(item->action, &QAction::triggered, item->action, [handle, command, message]() {
      // WM_SYSCOMMAND takes the bare command; another message gets it in the low word with
      // CMD_FROM_MENU in the high word.
      PostMessage(handle, message,
                  message == WM_SYSCOMMAND ? command : MAKEWPARAM(command, CMD_FROM_MENU), 0);
    });
  }
  if (flags & (MF_GRAYED | MF_DISABLED)) item->action->setEnabled(false);
  if (flags & MF_CHECKED) {
    item->action->setCheckable(true);
    item->action->setChecked(true);
  }
  QAction* action = item->action;
  items_.push_back(std::move(item));
  return action;
}

void Menu::Fill(const MenuTemplate& items) {
  for (const auto& t : items) {
    AddAction(t.flags, t.command, t.text);
    // items_.back() is the entry just added. A template entry must not combine MF_POPUP with
    // MF_SEPARATOR: the separator wins in AddAction, and there would be no popup to fill.
    if (t.flags & MF_POPUP) items_.back()->popup->Fill(t.children);
  }
}

// A position counts within this menu only, while a command is searched depth first through the
// popups, and the first match wins. container receives the menu that directly holds the item,
// which DeleteMenu needs.
Menu::Item* Menu::Find(UINT item, UINT flags, Menu** container) const {
  if (flags & MF_BYPOSITION) {
    if (item >= items_.size()) return nullptr;
    if (container) *container = const_cast<Menu*>(this);
    return items_[item].get();
  }
  for (const auto& i : items_) {
    if (!(i->flags & (MF_POPUP | MF_SEPARATOR)) && i->command == item) {
      if (container) *container = const_cast<Menu*>(this);
      return i.get();
    }
    if (i->popup) {
      if (Item* found = i->popup->Find(item, flags, container)) return found;
    }
  }
  return nullptr;
}

int Menu::GetMenuItemCount() const {
  return static_cast<int>(items_.size());
}

UINT Menu::GetMenuItemID(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= items_.size())
    return MENU_ITEM_NOT_FOUND;
  const Item& i = *items_[static_cast<std::size_t>(position)];
  if (i.flags & MF_POPUP) return MENU_ITEM_NOT_FOUND;
  if (i.flags & MF_SEPARATOR) return 0;
  return i.command;
}

Menu* Menu::GetSubMenu(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= items_.size()) return nullptr;
  return items_[static_cast<std::size_t>(position)]->popup.get();
}

std::string Menu::GetMenuString(UINT item, UINT flags) const {
  Item* i = Find(item, flags);
  return i ? i->text : std::string();
}

UINT Menu::GetMenuState(UINT item, UINT flags) const {
  Item* i = Find(item, flags);
  if (i == nullptr) return MENU_ITEM_NOT_FOUND;
  // The stored flags tell only popup or separator; the rest is added from the action's present
  // state.
  UINT state = i->flags;
  if (!i->action->isEnabled()) state |= MF_GRAYED;
  if (i->action->isChecked()) state |= MF_CHECKED;
  return state;
}

UINT Menu::EnableMenuItem(UINT item, UINT flags) {
  Item* i = Find(item, flags);
  if (i == nullptr) return MENU_ITEM_NOT_FOUND;
  const UINT previous = i->action->isEnabled() ? MF_ENABLED : MF_GRAYED;
  // flags carries both how to find the item and its new state: MF_BYPOSITION | MF_GRAYED greys the
  // item at that position.
  const bool enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
  // A popup's menu widget follows its window's enabling, and takes its item along: a popup
  // greyed on purpose is disabled itself, so that enabling the frame again (as the end of a
  // modal dialog does) leaves it grey.
  if (i->popup && i->popup->menu_ != nullptr) i->popup->menu_->setEnabled(enabled);
  i->action->setEnabled(enabled);
  return previous;
}

UINT Menu::CheckMenuItem(UINT item, UINT flags) {
  Item* i = Find(item, flags);
  if (i == nullptr) return MENU_ITEM_NOT_FOUND;
  const UINT previous = i->action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
  // Qt checks only checkable actions, and plain items are created without that property.
  i->action->setCheckable(true);
  i->action->setChecked((flags & MF_CHECKED) != 0);
  return previous;
}

// A command counts as enabled only if its own item and each popup on the way to it are enabled, so
// greying a popup disables the commands inside. An unknown command answers false.
bool Menu::IsCommandEnabled(UINT command) const {
  for (const auto& i : items_) {
    if (!(i->flags & (MF_POPUP | MF_SEPARATOR)) && i->command == command)
      return i->action->isEnabled();
    if (i->popup && i->popup->Find(command, MF_BYCOMMAND)) {
      return i->action->isEnabled() && i->popup->IsCommandEnabled(command);
    }
  }
  return false;
}

bool Menu::AppendMenu(UINT flags, UINT command, const std::string& text) {
  // Without MF_POPUP, AddAction can add only a plain item or a separator.
  return AddAction(flags & ~static_cast<UINT>(MF_POPUP), command, text) != nullptr;
}

bool Menu::InsertMenu(UINT item, UINT flags, UINT command, const std::string& text) {
  Menu* container = this;
  std::size_t position = items_.size();
  if (flags & MF_BYPOSITION) {
    if (item > items_.size()) return false;
    position = item;
  } else {
    Item* before = Find(item, flags, &container);
    if (before == nullptr) return false;
    position = 0;
    while (container->items_[position].get() != before) ++position;
  }
  // Appended, then moved before the item at position, action and record alike.
  const UINT itemFlags = flags & ~static_cast<UINT>(MF_POPUP | MF_BYPOSITION);
  QAction* action = container->AddAction(itemFlags, command, text);
  if (position + 1 == container->items_.size()) return true;
  QWidget* widget = container->bar_ ? static_cast<QWidget*>(container->bar_)
                                    : static_cast<QWidget*>(container->menu_);
  widget->removeAction(action);
  widget->insertAction(container->items_[position]->action, action);
  std::rotate(container->items_.begin() + static_cast<std::ptrdiff_t>(position),
              container->items_.end() - 1, container->items_.end());
  return true;
}

bool Menu::DeleteMenu(UINT item, UINT flags) {
  Menu* container = nullptr;
  Item* i = Find(item, flags, &container);
  if (i == nullptr) return false;
  for (auto it = container->items_.begin(); it != container->items_.end(); ++it) {
    if (it->get() != i) continue;
    QAction* action = i->action;
    if (container->bar_)
      container->bar_->removeAction(action);
    else
      container->menu_->removeAction(action);
    // removeAction merely detaches the action. A popup's action belongs to its QMenu and is left
    // to it; others are deleted later, from the event loop, so that an item may be removed while
    // its own action is still triggering. This must precede the erase, which frees i.
    if (!i->popup) action->deleteLater();
    container->items_.erase(it);
    return true;
  }
  return false;
}

bool Menu::Choose(UINT command) {
  Item* i = Find(command, MF_BYCOMMAND);
  // The action knows only its own state, so a greyed popup above it has to be checked here. True
  // means that the action was triggered; the owner handles the posted message later.
  if (i == nullptr || !IsCommandEnabled(command)) return false;
  i->action->trigger();
  return true;
}

}  // namespace mox::platform
