// A comparison window: the MDI child that shows what changed between a saved report and a
// newer report (a scanned or opened report window's, or a second saved report), titled
// "Changes since NAME" (the older file's name without its folder). One row per changed
// directory, largest change first, as moxtally-report --compare writes them (ComparisonLines.h),
// then the command's summary; the list draws them in columns, grown directories in the
// report's red, shrunk ones in blue, new and vanished ones marked so.
//
// It shows own bytes at first; Subtree Totals in its system menu, or Ctrl+T, switches to the
// subtree totals (as --subtree does) and back. The other comparison is made by a background
// task (BackgroundWork.h) the first time it is asked for, while the window keeps showing the
// one it has; a timer of the window sees it done and shows it, and the title says "(subtree
// totals)" while those are shown. The window holds both reports' models (shared, so it outlives the
// windows they came from), and its comparisons' names point into them.
//
// The main frame's Save Analysis writes the shown comparison's text and Print prints it; the
// commands that make no sense for it (the file type report, a comparison of it) refuse it as
// they refuse the drive window. It takes part in Tile, Cascade and the Window menu as any MDI
// child. Relies on the scan engine's comparison and lines, the platform's MDI child, system
// menu, timers and owner-drawn list, and the Settings record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/BackgroundWork.h"
#include "platform/dialogs/OwnerDrawListBox.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/FrameWindow.h"
#include "scan/compare/ComparisonLines.h"
#include "scan/compare/ReportComparison.h"
#include "scan/model/ReportModel.h"
#include "settings/Settings.h"

namespace mox {

class ComparisonListBox;

class ComparisonWindow : public platform::MdiChildWindow {
 public:
  static constexpr std::uint8_t kWindowKind = 3;
  static constexpr platform::UINT kListId = 100;

  // Creates and shows the window in frame's MDI client (the application's main window when
  // null), in the report font of settings. ownBytes is the comparison of older with newer by
  // their own bytes; olderFileName the file older was read from.
  ComparisonWindow(const Settings& settings, const std::string& olderFileName,
                   std::shared_ptr<const ReportModel> older,
                   std::shared_ptr<const ReportModel> newer, ReportComparison ownBytes,
                   platform::MdiFrameWindow* frame = nullptr);
  ~ComparisonWindow() override;

  // The comparison shown and its lines.
  const ReportComparison& Comparison() const { return *comparisons_[shown_]; }
  ComparisonLines& Lines() { return *lines_; }
  bool ShowsSubtreeTotals() const { return shown_ == kSubtree; }
  // True while the other comparison is being made.
  bool Switching() const { return switching_ != nullptr; }

  // Asks for the other figures: shown at once when they are made, else once they are.
  // Asking again before then takes the request back.
  void ToggleSubtreeTotals();
  // The window's title for what it shows.
  std::string Title() const;

  ComparisonListBox* comparisonList = nullptr;  // owned by its own window
  bool layoutReady = false;
  std::uint8_t windowKind = kWindowKind;
  platform::Font reportFont;
  int itemHeight = 0;

 private:
  class LineSource : public platform::ListItemSource {
   public:
    explicit LineSource(ComparisonWindow& window) : window_(window) {}
    int ItemCount() const override;
    std::string ItemText(int index) const override;

   private:
    ComparisonWindow& window_;
  };

  static constexpr int kOwnBytes = 0;
  static constexpr int kSubtree = 1;

  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnSize(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnFrameMessage(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnSystemCommand(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnTimer(platform::WPARAM, platform::LPARAM);
  void Show(int which);

  std::string olderFileName_;
  std::shared_ptr<const ReportModel> older_, newer_;
  std::unique_ptr<ReportComparison> comparisons_[2];
  int shown_ = kOwnBytes;
  int wanted_ = kOwnBytes;
  std::unique_ptr<ComparisonLines> lines_;
  LineSource source_{*this};
  // What the task that makes the other comparison hands back; shared with it.
  struct Made {
    std::unique_ptr<ReportComparison> comparison;
    bool outOfMemory = false;
  };
  std::shared_ptr<Made> made_;
  std::unique_ptr<BackgroundTask> switching_;
};

}  // namespace mox
