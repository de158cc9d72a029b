// The common base of the standard controls (buttons, edits, statics, list boxes): a window
// on a ready-made Qt widget whose text, font and colours follow the platform's messages.
// WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH read and write the widget's text, WM_SETFONT /
// WM_GETFONT keep the font object and give the widget its Qt font, and the colours come from
// the parent's answer to the control-colour message of the control's kind (a brush answer
// paints the control's face in the brush's colour with the context's text colour).
// Controls made by CreateControlWindow own themselves and are deleted with their windows.
// Callers: the control classes, Dialog (colours after initialisation), the page machinery.
#pragma once

#include <string>

#include "platform/windowing/Window.h"

namespace mox::platform {

class Font;

class Control : public Window {
 public:
  // Asks the parent for this control's colours (WM_CTLCOLORBTN, WM_CTLCOLORSTATIC, ...) and
  // applies the answer to the widget.
  void RefreshColours();
  Font* GetFont() const { return font_; }
  // Deleted by its own window's destruction (controls made from templates).
  void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  // The widget's text as the control shows it (mnemonic marks included).
  virtual std::string ControlText() const = 0;
  virtual void SetControlText(const std::string& text) = 0;
  // The control-colour message this kind of control sends its parent.
  virtual UINT ColourMessage() const = 0;
  // Whether a brush answer fills the control's rectangle (a group box only frames what
  // lies inside it, so it takes the colours but fills nothing).
  virtual bool FillsBackground() const { return true; }

  QWidget* Widget() const { return ClientWidget(); }

 private:
  Font* font_ = nullptr;
  bool autoDelete_ = false;
};

}  // namespace mox::platform
