/*
 * Draws the program's pictures with GDI: a gradient banner with a shield and two lines of text, a
 * shield picture with an optional name, and small list glyphs. PaintPicture picks among these by
 * name. CreateListIcon draws a glyph over a magenta key into a 32-bit bitmap, then builds an icon
 * in which the key pixels are clear. Each brush, pen and font lives for one drawing step and is
 * deleted only after its selection is undone.
 */
#include "ui/win32/picture_painter.h"

#include "ui/pictures.h"
#include "ui/win32/fixed_texts.h"
#include "ui/win32/gdi_owners.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace sentrel::win32 {
namespace {

constexpr COLORREF kDeepBlue = RGB(22, 58, 128);
constexpr COLORREF kLightBlue = RGB(74, 140, 214);
constexpr COLORREF kShieldEdge = RGB(14, 40, 92);
constexpr COLORREF kShieldFace = RGB(40, 96, 180);
constexpr COLORREF kShieldInner = RGB(70, 130, 210);

// Integer interpolation, with max keeping zero steps from dividing by zero; from 22 to 74 over 100
// steps, step 50 gives 22 + 52 * 50 / 100 = 48.
int Lerp(int from, int to, int step, int steps) { return from + (to - from) * step / std::max(steps, 1); }

// Bands of one pixel from the top colour to the bottom one.
void FillGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
  const int height = rect.bottom - rect.top;
  // One brush per row, and an empty rect paints nothing; the last row stops one step short of
  // bottom, so 100 rows from 22 to 74 end at 73.
  for (int y = 0; y < height; ++y) {
    ScopedBrush brush(::CreateSolidBrush(RGB(Lerp(GetRValue(top), GetRValue(bottom), y, height),
                                             Lerp(GetGValue(top), GetGValue(bottom), y, height),
                                             Lerp(GetBValue(top), GetBValue(bottom), y, height))));
    RECT band = {rect.left, rect.top + y, rect.right, rect.top + y + 1};
    ::FillRect(dc, &band, brush.Get());
  }
}

// A shield in the box (its height is kept about 1.2 times its width), with a check mark.
void PaintShield(HDC dc, const RECT& box) {
  const int boxWidth = box.right - box.left;
  const int boxHeight = box.bottom - box.top;
  // The height is capped by the box height and by 1.2 times the box width, and the shield is then
  // centred; a 100 by 200 box gives height 120 and width 100, placed 40 down.
  const int height = std::min(boxHeight, boxWidth * 6 / 5);
  const int width = height * 5 / 6;
  const int left = box.left + (boxWidth - width) / 2;
  const int top = box.top + (boxHeight - height) / 2;
  // Maps percent coordinates inside the shield's own box to device points.
  auto at = [&](int x, int y) { return POINT{left + width * x / 100, top + height * y / 100}; };
  auto polygon = [&](const std::vector<POINT>& points, COLORREF fill, COLORREF edge) {
    ScopedBrush brush(::CreateSolidBrush(fill));
    // The edge pen scales with the shield and is never thinner than one pixel.
    ScopedPen pen(::CreatePen(PS_SOLID, std::max(1, width / 40), edge));
    SelectedObject useBrush(dc, brush.Get());
    SelectedObject usePen(dc, pen.Get());
    ::Polygon(dc, points.data(), static_cast<int>(points.size()));
  };
  polygon({at(50, 0), at(100, 14), at(96, 56), at(50, 100), at(4, 56), at(0, 14)}, kShieldFace, kShieldEdge);
  // Fill and edge share one colour, so the inner face has no visible outline.
  polygon({at(50, 9), at(88, 20), at(85, 54), at(50, 89), at(15, 54), at(12, 20)}, kShieldInner, kShieldInner);
  ScopedPen mark(::CreatePen(PS_SOLID, std::max(2, width / 9), RGB(255, 255, 255)));
  SelectedObject usePen(dc, mark.Get());
  const std::array<POINT, 3> check = {at(28, 50), at(45, 67), at(74, 33)};
  ::Polyline(dc, check.data(), static_cast<int>(check.size()));
}

