// The thread keyboard hook and the keyboard state. Installed hooks see every key press and
// release of the user-interface thread before the focused window does (they run inside
// the application's event filter), newest hook first, with the virtual-key code and the
// key flags (repeat count, bit 29 Alt held, bit 30 key was down, bit 31 released); a
// nonzero result swallows the key. GetKeyState reports the state as of the key being
// handled.
// Callers: the tab-key hook and start-up/exit; the windowing layer feeds it keys.
#pragma once

#include <cstdint>

#include "platform/windowing/Messages.h"

namespace mox::platform {

struct HookTag;
using HHOOK = HookTag*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// Only WH_KEYBOARD hooks of the current thread are supported; null for anything else.
HHOOK SetWindowsHookEx(int hookId, HOOKPROC proc, void* module, std::uint32_t threadId);
bool UnhookWindowsHookEx(HHOOK hook);
// Calls the hook installed before hook; 0 at the end of the chain.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
std::uint32_t GetCurrentThreadId();

// High bit (KEY_DOWN_MASK) while the key is down, low bit toggled by each press.
short GetKeyState(int virtualKey);

// Platform side: runs the hook chain for one key; true when a hook swallowed it.
bool RunKeyboardHooks(int virtualKey, LPARAM flags);
// Platform side: records a key going down or up (and the modifier keys' state).
void RecordKeyState(int virtualKey, bool down);

}  // namespace mox::platform
