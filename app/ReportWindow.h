// A report window: the MDI child holding the report of one scanned tree. It keeps the
// report's figures (the masks as they were when it was made, their byte sums, the file
// counts) and its lines, and is the sink the directory walk writes through; its list draws
// the lines. The scan run creates one per scan and fills it; the main frame's save, print
// and file type report commands read the active one. Relies on the scan engine's report
// lines and list, the platform's MDI child and owner-drawn list, and the Settings record.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/dialogs/OwnerDrawListBox.h"
#include "platform/graphics/Font.h"
#include "platform/windowing/FrameWindow.h"
#include "scan/Report.h"
#include "settings/Settings.h"

namespace mox {

class ReportListBox;

class ReportWindow : public platform::MdiChildWindow, public ReportSink {
 public:
  static constexpr std::uint8_t kWindowKind = 2;
  static constexpr platform::UINT kListId = 100;
  static constexpr std::size_t kSettleSlice = 512;

  // Creates and shows the window in frame's MDI client (the application's main window when
  // null), with the masks, display mode and report font of settings as they are now.
  explicit ReportWindow(const Settings& settings, platform::MdiFrameWindow* frame = nullptr);
  // With the program's Settings record and main frame.
  ReportWindow();
  ~ReportWindow() override;

  // ---- the sink the walk writes through ----
  ReportFields& Fields() override { return fields_; }
  const ReportFields& Fields() const { return fields_; }
  void AppendLine(ReportLine line) override;
  void InsertLineAtTop(ReportLine line) override;

  // The report's lines, in the list's order.
  const ReportList& Lines() const { return lines_; }
  int DisplayMode() const { return fields_.displayMode; }
  // Tells the list about the lines added since it was last told. Adding lines does this on
  // the next pass through the message queue, so a scan adding many lines costs one update.
  void SyncList();

  ReportListBox* reportList = nullptr;  // owned by its own window
  bool layoutReady = false;
  std::uint8_t windowKind = kWindowKind;
  platform::Font reportFont;
  int itemHeight = 0;

 private:
  class LineSource : public platform::ListItemSource {
   public:
    explicit LineSource(const ReportList& lines) : lines_(lines) {}
    int ItemCount() const override;
    std::string ItemText(int index) const override;

   private:
    const ReportList& lines_;
  };

  DECLARE_MESSAGE_MAP()
  platform::LRESULT OnSize(platform::WPARAM, platform::LPARAM);
  // Paint, frame paint, focus and activation: the frame is drawn over what they leave.
  platform::LRESULT OnFrameMessage(platform::WPARAM, platform::LPARAM);
  platform::LRESULT OnSyncList(platform::WPARAM, platform::LPARAM);
  void LinesAdded();

  ReportFields fields_;
  ReportList lines_;
  LineSource source_{lines_};
  int notifiedCount_ = 0;
  bool syncPosted_ = false;
};

}  // namespace mox
