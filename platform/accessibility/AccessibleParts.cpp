// The parts of a window for assistive technology, as accessible interfaces of Qt: the window's
// own (a widget's, with children of its own) and one for each part it draws.
#include "platform/accessibility/AccessibleParts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

#include "platform/windowing/Window.h"

namespace mox::platform {

namespace {

// Registers a window's client widget with Qt's accessibility, so that the parts the window paints
// itself appear as children of that widget. ShowAccessibleParts records role, name and source in a
// shared map keyed by the widget; Qt then calls Factory, which finds the entry and builds the
// window's interface. That interface makes an interface for a part when the part is first asked
// for by index. A part keeps only its window and its index, and reads the rest from the source at
// each query, so its answers change with the source. The registration has to be in the map before
// Qt asks for the interface, and it goes when the widget is destroyed.
QAccessible::Role QtRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::ToolBar:
      return QAccessible::ToolBar;
    case AccessibleRole::StatusBar:
      return QAccessible::StatusBar;
    case AccessibleRole::PushButton:
      return QAccessible::Button;
    // Static text leaves the switch for the final return, which also serves a value outside the
    // enumeration.
    case AccessibleRole::StaticText:
      break;
  }
  return QAccessible::StaticText;
}

struct Registration {
  AccessibleRole role;
  QString name;
  // Not owned: the source is called through this pointer at each query, so it has to outlive the
  // registration.
  const AccessiblePartSource* source;
};

// The windows that show parts, by their client widget; the parts are asked of the source
// each time.
std::map<const QObject*, Registration>& Registrations() {
  static std::map<const QObject*, Registration> registrations;
  return registrations;
}

class WindowWithParts;

// One part: no object of its own; what it says is asked of its window each time.
class PartInterface : public QAccessibleInterface {
 public:
  PartInterface(WindowWithParts& window, int index) : window_(window), index_(index) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

 private:
  // The part as the window shows it now; none when it has fewer parts now.
  std::optional<AccessiblePart> Part() const;

  // A plain reference, valid because the window's interface deletes its parts in its own
  // destructor.
  WindowWithParts& window_;
  // Position in the source's list, not an identity: if the list is reordered, this interface
  // describes whichever part now stands there.
  int index_;
};

// The window's widget: its parts come before any child widget it has.
class WindowWithParts : public QAccessibleWidget {
 public:
  WindowWithParts(QWidget* widget, const Registration& registration)
      : QAccessibleWidget(widget, QtRole(registration.role), registration.name),
        name_(registration.name) {}
  // Qt's registry owns the part interfaces, and they refer back to this object, so they are
  // removed here before it goes.
  ~WindowWithParts() override {
    for (auto& [index, id] : parts_) QAccessible::deleteAccessibleInterface(id);
  }

  // Looks the source up afresh by widget, so once the registration is erased the window simply has
  // no parts.
  std::vector<AccessiblePart> Parts() const {
    const auto found = Registrations().find(object());
    return found != Registrations().end() ? found->second.source->AccessibleParts()
                                          : std::vector<AccessiblePart>();
  }
  QWidget* Widget() const { return widget(); }

