// The message bar: the strip along the bottom of the main frame's client area with three
// sunken panes of text. Pane 1 carries the main message (the start-up line, the directory
// being read, "Finished."), pane 2 the running file count of a scan, pane 3 the time the scan
// has taken. The main frame creates the one bar and places it on every resize;
// the scan reaches it through the shared g_messageBar. Assistive technology (a screen reader)
// sees the panes as texts named by what they show now. Relies on the
// platform's windows, window classes, paint DC, fonts, pens and accessibility.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/accessibility/AccessibleParts.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/FrameWindow.h"

namespace mox {

class MessageBar : public platform::FrameWindow, private platform::AccessiblePartSource {
 public:
  // A pane holds at most this many bytes of text.
  static constexpr std::size_t kPaneTextMax = 99;
  static constexpr int kPaneCount = 3;

  // Creates the bar as a bordered, visible child of parent. A failed creation is reported
  // in a message box; the object then exists without a window and still keeps pane texts.
  explicit MessageBar(platform::Window* parent);
  ~MessageBar() override;

  // Pane 1 and 2 select those panes, every other number pane 3. Stores the text (a longer
  // one keeps its last kPaneTextMax bytes, so a long path shows its last directories) and
  // invalidates that pane's interior; the next paint shows it.
  void SetPaneText(int pane, std::string_view text);
  // The text of pane 1, 2 or 3 (other numbers: pane 3), as stored.
  const std::string& PaneText(int pane) const;

  // The text a pane keeps of `text`: all of it when short enough, else its end, cut at the
  // start of a UTF-8 sequence so no character is split.
  static std::string FitPaneText(std::string_view text);
  // The rectangle SetPaneText invalidates for a pane (index 0 to 2), for a client bottom b;
  // the pane's text is clipped to it, so a repaint leaves nothing of the text before.
  static platform::RECT PaneRepaintRect(int paneIndex, int clientBottom);

 private:
  DECLARE_MESSAGE_MAP()
  void OnPaint();
  void OnClose();

  static int PaneIndex(int pane);
  std::vector<platform::AccessiblePart> AccessibleParts() const override;

  std::array<std::string, kPaneCount> panes_;
  platform::Font barFont_;
};

}  // namespace mox
