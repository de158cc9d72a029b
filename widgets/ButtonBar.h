// The button bar: the strip of bitmap buttons along the top of the main frame's client
// area, under the menu. Each button stands for one main-frame command and posts it to the
// bar's parent when clicked; pointing at an enabled button shows its text in the bubble
// help (BubbleHelp.h), which the bar creates and drives. Start-up builds the one bar into
// g_buttonBar and adds its buttons; the scan run disables them all while it runs.
// Button changes from the mouse are drawn at once through a client DC, so the pressed look
// follows the pointer without waiting for a paint; only disabling and enabling all buttons
// go through invalidation. Assistive technology (a screen reader) sees the bar's buttons as
// push buttons named by their bubble texts. Relies on the platform's windows, capture, window
// classes, DCs, bitmaps from the resources, pens, brushes and accessibility.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/accessibility/AccessibleParts.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Pen.h"
#include "platform/windowing/Window.h"

namespace mox {

namespace platform {
class Brush;
class DeviceContext;
}  // namespace platform

// One button of the bar.
struct BarButton {
  int command = 0;  // posted to the bar's parent as WM_COMMAND
  platform::Bitmap upBitmap;
  platform::Bitmap downBitmap;  // shown while down, when it loaded
  bool down = false;
  bool push = true;       // a push button posts on release inside; a latching one on every press
  bool outline = false;   // a one-pixel black border
  bool bevel = false;     // the 3D edge lines, and the picture shifted while down
  bool enabled = true;    // a disabled button ignores the mouse and is drawn dimmed
  platform::RECT rect{};  // in the bar's client coordinates; right and bottom exclusive
  std::string bubbleText;

  // How far the picture sits inside the rectangle: one pixel for each of outline and bevel.
  int Inset() const { return (outline ? 1 : 0) + (bevel ? 1 : 0); }
  // Hit by a point when enabled and the point lies in the rectangle.
  bool IsHitBy(platform::POINT point) const;
};

class ButtonBar : public platform::Window, private platform::AccessiblePartSource {
 public:
  // Creates the bar as a visible child of parent at (0, 0), as wide as the screen is now and
  // height pixels high; it is never moved or resized afterwards. A bar that cannot be
  // created is fatal: the user is told and the program ends at once.
  ButtonBar(platform::Window* parent, int height);
  ~ButtonBar() override;

  // Appends a button. className "Button" (any letter case) makes a push button, anything
  // else a latching one; bevel and outline are on when their texts begin with 'Y'. Both
  // bitmaps are loaded from the program's resources by name. Does not repaint.
  void AddButton(const char* className, int command, int x, int y, int width, int height,
                 const char* upBitmapName, const char* downBitmapName, const char* bevel,
                 const char* outline, const char* bubbleText);
  // Disable or enable every button and repaint the whole bar; the down states, the capture
  // and the bubble are left as they are.
  void DisableAllButtons();
  void EnableAllButtons();

  // Draws one button into dc (a paint DC or a client DC of the bar).
  void DrawButton(BarButton& button, platform::DeviceContext& dc);

  const std::vector<std::unique_ptr<BarButton>>& Buttons() const { return buttons_; }
  bool Captured() const { return captured_; }

 protected:
  void PostNcDestroy() override;

 private:
  DECLARE_MESSAGE_MAP()
  void OnPaint();
  void OnMouseMove(platform::UINT flags, platform::POINT point);
  void OnLButtonDown(platform::UINT flags, platform::POINT point);
  void OnLButtonUp(platform::UINT flags, platform::POINT point);

  std::vector<platform::AccessiblePart> AccessibleParts() const override;
  void SetAllEnabled(bool enabled);
  void RedrawNow(BarButton& button);
  void PostCommand(const BarButton& button);

  platform::Pen shadowPen_;
  platform::Brush* background_ = nullptr;
  bool captured_ = false;
  BarButton* pressed_ = nullptr;
  std::vector<std::unique_ptr<BarButton>> buttons_;
};

// The program's one button bar, set by start-up; null before that and once it has gone.
extern ButtonBar* g_buttonBar;

}  // namespace mox
