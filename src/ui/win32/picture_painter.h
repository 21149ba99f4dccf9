// Draws the program's own pictures by name: the banner and the shield of the windows,
// and the small images of the lists. They are drawn, not loaded, so they scale cleanly.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace sentrel::win32 {

// Fills rect with the picture; an unknown name gets a plain frame.
void PaintPicture(HDC dc, const RECT& rect, const std::string& name);

// A small list image of that name, or nothing for an unknown name. The caller owns it.
HICON CreateListIcon(const std::string& name, int size);

}  // namespace sentrel::win32
