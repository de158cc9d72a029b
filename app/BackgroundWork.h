// Work that may take long (reading a report file of a million lines, comparing two reports)
// done on a thread of its own while this thread keeps draining the message queue, as the scan
// run orders its lines: the windows repaint and stay live meanwhile. Callers lock the
// interface around it (InterfaceLock.h), so that no command starts a second run inside the
// drain. Work that ends within a few milliseconds is waited for without a pass of the queue,
// so a small file opens without a flicker of the locked menu.
#pragma once

#include <functional>

namespace mox {

enum class BackgroundEnd {
  Done,  // the work has ended
  Quit   // the main window was closed meanwhile: the program is ending
};

// Runs work on a thread of its own and drains the queue until it has ended. On a quit request
// it returns at once and leaves the work to end by itself, unwaited: work must then own
// everything it touches (shared pointers, copies), and its result is of no use.
BackgroundEnd RunInBackground(std::function<void()> work);

}  // namespace mox
