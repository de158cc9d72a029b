// A report window: the MDI child holding the report of one scanned tree, or of a saved report
// opened from its file. It keeps the report's figures (the masks as they were when it was
// made, their byte sums, the file counts), its model (the directories' records, ReportModel)
// and the order of its rows; its list draws the rows it shows, formatting each line only then.
// A scanned report's window is the sink the directory walk writes through: while the walk runs
// the rows are the directories finished so far, each with its own line, in the order they
// finished; once it has ended the scan run hands the window the report's order (SetOrder). An
// opened report's window shows the saved report's lines in the order of its file, in the
// layout they were saved in, so saving it again writes the file's bytes. The main frame's
// save, print, file type report and compare commands read the active window. Relies on the
// scan engine's model, orders and layout, the platform's MDI child and owner-drawn list, and
// the Settings record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dialogs/OwnerDrawListBox.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/FrameWindow.h"
#include "scan/formats/ReportFile.h"
#include "scan/model/ReportLines.h"
#include "scan/model/ReportModel.h"
#include "scan/sinks/ReportSink.h"
#include "settings/Settings.h"

namespace mox {

class ReportListBox;

class ReportWindow : public platform::MdiChildWindow, public ReportSink {
 public:
  static constexpr std::uint8_t kWindowKind = 2;
  static constexpr platform::UINT kListId = 100;
  // While the walk runs, the list shows at most about this many of the finished directories.
  static constexpr std::size_t kGrowingRows = 4096;

  // Creates and shows the window in frame's MDI client (the application's main window when
  // null), with the masks, display mode and report font of settings as they are now.
  explicit ReportWindow(const Settings& settings, platform::MdiFrameWindow* frame = nullptr);
  // With the program's Settings record and main frame.
  ReportWindow();
  // The window of a saved report read from its file: its lines, layout, masks and sums, in
  // the report font of settings.
  ReportWindow(const Settings& settings, std::shared_ptr<const ReportFile> saved,
               platform::MdiFrameWindow* frame = nullptr);
  ~ReportWindow() override;

  // ---- the sink the walk writes through ----
  ReportFields& Fields() override { return fields_; }
  const ReportFields& Fields() const { return fields_; }
  void DirectoryEntered(const DirectoryEntry& entry) override;
  void DirectoryFinished(const DirectoryRecord& record) override;

  // The report's model; shared, so that its lines can be ordered or compared on another thread
  // while the window lives on (or goes).
  std::shared_ptr<const ReportModel> SharedModel() const { return model_; }
  const ReportModel& Model() const { return *model_; }
  int DisplayMode() const { return fields_.displayMode; }
  // The rows in the list's order, made when read.
  ReportLines& Lines() { return lines_; }

  // Shows the rows in this order (every line of the report) from now on.
  void SetOrder(std::vector<LineRef> rows);
  // Orders the report's lines here and now and shows them (false when memory ran out).
  bool OrderNow();
  // Tells the list about the rows added since it was last told. Adding rows does this on the
  // next pass through the message queue, so a scan adding many costs one update.
  void SyncList();

  ReportListBox* reportList = nullptr;  // owned by its own window
  bool layoutReady = false;
  std::uint8_t windowKind = kWindowKind;
  platform::Font reportFont;
  int itemHeight = 0;

 private:
  class LineSource : public platform::ListItemSource {
   public:
    explicit LineSource(ReportLines& lines) : lines_(lines) {}
    int ItemCount() const override;
    std::string ItemText(int index) const override;

   private:
    ReportLines& lines_;
  };

  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnSize(platform::WPARAM, platform::LPARAM);
  // Paint, frame paint, focus and activation: the frame is drawn over what they leave.
  platform::LRESULT OnFrameMessage(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnSyncList(platform::WPARAM, platform::LPARAM);
  void RowsAdded();

  void CreateWindowAndList(const Settings& settings, platform::MdiFrameWindow* frame);

  ReportFields fields_;
  // What the walk builds (null in the window of a saved report), and what the window shows.
  std::shared_ptr<ReportModel> walkModel_;
  std::shared_ptr<const ReportModel> model_;
  std::vector<LineRef> rows_;
  ReportLines lines_;
  LineSource source_{lines_};
  int notifiedCount_ = 0;
  bool syncPosted_ = false;
};

}  // namespace mox
