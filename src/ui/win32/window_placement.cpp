/*
 * Computes the top left corner for a centred window inside a work area, and picks the monitor work
 * area that a new window gets.
 */
#include "ui/win32/window_placement.h"

#include <algorithm>

namespace sentrel::win32 {
namespace {

int CentredAndClamped(int low, int high, int length) {
  // For example, a window 1200 wide in a work area from 0 to 1000 centres at -100. The min then
  // gives -200, and the max pulls that back to 0.
  const int centred = low + (high - low - length) / 2;
  return std::max(low, std::min(centred, high - length));
}

}  // namespace

POINT CentredInWorkArea(const RECT& work, int width, int height) {
  return POINT{CentredAndClamped(work.left, work.right, width), CentredAndClamped(work.top, work.bottom, height)};
}

RECT WorkAreaForNewWindow() {
  POINT cursor = {};
  // When the cursor position cannot be read, the origin is used, and MONITOR_DEFAULTTOPRIMARY
  // resolves it to a monitor.
  if (!::GetCursorPos(&cursor)) cursor = POINT{0, 0};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoA(::MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &monitor)) return monitor.rcWork;
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace sentrel::win32
