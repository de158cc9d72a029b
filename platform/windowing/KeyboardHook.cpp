// The keyboard hook chain (newest first) and the key-state table behind GetKeyState.
#include "platform/windowing/KeyboardHook.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/resources/WinStyles.h"

namespace mox::platform {

namespace {

// Hooks and key states sit in one shared State(). A key goes only to the newest hook; an older one
// hears it when the newer one passes it on through CallNextHookEx. RecordKeyState must run before
// the hooks if they are to read the current key through GetKeyState. Nothing is locked, so calls
// belong on one thread.
struct Hook {
  std::uintptr_t id;
  HOOKPROC proc;
};

struct HookState {
  std::vector<Hook> chain;  // newest first
  // Starts at 1 because a null handle means that installing failed.
  std::uintptr_t nextId = 1;
  std::array<short, 256> keys{};
};

HookState& State() {
  static HookState state;
  return state;
}

HHOOK ToHandle(std::uintptr_t id) {
  return reinterpret_cast<HHOOK>(id);
}

}  // namespace

HHOOK SetWindowsHookEx(int hookId, HOOKPROC proc, void*, std::uint32_t threadId) {
  if (hookId != WH_KEYBOARD || proc == nullptr) return nullptr;
  if (threadId != 0 && threadId != GetCurrentThreadId()) return nullptr;
  HookState& s = State();
  const std::uintptr_t id = s.nextId++;
  s.chain.insert(s.chain.begin(), Hook{id, proc});
  return ToHandle(id);
}

bool UnhookWindowsHookEx(HHOOK hook) {
  auto& chain = State().chain;
  auto it = std::find_if(chain.begin(), chain.end(),
                         [hook](const Hook& h) { return ToHandle(h.id) == hook; });
  if (it == chain.end()) return false;
  chain.erase(it);
  return true;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& chain = State().chain;
  auto it = std::find_if(chain.begin(), chain.end(),
                         [hook](const Hook& h) { return ToHandle(h.id) == hook; });
  // A hook that is last in the chain, or no longer in it, gets 0, which lets the key through.
  if (it == chain.end() || ++it == chain.end()) return 0;
  return it->proc(code, wParam, lParam);
}

std::uint32_t GetCurrentThreadId() {
  return 1;
}

short GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  return State().keys[static_cast<std::size_t>(virtualKey)];
}

void RecordKeyState(int virtualKey, bool down) {
  if (virtualKey <= 0 || virtualKey > 255) return;
  short& state = State().keys[static_cast<std::size_t>(virtualKey)];
  const bool wasDown = (state & KEY_DOWN_MASK) != 0;
  if (down) {
    // Only a change from up to down toggles. The first press sets the low bit, auto-repeat leaves
    // it alone, the release clears just the down bit, and the second press clears the toggle.
    if (!wasDown) state = static_cast<short>(state ^ KEY_TOGGLED_MASK);
    state = static_cast<short>(state | KEY_DOWN_MASK);
  } else {
    state = static_cast<short>(state & ~KEY_DOWN_MASK);
  }
}

bool RunKeyboardHooks(int virtualKey, LPARAM flags) {
  auto& chain = State().chain;
  if (chain.empty()) return false;
  return chain.front().proc(HC_ACTION, static_cast<WPARAM>(virtualKey), flags) != 0;
}

}  // namespace mox::platform
