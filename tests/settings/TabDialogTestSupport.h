// Helpers of the tabbed dialog tests: a tabbed dialog that records its tab notifications,
// on the preferences frame (template 121 with the four PREF pages) or on a template of the
// test's own, and the measures of the strip the tests compute positions from.
#pragma once

#include <string>
#include <vector>

#include "GuiTestHarness.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/windowing/WindowDC.h"
#include "resources/resource.h"
#include "settings/TabDialog.h"
#include "settings/TabTitle.h"

namespace mox::settings_test {

class RecordingTabDialog : public TabDialog {
 public:
  // The preferences frame with its four labels and pages, or other labels and pages.
  explicit RecordingTabDialog(std::vector<std::string> labels = {"General", "Sort", "Font",
                                                                 "Masks"},
                              std::vector<std::string> pages = {"PREF-GENERAL", "PREF-SORT",
                                                                "PREF-FONT", "PREF-MASKS"},
                              bool tabsOnly = false)
      : TabDialog(platform::ResourceId(IDD_PREFERENCES), nullptr, 0, tabsOnly),
        labels_(std::move(labels)),
        pages_(std::move(pages)) {}
  RecordingTabDialog(platform::DialogTemplate dialogTemplate, std::vector<std::string> labels,
                     std::vector<std::string> pages)
      : TabDialog(std::move(dialogTemplate), nullptr, 0, false),
        labels_(std::move(labels)),
        pages_(std::move(pages)) {}

  std::vector<std::string> events;  // "+label" selected, "-label" deselected

 protected:
  bool OnInitDialog() override {
    SetPages(labels_, pages_, IDC_PAGE_PLACEHOLDER, -1);
    return TabDialog::OnInitDialog();
  }
  void OnTabSelected(int, const std::string& label) override { events.push_back("+" + label); }
  void OnTabDeselected(int, const std::string& label) override { events.push_back("-" + label); }

 private:
  std::vector<std::string> labels_;
  std::vector<std::string> pages_;
};

// The strip's measures as the paint uses them, in dialog client pixels.
struct StripMeasures {
  int t;           // height of "y" in the dialog font
  int gap;         // its width
  int frameLeft;   // FL
  int frameRight;  // FR
  int top, bottom;
  int LabelTop(int position) const { return top - t - 3 - position * (t + 9); }
};

inline platform::SIZE MeasureInDialogFont(platform::Window* dialog, const std::string& text) {
  platform::ClientDC dc(dialog);
  auto* font = reinterpret_cast<platform::Font*>(dialog->SendMessage(platform::WM_GETFONT));
  platform::Font* old = dc.SelectObject(font);
  const platform::SIZE size = dc.GetTextExtent(text);
  if (old != nullptr) dc.SelectObject(old);
  return size;
}

inline StripMeasures MeasuresOf(TabDialog& dialog) {
  const platform::SIZE y = MeasureInDialogFont(&dialog, "y");
  const platform::RECT page = dialog.Strip().pageRect;
  const int frame = platform::GetSystemMetrics(platform::SM_CXDLGFRAME) + 1;
  return StripMeasures{y.cy, y.cx, page.left - frame, page.right - frame, page.top, page.bottom};
}

inline platform::RECT InClient(const platform::Window& dialog, platform::Window* control) {
  platform::RECT r = control->GetWindowRect();
  dialog.ScreenToClient(&r);
  return r;
}

// The window's own visibility (WS_VISIBLE), whether or not its dialog is shown.
inline bool Shown(platform::Window* window) {
  return window != nullptr && (window->GetStyle() & WS_VISIBLE) != 0;
}

}  // namespace mox::settings_test
