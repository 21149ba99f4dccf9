// A window by its handle, with one-line methods over the messages and calls the layer
// uses. It does not own the window: whoever created it destroys it.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace sentrel::win32 {

// Copies share the same handle. Destroy clears only the handle of the copy it is called on, so
// other copies keep the old handle.
class Window {
 public:
  // The constructor is not explicit, and there is a conversion operator below. Together they let
  // an HWND and a Window pass for each other in either direction.
  Window(HWND window = nullptr) : window_(window) {}
  operator HWND() const { return window_; }
  HWND Handle() const { return window_; }
  void Attach(HWND window) { window_ = window; }

  bool Show(int command) const { return ::ShowWindow(window_, command) != FALSE; }
  bool Enable(bool enable) const { return ::EnableWindow(window_, enable ? TRUE : FALSE) != FALSE; }
  bool IsEnabled() const { return ::IsWindowEnabled(window_) != FALSE; }
  bool IsVisible() const { return ::IsWindowVisible(window_) != FALSE; }
  bool Move(int x, int y, int width, int height, bool repaint = true) const {
    return ::MoveWindow(window_, x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
  }
  bool SetText(const std::string& text) const { return ::SetWindowTextA(window_, text.c_str()) != FALSE; }
  std::string Text() const {
    // One char is added for the NUL that GetWindowTextA writes. The count it returns, which
    // excludes that NUL, then trims the string, so a window without text gives an empty string.
    std::string text(static_cast<size_t>(::GetWindowTextLengthA(window_)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(window_, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(window_, message, wParam, lParam);
  }
  bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(window_, message, wParam, lParam) != FALSE;
  }
  // Passing TRUE asks the control to redraw at once with the new font.
  void SetFont(HFONT font) const { Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }
  RECT ClientRect() const {
    RECT rect = {};
    ::GetClientRect(window_, &rect);
    return rect;
  }
  // Marks the whole client area for repainting and has its background erased first.
  void Invalidate() const { ::InvalidateRect(window_, nullptr, TRUE); }
  void Update() const { ::UpdateWindow(window_); }
  HWND SetFocus() const { return ::SetFocus(window_); }
  LONG_PTR Style() const { return ::GetWindowLongPtrA(window_, GWL_STYLE); }
  void SetStyle(LONG_PTR style) const { ::SetWindowLongPtrA(window_, GWL_STYLE, style); }
  bool Destroy() {
    const bool destroyed = ::DestroyWindow(window_) != FALSE;
    // The handle is cleared even when DestroyWindow fails, so this object stops referring to that
    // window either way.
    window_ = nullptr;
    return destroyed;
  }

 private:
  HWND window_;
};

}  // namespace sentrel::win32
