// Inside the controls only: makes sure a Qt widget handles each input event once. The
// windowing layer hands a control's key and mouse events to the widget itself once the
// control's default procedure is reached, and Qt may then deliver the same event again;
// the widget remembers the event it last handled, and a filter that runs after the
// windowing layer's drops the repeat. Harmless where no repeat happens.
#pragma once

#include <QEvent>
#include <QObject>

namespace mox::platform {

// Drops an input event that the watched object has already handled (*lastHandled).
class RepeatedInputFilter : public QObject {
 public:
  RepeatedInputFilter(QObject* watched, const QEvent** lastHandled)
      : QObject(watched), watched_(watched), lastHandled_(lastHandled) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != watched_) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        const bool repeat = *lastHandled_ == event;
        *lastHandled_ = nullptr;
        return repeat;
      }
      default:
        return false;
    }
  }

 private:
  QObject* watched_;
  const QEvent** lastHandled_;
};

// A Qt widget class W that remembers the last event it handled.
template <class W>
class SingleDelivery : public W {
 public:
  using W::W;
  const QEvent* lastHandled = nullptr;

 protected:
  bool event(QEvent* event) override {
    lastHandled = event;
    return W::event(event);
  }
};

// Makes a W whose input events reach it once. Call before the windowing layer attaches its
// own filter (that is, in CreateNativeWidget), so that this filter runs after it.
template <class W, class... Args>
W* MakeSingleDeliveryWidget(Args&&... args) {
  auto* widget = new SingleDelivery<W>(std::forward<Args>(args)...);
  widget->installEventFilter(new RepeatedInputFilter(widget, &widget->lastHandled));
  return widget;
}

}  // namespace mox::platform
