// The order of a report in its window, made off the interface thread: after a walk (the scan
// run) and when the user sorts the active report again (Options > Sort Alphabetically, Sort by
// Size, Largest First), without scanning. The lines are ordered by a background task
// (BackgroundWork.h) while the message queue is drained, so the windows stay live however
// large the report; the window then shows the new order, and its title names the order when it
// is not the one the preferences give new reports (ReportWindow.h). A report read from a file
// is sorted the same way. Saving afterwards writes the lines in the order shown.
#pragma once

#include <vector>

#include "platform/windowing/Messages.h"
#include "scan/model/Report.h"

namespace mox {

class MainFrame;

enum class OrderEnd {
  Ordered,
  WindowClosed,  // the window was closed meanwhile: the order is of no use
  Quit,          // the main window was closed: the program is ending
  OutOfMemory
};

// Orders report's lines in mode on a background task, draining the queue meanwhile; ends when
// window (the report's) closes. rows receives the order when it is Ordered.
OrderEnd OrderInBackground(const Report& report, DisplayMode mode, platform::HWND window,
                           std::vector<LineRef>& rows);

// The sort commands: the active report window's report sorted again in mode with the
// interface locked (refused with "You must activate a report window first." without one).
void RunSortAgain(MainFrame* frame, DisplayMode mode);

}  // namespace mox
