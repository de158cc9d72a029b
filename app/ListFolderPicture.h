// The folder picture that the report and comparison lists draw at the start of a line: its
// cell starts one pixel in and is 20 by 16 pixels (what the 16 by 15 picture does not cover
// keeps the list's background), and the line's text starts after it.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DeviceContext.h"

namespace mox {

inline constexpr int kListTextLeft = 20;

// Draws picture, when it was loaded, in the cell of the line whose item starts at left, top.
void DrawListFolderPicture(platform::DeviceContext& dc, platform::Bitmap& picture, int left,
                           int top);

}  // namespace mox
