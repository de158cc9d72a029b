// Text, font and colour handling shared by the standard controls.
#include "platform/dialogs/Control.h"

#include <QImage>
#include <QPalette>
#include <QWidget>
#include <cstring>

#include "platform/dialogs/Utf8Prefix.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"

namespace mox::platform {

namespace {

// Serves a control's text and font messages from its widget and colours that widget by its
// parent's reply. Derived classes supply the text and the colour message through virtual methods,
// so one handler fits different kinds of control.
QColor ToQColor(COLORREF color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace

void Control::RefreshColours() {
  Window* parent = GetParent();
  if (!parent || !Widget()) return;
  // The parent sets its text colour in a context, read back below; this one-pixel image only backs
  // it and is never shown.
  QImage scratch(1, 1, QImage::Format_RGB32);
  DeviceContext dc(&scratch);
  const LRESULT answer =
      parent->SendMessage(ColourMessage(), reinterpret_cast<WPARAM>(&dc), HandleToLParam(Handle()));
  const Brush* brush = reinterpret_cast<const Brush*>(answer);
  QPalette palette = Widget()->palette();
  if (brush && !brush->IsNull()) {
    palette.setColor(QPalette::Window, ToQColor(brush->Color()));
    palette.setColor(QPalette::Button, ToQColor(brush->Color()));
    palette.setColor(QPalette::WindowText, ToQColor(dc.GetTextColor()));
    palette.setColor(QPalette::ButtonText, ToQColor(dc.GetTextColor()));
    Widget()->setAutoFillBackground(FillsBackground());
  } else {
    // Without a usable brush the default palette returns, so colours from an earlier answer do not
    // linger.
    palette = QPalette();
    Widget()->setAutoFillBackground(false);
  }
  Widget()->setPalette(palette);
}

LRESULT Control::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      SetControlText(text ? text : "");
      Window::DefWindowProc(message, wParam, lParam);
      return 1;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      // Size 0 must leave here, as wParam - 1 would wrap to a huge limit; size 8 gives limit 7,
      // keeping a byte for the terminator.
      if (!buffer || wParam == 0) return 0;
      const std::string text = ControlText();
      const std::size_t count = Utf8PrefixLength(text, wParam - 1);
      std::memcpy(buffer, text.data(), count);
      buffer[count] = '\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(ControlText().size());
    case WM_SETFONT:
      // Only the pointer is kept, so the font object must outlive its use here.
      font_ = reinterpret_cast<Font*>(wParam);
      if (Widget()) Widget()->setFont(font_ && font_->IsCreated() ? font_->QtFont() : QFont());
      Window::DefWindowProc(message, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    default:
      return Window::DefWindowProc(message, wParam, lParam);
  }
}

void Control::PostNcDestroy() {
  // No member may be touched after this delete.
  if (autoDelete_) delete this;
}

}  // namespace mox::platform