HFONT CreateTitleFont(int pixelHeight, int weight) {
  // A negative height asks for that many pixels of character height rather than cell height.
  return ::CreateFontA(-pixelHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma");
}

// DT_NOPREFIX prints an ampersand as itself.
void PaintText(HDC dc, RECT rect, std::string_view text, int pixelHeight, int weight, COLORREF color, UINT format) {
  ScopedFont font(CreateTitleFont(pixelHeight, weight));
  SelectedObject useFont(dc, font.Get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, color);
  ::DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
}

void PaintBanner(HDC dc, const RECT& rect) {
  FillGradient(dc, rect, kDeepBlue, kLightBlue);
  const int height = rect.bottom - rect.top;
  // For an 80-pixel banner: margin 10, a 50 by 60 shield box, a 20-pixel title ending 48 down, and
  // the second line at 10 pixels from 50 to 70.
  const int margin = height / 8;
  RECT shield = {rect.left + margin, rect.top + margin, rect.left + margin + (height - 2 * margin) * 5 / 6,
                 rect.bottom - margin};
  PaintShield(dc, shield);
  RECT text = {shield.right + margin, rect.top + margin, rect.right - margin, rect.top + height / 2 + height / 10};
  PaintText(dc, text, fixed_text::kBannerTitle, height / 4, FW_BOLD, RGB(255, 255, 255),
            DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
  text.top = text.bottom + height / 30;
  text.bottom = rect.bottom - margin;
  PaintText(dc, text, fixed_text::kBannerLine, std::max(10, height / 11), FW_NORMAL, RGB(220, 232, 250),
            DT_LEFT | DT_TOP | DT_WORDBREAK);
}

void PaintShieldPicture(HDC dc, const RECT& rect) {
  FillGradient(dc, rect, RGB(236, 242, 250), RGB(198, 216, 240));
  const int height = rect.bottom - rect.top;
  const int width = rect.right - rect.left;
  // The name goes under the shield only in pictures that are taller than wide and at least 96
  // high.
  const bool withName = height > width && height >= 96;
  RECT shield = rect;
  ::InflateRect(&shield, -width / 10, -width / 10);
  if (withName) shield.bottom = rect.bottom - height / 4;
  PaintShield(dc, shield);
  if (!withName) return;
  RECT name = {rect.left, shield.bottom, rect.right, rect.bottom - height / 20};
  PaintText(dc, name, fixed_text::kShieldName, std::max(11, width / 8), FW_BOLD, kDeepBlue,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

void PaintPicture(HDC dc, const RECT& rect, const std::string& name) {
  if (name == pictures::kBanner) return PaintBanner(dc, rect);
  if (name == pictures::kShield) return PaintShieldPicture(dc, rect);
  // Any other name is drawn as a list glyph at the smaller side's size, from the top left; names
  // with no glyph get a grey frame instead.
  HICON icon = CreateListIcon(name, std::min(rect.right - rect.left, rect.bottom - rect.top));
  if (icon != nullptr) {
    ::DrawIconEx(dc, rect.left, rect.top, icon, 0, 0, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(icon);
    return;
  }
  ::FrameRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
}

namespace {

// Glyph colours must differ from this key, or the pixels painted in them turn clear.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  ScopedBrush brush(::CreateSolidBrush(color));
  RECT rect = {left, top, right, bottom};
  ::FillRect(dc, &rect, brush.Get());
}

// This shares the GDI call's name, so the call inside is qualified to reach GDI.
void Ellipse(HDC dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF edge) {
  ScopedBrush brush(::CreateSolidBrush(fill));
  ScopedPen pen(::CreatePen(PS_SOLID, 1, edge));
  SelectedObject useBrush(dc, brush.Get());
  SelectedObject usePen(dc, pen.Get());
  ::Ellipse(dc, left, top, right, bottom);
}

// The glyphs are drawn on a 16-unit grid scaled to the size asked for.
bool PaintListGlyph(HDC dc, const std::string& name, int size) {
  // Converts grid units to pixels; at size 32, u(1) is 2 and u(15) is 30.
  auto u = [size](int units) { return units * size / 16; };
  if (name == "rtpm_program") {
    FillBox(dc, u(1), u(2), u(15), u(14), RGB(60, 60, 60));
    FillBox(dc, u(2), u(3), u(14), u(13), RGB(255, 255, 255));
    FillBox(dc, u(2), u(3), u(14), u(5), RGB(40, 96, 180));
    return true;
  }
  if (name == "rtpm_folder") {
    FillBox(dc, u(1), u(3), u(7), u(5), RGB(200, 150, 30));
    FillBox(dc, u(1), u(4), u(15), u(14), RGB(200, 150, 30));
    FillBox(dc, u(2), u(6), u(14), u(13), RGB(250, 210, 90));
    return true;
  }
  if (name == "rtpm_driver") {
    // Four pins run top to bottom, and the body painted over them leaves only their ends showing.
    for (int pin = 0; pin < 4; ++pin) {
      FillBox(dc, u(3 + pin * 3), u(1), u(4 + pin * 3), u(15), RGB(150, 150, 150));
    }
    FillBox(dc, u(2), u(3), u(14), u(13), RGB(50, 50, 60));
    FillBox(dc, u(4), u(5), u(6), u(7), RGB(200, 200, 200));
    return true;
  }
  if (name == "rtpm_service" || name == "rtpm_service_nonms") {
    Ellipse(dc, u(1), u(1), u(15), u(15), RGB(120, 130, 150), RGB(60, 70, 90));
    Ellipse(dc, u(5), u(5), u(11), u(11), RGB(235, 240, 248), RGB(60, 70, 90));
    // The nonms variant adds a red disc reaching the lower-right corner.
    if (name == "rtpm_service_nonms") Ellipse(dc, u(8), u(8), u(16), u(16), RGB(220, 40, 40), RGB(150, 20, 20));
    return true;
  }
  if (name == "rtpm_ini") {
    FillBox(dc, u(3), u(1), u(13), u(15), RGB(90, 90, 90));
    FillBox(dc, u(4), u(2), u(12), u(14), RGB(255, 255, 255));
    for (int line = 0; line < 4; ++line) FillBox(dc, u(5), u(4 + line * 2), u(11), u(5 + line * 2), RGB(40, 96, 180));
    return true;
  }
  if (name == "rtpm_registry") {
    FillBox(dc, u(1), u(8), u(7), u(14), RGB(40, 96, 180));
    FillBox(dc, u(9), u(8), u(15), u(14), RGB(40, 150, 90));
    FillBox(dc, u(5), u(2), u(11), u(8), RGB(200, 60, 60));
    return true;
  }
  // Unknown names paint nothing and answer false, so no icon is made.
  return false;
}

}  // namespace

// Drawn on a colour key, then turned into an icon whose key pixels are clear.
HICON CreateListIcon(const std::string& name, int size) {
  if (size <= 0) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  // A negative height makes the DIB top-down, so row y starts at pixels[y * size]; 32-bit rows
  // need no padding.
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedBitmap color(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color || bits == nullptr) return nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  bool painted = false;
  {
    SelectedObject useBitmap(dc, color.Get());
    FillBox(dc, 0, 0, size, size, kTransparent);
    painted = PaintListGlyph(dc, name, size);
    ::GdiFlush();
  }
  ::DeleteDC(dc);
  if (!painted) return nullptr;
  auto* pixels = static_cast<DWORD*>(bits);
  const DWORD key = 0x00FF00FF;  // magenta as the DIB stores it: 0x00RRGGBB
  // The AND mask: set bits keep the screen where the picture is clear.
  const int stride = (size + 15) / 16 * 2;
  std::vector<BYTE> maskBits(static_cast<size_t>(stride) * size, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      DWORD& pixel = pixels[y * size + x];
      // The top byte is alpha and is ignored in the test; painted pixels get full alpha so that
      // they stay opaque.
      if ((pixel & 0x00FFFFFF) != key) {
        pixel |= 0xFF000000;
        continue;
      }
      // Key pixels become clear black, and their mask bit is set, with the leftmost pixel of each
      // byte in its top bit.
      pixel = 0;
      maskBits[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  ScopedBitmap mask(::CreateBitmap(size, size, 1, 1, maskBits.data()));
  ICONINFO icon = {};
  icon.fIcon = TRUE;
  icon.hbmColor = color.Get();
  icon.hbmMask = mask.Get();
  // The icon is built from copies of both bitmaps, so their owners delete them on return; the
  // caller owns the icon.
  return ::CreateIconIndirect(&icon);
}

}  // namespace sentrel::win32
