// Timers: SetTimer starts a timer of a window (or of no window) that fires every elapse
// milliseconds while a loop runs (the main loop, a modal loop or the pump); each firing
// calls the timer procedure when one was given, else sends WM_TIMER (id, 0) to the window.
// Setting an existing (window, id) again restarts it; a window's timers end with it.
// Callers: Window::SetTimer, the bubble help.
#pragma once

#include <cstdint>

#include "platform/windowing/Messages.h"

namespace mox::platform {

using TIMERPROC = void (*)(HWND, UINT, std::uintptr_t, std::uint32_t);

// Returns the timer id (a fresh nonzero one for a null window), 0 on failure.
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT elapseMs, TIMERPROC proc);
bool KillTimer(HWND window, std::uintptr_t id);
// Platform side: ends every timer of a window that is being destroyed.
void KillWindowTimers(HWND window);
// Milliseconds since start-up (the time argument of timer procedures).
std::uint32_t GetTickCount();

}  // namespace mox::platform
