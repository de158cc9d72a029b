// The order of a report in its window; see ReportSorting.h.
#include "app/ReportSorting.h"

#include <memory>
#include <new>

#include "app/BackgroundWork.h"
#include "app/FreedMemory.h"
#include "app/InterfaceLock.h"
#include "app/MainFrame.h"
#include "app/ReportWindow.h"
#include "app/SharedState.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/windowing/Window.h"
#include "resources/resource.h"
#include "scan/model/ReportOrder.h"

namespace mox {

using namespace platform;

OrderEnd OrderInBackground(const Report& report, DisplayMode mode, HWND window,
                           std::vector<LineRef>& rows) {
  // Shared with the task: what it makes, and the model it reads, which no walk changes now.
  struct Outcome {
    std::vector<LineRef> rows;
    bool outOfMemory = false;
  };
  // The ordering fills the outcome's rows, not the caller's, because this function can return
  // while the task still holds them.
  const auto outcome = std::make_shared<Outcome>();
  BackgroundTask ordering(
      [outcome, model = report.SharedModel(), mode](const std::stop_token& stop) {
        try {
          OrderLines(*model, mode, outcome->rows, [&stop] { return stop.stop_requested(); });
        } catch (const std::bad_alloc&) {
          outcome->outOfMemory = true;
        }
        // What the ordering's working memory and, after a scan, the walk's listings took.
        ReturnFreedMemory();
      });
  // The window's closing ends the wait early. Its handle is tested, not a pointer to it, as the
  // window object may be gone by then.
  switch (ordering.PumpUntilDone([window] { return !IsWindow(window); })) {
    case BackgroundEnd::Quit:
      return OrderEnd::Quit;
    case BackgroundEnd::Stopped:
      return OrderEnd::WindowClosed;
    case BackgroundEnd::Done:
      break;
  }
  // The window may also have closed just as the ordering finished, after the last test in the
  // wait.
  if (!IsWindow(window)) return OrderEnd::WindowClosed;
  if (outcome->outOfMemory) return OrderEnd::OutOfMemory;
  // The caller's rows change only here, so with any other end they stay as they were.
  rows = std::move(outcome->rows);
  return OrderEnd::Ordered;
}

void RunSortAgain(MainFrame* frame, DisplayMode mode) {
  ReportWindow* window = frame->ReportWindowOrRefuse();
  if (window == nullptr) return;
  // The report is held here because the queue runs during the ordering: the user may close the
  // window, which would otherwise take the report with it.
  const std::shared_ptr<Report> report = window->SharedReport();
  const HWND handle = window->Handle();
  const HWND driveList = DriveListHandle();
  LockInterface(driveList);
  std::vector<LineRef> rows;
  const OrderEnd end = OrderInBackground(*report, mode, handle, rows);
  // The program is ending, so the interface is not unlocked and the drive list is left untouched.
  if (end == OrderEnd::Quit) return;
  // Unlocked before the message box, so that each end but Quit gives the interface back.
  UnlockInterface(driveList);
  if (end == OrderEnd::OutOfMemory) {
    platform::MessageBox(frame, LoadResString(IDS_OUT_OF_MEMORY_SORTING), std::string("MoxTALLY"),
                         MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (end == OrderEnd::Ordered) report->SetOrder(mode, std::move(rows));
}

}  // namespace mox
