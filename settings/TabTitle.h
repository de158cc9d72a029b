// TabTitle: the small control of a tabbed dialog that lies over the selected tab's label
// and carries the keyboard focus of the tab strip. It draws nothing but its focus mark, a
// one-pixel frame round the label (dark grey while it has the focus, the dialog face's grey
// otherwise); the label itself is painted by the dialog and shows through, since the
// control's window class has no background brush. The dialog's paint moves it over the
// selected tab. Created by TabDialog's set-up; deletes itself after its window is destroyed.
#pragma once

#include <string>

#include "platform/windowing/Window.h"

namespace mox {

class TabDialog;

class TabTitle : public platform::Window {
 public:
  // Creates the control as a child of owner at rect (client pixels); null when its window
  // cannot be created.
  static TabTitle* Create(TabDialog* owner, const platform::RECT& rect);

  bool Focused() const { return focused_; }

 protected:
  void PostNcDestroy() override;

 private:
  DECLARE_MESSAGE_MAP()
  explicit TabTitle(TabDialog* owner) : owner_(owner) {}
  platform::LRESULT OnPaint(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnSetFocus(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnKillFocus(platform::WPARAM, platform::LPARAM);
  void OnLButtonDown(platform::UINT flags, platform::POINT point);
  void SetFocused(bool focused);

  TabDialog* owner_;
  bool focused_ = false;
};

// Registers the TabTitle's window class (redrawn whole on resizing; no cursor, background
// brush or icon) and returns its name; start-up does it once, with the tab-key hook.
const std::string& RegisterTabTitleClass();

}  // namespace mox
