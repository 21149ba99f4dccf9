// The screen's pixel density and the fonts the windows use. Designs are laid out in
// pixels at 96 dots per inch; a denser screen scales them, as the program declares
// itself aware of the density.
#pragma once

#include "platform/win32/windows_api.h"
#include "ui/control.h"
#include "ui/win32/gdi_owners.h"

#include <map>

namespace sentrel::win32 {

class ScreenMetrics {
 public:
  ScreenMetrics();

  int Scale(int designPixels) const { return ::MulDiv(designPixels, dpi_, 96); }
  RECT Scale(const Rect& bounds) const;
  int Dpi() const { return dpi_; }
  // The system's message font, as dialogs use it.
  HFONT Font() const { return font_.Get(); }
  // The message font's face at a larger size, bold, for headings.
  HFONT HeadingFont(int pointSize);

 private:
  int dpi_;
  LOGFONTA messageFont_ = {};
  ScopedFont font_;
  std::map<int, ScopedFont> headingFonts_;
};

}  // namespace sentrel::win32
