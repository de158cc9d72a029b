// Bubble help: the small yellow, rounded popup with a drop shadow that shows the text of the
// button-bar button under the pointer, just below that button. The button bar creates the
// one bubble at the first move over an enabled button and asks it to show for each further
// button; the bubble moves there (it is never recreated). A 500 ms timer hides it once the
// pointer is outside the bar or the bar is off the screen (its frame minimised or hidden),
// and a press on the bar hides it at once; the main frame hides it as it is minimised. Its
// text is never smaller than the dialogs' text. The bubble never takes the activation or
// keeps the focus. Start-up registers its window class
// (RegisterBubbleClass); the main frame closes it when the program ends.
// Relies on the platform's top-level popup windows, timers, pointer position and DCs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/windowing/Window.h"

namespace mox {

class ButtonBar;
struct BarButton;

class BubbleWindow : public platform::Window {
 public:
  static constexpr std::uintptr_t kTimerId = 8;
  static constexpr platform::UINT kTimerIntervalMs = 500;

  // Makes itself the one bubble (g_bubble), creates its window of the bubble class and
  // shows for button. A failed creation is reported; the object then stays, windowless,
  // in g_bubble.
  BubbleWindow(ButtonBar* owner, const char* overrideText, const char* secondLine,
               BarButton* button);
  ~BubbleWindow() override;

  // Shows the bubble below button with the button's text, or with overrideText (and,
  // when given and not empty, secondLine under it). Nothing happens when button is the
  // one shown already.
  void ShowBubble(BarButton* button, const char* overrideText = nullptr,
                  const char* secondLine = nullptr);
  // Hides the window, forgets the button and stops the timer.
  void Hide();

  ButtonBar* Owner() const { return owner_; }
  BarButton* CurrentButton() const { return currentButton_; }
  const std::string& Line1() const { return line1_; }
  const std::string& Line2() const { return line2_; }

 protected:
  void PostNcDestroy() override;

 private:
  DECLARE_MESSAGE_MAP()
  void OnPaint();
  void OnClose();
  platform::LRESULT OnSetFocus(platform::WPARAM previous, platform::LPARAM);

  ButtonBar* owner_;
  BarButton* currentButton_ = nullptr;
  platform::Font bubbleFont_;
  int textWidth_ = 0;
  int textHeight_ = 0;
  std::string line1_;
  std::string line2_;
};

// The timer procedure of the bubble: hides it once the pointer has left the button bar.
void BubbleTimerProc(platform::HWND window, platform::UINT message, std::uintptr_t id,
                     std::uint32_t time);

// Registers the bubble's window class and keeps its name in g_bubbleClass.
void RegisterBubbleClass();

// The one bubble: null before the first move over a button and after it has been closed.
extern BubbleWindow* g_bubble;
// The id the bubble timer was last started with.
extern std::uintptr_t g_bubbleTimerId;
// The name of the bubble's window class, once registered.
extern std::string g_bubbleClass;

}  // namespace mox
