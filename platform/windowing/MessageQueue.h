// The thread's message queue: posted messages wait here in order until the loop that is
// running (the application's main loop, a modal loop or the pump) dispatches them; sent
// messages are dispatched at once. A quit request is a message too: the main loop ends on
// it, and the pump reports it without dispatching it and leaves it queued (with its exit
// code) so the main loop still sees it once the caller has unwound.
// Callers: every window (PostMessage, SendMessage), the frame's destruction
// (PostQuitMessage), the directory scan and the print run (PumpMessages).
// Relies on Qt's event loop to wake up and to deliver input and paint events.
#pragma once

#include <cstddef>

#include "platform/windowing/Messages.h"

class QEventLoop;

namespace mox::platform {

// Queues (window, message) for the running loop. A message to a window that no longer
// exists when its turn comes is dropped. False for a null handle (use PostThreadMessage).
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A message to no window; only WM_QUIT has a meaning (it ends the main loop).
void PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

enum class PumpResult { Continue, Quit };

// Drains what waits: posted messages and Qt's own events (paint, input, timers), with
// keystrokes translated into WM_CHAR but no accelerators. Returns Quit, without
// dispatching it, when a quit request waits or arrives; the request stays queued.
// Cheap when called very often: it looks at the queue at most every few milliseconds
// (a waiting quit is seen on every call).
PumpResult PumpMessages();

// True while a PumpMessages call is draining (the main loop then translates no
// accelerators; they belong to the main loop only).
bool IsPumping();

// Messages posted and not yet dispatched.
std::size_t PendingMessageCount();
bool IsQuitPending();
int PendingQuitCode();

// Dispatches every posted message waiting now (a quit is left in place). The main loop
// and the pump do this by themselves; tests call it to settle the queue.
void DispatchPostedMessages();

// Platform side: the loops a quit ends. The main loop and every modal loop register while
// they run; a quit ends the innermost and stays queued for the next one out, and the
// outermost (the main loop) takes it away and returns its exit code.
void EnterMessageLoop(QEventLoop* loop);
void LeaveMessageLoop(QEventLoop* loop);
// Runs loop registered as above and returns its exit code; a dialog's loop is run as Qt runs
// its own dialogs'.
int RunMessageLoop(QEventLoop& loop, bool dialog = false);
// Tests: forgets everything posted (a quit included).
void DiscardPostedMessages();

}  // namespace mox::platform
