/*
 * Reads the screen's vertical density once, then keeps the system message font and a bold heading
 * font for each point size asked. Design pixels are scaled from 96 dpi, and the fonts live as long
 * as this object.
 */
#include "ui/win32/screen_metrics.h"

namespace sentrel::win32 {

ScreenMetrics::ScreenMetrics() {
  HDC screen = ::GetDC(nullptr);
  dpi_ = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  // A zero or failed density falls back to 96, so that Scale leaves design sizes unchanged instead
  // of dividing by zero.
  if (dpi_ <= 0) dpi_ = 96;

  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    messageFont_ = metrics.lfMessageFont;
  } else {
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof messageFont_, &messageFont_);
  }
  font_.Reset(::CreateFontIndirectA(&messageFont_));
}

RECT ScreenMetrics::Scale(const Rect& bounds) const {
  return RECT{Scale(bounds.left), Scale(bounds.top), Scale(bounds.left + bounds.width),
              Scale(bounds.top + bounds.height)};
}

HFONT ScreenMetrics::HeadingFont(int pointSize) {
  auto found = headingFonts_.find(pointSize);
  if (found != headingFonts_.end()) return found->second.Get();
  LOGFONTA heading = messageFont_;
  // A negative height asks for the character height. For example, 12 points at 144 dpi gives
  // MulDiv(12, 144, 72) = 24, so -24.
  heading.lfHeight = -::MulDiv(pointSize, dpi_, 72);
  heading.lfWidth = 0;
  heading.lfWeight = FW_BOLD;
  return headingFonts_.emplace(pointSize, ScopedFont(::CreateFontIndirectA(&heading))).first->second.Get();
}

}  // namespace sentrel::win32
