// The accessibility queries behind AccessibleProbe.h, made as a screen reader makes them:
// QAccessible's interface of a widget, its children, their roles, names, rectangles and states.
#include "AccessibleProbe.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <gtest/gtest.h>

namespace mox::platform::testing {
namespace {

// Turns the accessible tree of a window's client widget into plain records that a test can
// compare. AccessibleClient and AccessibleParts start from ClientAccessible and copy what they
// find through NodeOf, which maps the toolkit's role with RoleOf. AccessibleItemNames goes to a
// list view's table interface instead. The results are copies, so they stay usable after the
// widgets are gone.
AccessibleRole RoleOf(QAccessible::Role role) {
  switch (role) {
    case QAccessible::ToolBar:
      return AccessibleRole::ToolBar;
    case QAccessible::Button:
      return AccessibleRole::Button;
    case QAccessible::StatusBar:
      return AccessibleRole::StatusBar;
    case QAccessible::StaticText:
      return AccessibleRole::StaticText;
    default:
      return AccessibleRole::Other;
  }
}

AccessibleNode NodeOf(QAccessibleInterface* accessible) {
  AccessibleNode node;
  if (accessible == nullptr) return node;
  node.role = RoleOf(accessible->role());
  node.name = accessible->text(QAccessible::Name).toStdString();
  const QRect r = accessible->rect();
  // Right and bottom lie one past the last pixel: left 10 and width 20 give 30, where
  // QRect::right() would give 29.
  node.screenRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  node.disabled = accessible->state().disabled;
  return node;
}

QAccessibleInterface* ClientAccessible(Window* window) {
  return QAccessible::queryAccessibleInterface(window->ClientWidget());
}

}  // namespace

AccessibleNode AccessibleClient(Window* window) {
  return NodeOf(ClientAccessible(window));
}

std::vector<AccessibleNode> AccessibleParts(Window* window) {
  std::vector<AccessibleNode> parts;
  QAccessibleInterface* client = ClientAccessible(window);
  if (client == nullptr) return parts;
  for (int i = 0; i < client->childCount(); ++i) {
    QAccessibleInterface* part = client->child(i);
    EXPECT_NE(part, nullptr) << "part " << i;
    // The missing part has already failed the test; skipping it lets the others be checked, but
    // the later records then move up one index.
    if (part == nullptr) continue;
    EXPECT_EQ(part->parent(), client) << "part " << i;
    EXPECT_EQ(client->indexOfChild(part), i) << "part " << i;
    const QRect r = part->rect();
    // An empty rectangle has no point inside it to ask for.
    if (!r.isEmpty()) {
      EXPECT_EQ(client->childAt(r.left() + r.width() / 2, r.top() + r.height() / 2), part)
          << "part " << i;
    }
    parts.push_back(NodeOf(part));
  }
  return parts;
}

std::vector<std::string> AccessibleItemNames(Window* window) {
  std::vector<std::string> names;
  QWidget* client = window->ClientWidget();
  auto* view = qobject_cast<QAbstractItemView*>(client);
  // The client may be the view itself; otherwise the search goes through all its descendants.
  if (view == nullptr) view = client->findChild<QAbstractItemView*>();
  if (view == nullptr) return names;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
  if (accessible == nullptr || accessible->tableInterface() == nullptr) return names;
  QAccessibleTableInterface* table = accessible->tableInterface();
  for (int row = 0; row < table->rowCount(); ++row)
    names.push_back(table->cellAt(row, 0)->text(QAccessible::Name).toStdString());
  return names;
}

}  // namespace mox::platform::testing
