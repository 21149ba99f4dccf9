// Where a window that is centred goes: the middle of the work area (the screen less the
// task bar) of the monitor it opens on, moved back inside that area when it would stick
// out, so its caption is always reachable.
#pragma once

#include "platform/win32/windows_api.h"

namespace sentrel::win32 {

// The top left corner for a window of that outer size. A window larger than the area
// keeps its top left corner inside it.
POINT CentredInWorkArea(const RECT& work, int width, int height);

// The work area of the monitor a new window opens on: the one under the mouse, where the
// person is looking; the primary monitor when that cannot be told.
RECT WorkAreaForNewWindow();

}  // namespace sentrel::win32
