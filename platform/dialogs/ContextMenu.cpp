// The context menu on QMenu; see ContextMenu.h.
#include "platform/dialogs/ContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/dialogs/DialogWindowAccess.h"

namespace mox::platform {

UINT TrackContextMenu(Window* owner, POINT screen, const std::vector<MenuChoice>& items) {
  ModalRequest request;
  request.kind = ModalKind::ContextMenu;
  request.owner = owner;
  request.menu = items;
  const ModalAnswer answer = ModalSeam::Run(request, [&] {
    // Made over the owner's widget, which takes it along should it go meanwhile.
    QPointer<QMenu> menu = new QMenu(OwnerWidget(owner));
    for (const MenuChoice& item : items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(item.text));
      action->setData(item.command);
      action->setEnabled(item.enabled);
    }
    QAction* chosen = menu->exec(QPoint(screen.x, screen.y));
    if (menu.isNull()) return ModalAnswer(0);
    const int command = chosen != nullptr ? chosen->data().toInt() : 0;
    delete menu.data();
    return ModalAnswer(command);
  });
  // Only an item that can be chosen is.
  for (const MenuChoice& item : items)
    if (item.enabled && item.command != 0 && static_cast<int>(item.command) == answer.result)
      return item.command;
  return 0;
}

}  // namespace mox::platform
