// The program's own icon from its resources, at the sizes the window system asks of a
// window class: the large one for Alt+Tab and the task bar, the small one for captions.
#pragma once

#include "platform/win32/windows_api.h"

namespace sentrel::win32 {

// Fills the class's big and small icons; the system's application icon stands in when
// the resource is missing (a test program without it).
void SetProgramIcons(WNDCLASSEXA& windowClass);
// The same icons set on the window itself, so the caption, Alt+Tab and anyone who asks the
// window (WM_GETICON) get them, whatever class it belongs to.
void SetProgramIcons(HWND window);

}  // namespace sentrel::win32
