// System colours and metrics: one table of ours with the classic values (button face
// RGB(192, 192, 192), shadow RGB(128, 128, 128), button highlight white, window white,
// window text black, selection highlight navy; one-pixel borders, four-pixel sizing frames,
// 16-pixel scroll bars, ...), with the screen size read from the primary screen. The views
// and bars read them while painting; start-up installs the classic look of the whole
// application (Qt's "Windows" style with a palette made from this table).
#pragma once

#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

class Brush;

// The colour for a COLOR_* index; 0 (black) for an unknown index.
COLORREF GetSysColor(int index);
// A brush of the system colour, owned by the table (never delete it); null for an unknown
// index. It follows SetSysColors.
Brush* GetSysColorBrush(int index);
// Changes system colours (for tests and colour-scheme changes); the brushes follow.
void SetSysColors(int count, const int* indices, const COLORREF* colors);
// Puts every system colour back to its classic value.
void ResetSysColors();

// The value of an SM_* metric; 0 for an unknown index.
int GetSystemMetrics(int index);

// Selects Qt's built-in "Windows" style and the classic palette for the whole application.
// Called once at start-up, after the application object exists.
void InstallClassicLook();

}  // namespace mox::platform
