// A report window: the MDI child that shows one report (Report.h), of a scanned tree or of a
// report file opened, and listens to it as a view listens to its document. The report holds
// everything shown (its model, rows, order, mode, masks and sums); the window holds the report,
// its font and its list, whose items are the report's rows, each line formatted only when it
// is drawn. While a walk fills the report the rows are the directories finished so far, in the
// order they finished (the list shows a few pages of them); once it has ended the report's
// order replaces them. Escape in the list, or Stop Scan in the window's system menu, asks the
// walk to stop: the scan run sees the request at its next pass through the message queue, and
// the window keeps what was read, titled "(stopped)". The main frame's save, print, file type
// report and compare commands take the active window's report. Relies on the scan engine's report
// and layout, the platform's MDI child and owner-drawn list, and the Settings record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/OwnerDrawListBox.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/FrameWindow.h"
#include "scan/model/Report.h"
#include "scan/model/ReportLines.h"
#include "settings/Settings.h"

namespace mox {

class ReportListBox;

// A new report for a walk, made as settings say now: its display mode, masks and counting.
std::shared_ptr<Report> NewReport(const Settings& settings);

class ReportWindow : public platform::MdiChildWindow, public ReportListener {
 public:
  static constexpr std::uint8_t kWindowKind = 2;
  static constexpr platform::UINT kListId = 100;
  // While the walk runs, the list shows at most about this many of the finished directories.
  static constexpr std::size_t kGrowingRows = 4096;

  // Creates and shows the window of report in frame's MDI client (the application's main
  // window when null), in the report font of settings; it listens to report until it goes.
  ReportWindow(std::shared_ptr<Report> report, const Settings& settings,
               platform::MdiFrameWindow* frame = nullptr);
  // The window of a new report made as settings say (NewReport).
  explicit ReportWindow(const Settings& settings, platform::MdiFrameWindow* frame = nullptr);
  // With the program's Settings record and main frame.
  ReportWindow();
  ~ReportWindow() override;

  Report& GetReport() { return *report_; }
  const Report& GetReport() const { return *report_; }
  // Shared, so that a walk or a reading may fill it while the window goes.
  const std::shared_ptr<Report>& SharedReport() const { return report_; }
  // The rows as the list draws them.
  ReportLines& Lines() { return *lines_; }

  // The title without what it says of the report's state (its order, a stop): "Report for :
  // ROOT" or, for a file, "Report for : ROOT (FILE)".
  void SetBaseTitle(const std::string& title);
  // The title shown: the base title, then the order when the report was put in one other than
  // the preferences give new reports ("(largest first)"), and "(stopped)" for a stopped walk.
  std::string Title() const;

  // Asks the walk that fills the report to stop (nothing when none does).
  void RequestStop();
  bool StopRequested() const { return stopRequested_; }

  // Tells the list about the rows added since it was last told. Adding rows does this on the
  // next pass through the message queue, so a scan adding many costs one update.
  void SyncList();

  // ---- what the window hears of its report ----
  void RowsAdded() override;
  void RowsOrdered() override;
  void WalkEnded() override;

  ReportListBox* reportList = nullptr;  // owned by its own window
  bool layoutReady = false;
  std::uint8_t windowKind = kWindowKind;
  platform::Font reportFont;
  int itemHeight = 0;

 private:
  class LineSource : public platform::ListItemSource {
   public:
    explicit LineSource(ReportWindow& window) : window_(window) {}
    int ItemCount() const override;
    std::string ItemText(int index) const override;

   private:
    ReportWindow& window_;
  };

  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnSize(platform::WPARAM, platform::LPARAM);
  // Paint, frame paint, focus and activation: the frame is drawn over what they leave.
  platform::LRESULT OnFrameMessage(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnSyncList(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnSystemCommand(platform::WPARAM, platform::LPARAM);
  void OnCopyPath();
  void OnOpenFolder();
  void OnScanFolder();

  void CreateWindowAndList(const Settings& settings, platform::MdiFrameWindow* frame);
  void ShowTitle();

  std::shared_ptr<Report> report_;
  std::optional<ReportLines> lines_;
  LineSource source_{*this};
  // The caption at creation, until the run that fills the window names its report.
  std::string baseTitle_ = "Drives";
  int notifiedCount_ = 0;
  bool syncPosted_ = false;
  bool stopRequested_ = false;
};

}  // namespace mox