  int childCount() const override {
    return static_cast<int>(Parts().size()) + QAccessibleWidget::childCount();
  }
  // Indexes below the part count are drawn parts and the rest are child widgets, shifted down:
  // with 3 parts, index 3 is the base class's child 0.
  QAccessibleInterface* child(int index) const override {
    const int parts = static_cast<int>(Parts().size());
    if (index < 0) return nullptr;
    if (index >= parts) return QAccessibleWidget::child(index - parts);
    auto& id = parts_[index];
    // A new map entry starts at 0, which marks a part not registered yet; later calls reuse the
    // stored id, so a part keeps one interface.
    if (id == 0)
      id = QAccessible::registerAccessibleInterface(
          new PartInterface(*const_cast<WindowWithParts*>(this), index));
    return QAccessible::accessibleInterface(id);
  }
  // The inverse of child: with 3 parts, the base class's child 0 is reported as 3, while a
  // negative answer for an unknown child passes through unshifted.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : parts_)
      if (QAccessible::accessibleInterface(id) == child) return index;
    const int own = QAccessibleWidget::indexOfChild(child);
    return own < 0 ? own : own + static_cast<int>(Parts().size());
  }
  // The point arrives in screen coordinates and the part rectangles are in client ones, hence the
  // mapping. Right and bottom edges are exclusive, so a part from 10 to 20 takes x 10 to 19 and
  // adjoining parts never both match; where parts overlap, the first wins.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint point = widget()->mapFromGlobal(QPoint(x, y));
    const std::vector<AccessiblePart> parts = Parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const RECT& r = parts[i].rect;
      if (point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom)
        return child(static_cast<int>(i));
    }
    return QAccessibleWidget::childAt(x, y);
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return name_;
    return QAccessibleWidget::text(kind);
  }

 private:
  QString name_;
  mutable std::map<int, QAccessible::Id> parts_;
};

std::optional<AccessiblePart> PartInterface::Part() const {
  std::vector<AccessiblePart> parts = window_.Parts();
  // The list may have shrunk since this interface was made: index 4 has no part once only 4
  // remain.
  if (index_ >= static_cast<int>(parts.size())) return std::nullopt;
  return std::move(parts[static_cast<std::size_t>(index_)]);
}
bool PartInterface::isValid() const {
  return Part().has_value();
}
QWindow* PartInterface::window() const {
  return window_.window();
}
QAccessibleInterface* PartInterface::parent() const {
  return &window_;
}
QString PartInterface::text(QAccessible::Text kind) const {
  const std::optional<AccessiblePart> part = Part();
  if (kind != QAccessible::Name || !part) return {};
  return QString::fromUtf8(part->name);
}
QRect PartInterface::rect() const {
  const std::optional<AccessiblePart> part = Part();
  if (!part) return {};
  const RECT& r = part->rect;
  // Only the corner is mapped to the screen; the size carries over, so left 10 and right 34 give a
  // width of 24.
  return QRect(window_.Widget()->mapToGlobal(QPoint(r.left, r.top)),
               QSize(r.right - r.left, r.bottom - r.top));
}
QAccessible::Role PartInterface::role() const {
  const std::optional<AccessiblePart> part = Part();
  return part ? QtRole(part->role) : QAccessible::NoRole;
}
QAccessible::State PartInterface::state() const {
  QAccessible::State state;
  const std::optional<AccessiblePart> part = Part();
  if (!part) {
    state.invalid = true;
    return state;
  }
  state.disabled = !part->enabled;
  // A part has no visibility of its own and follows its window's widget.
  state.invisible = !window_.Widget()->isVisible();
  state.readOnly = part->role == AccessibleRole::StaticText;
  return state;
}

QAccessibleInterface* Factory(const QString&, QObject* object) {
  const auto found = Registrations().find(object);
  // Null tells Qt that this factory does not handle the object, leaving it to the other factories.
  if (found == Registrations().end()) return nullptr;
  return new WindowWithParts(static_cast<QWidget*>(object), found->second);
}

}  // namespace

void ShowAccessibleParts(Window& window, AccessibleRole role, const std::string& name,
                         const AccessiblePartSource& source) {
  QWidget* widget = window.ClientWidget();
  if (widget == nullptr) return;
  // The static's initialiser runs once, so the factory is installed a single time however many
  // windows register.
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(Factory), true);
  Registrations()[widget] = Registration{role, QString::fromUtf8(name), &source};
  // Erasing the entry keeps a later widget allocated at the same address from inheriting it; the
  // captured pointer serves only as the key.
  QObject::connect(widget, &QObject::destroyed, [widget] { Registrations().erase(widget); });
  // An interface made before this one knew nothing of the parts.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
      made != nullptr && dynamic_cast<WindowWithParts*>(made) == nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace mox::platform
