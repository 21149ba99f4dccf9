// Scoped owners of GDI and common-control objects: each deletes its object when it goes.
#pragma once

#include "platform/win32/windows_api.h"

#include <commctrl.h>

namespace sentrel::win32 {

// Owns one handle and passes it to Release when it is replaced, reset or destroyed; a null handle
// is never released, and Release's result is not checked.
template <class Handle, BOOL (*Release)(Handle)>
class ScopedHandle {
 public:
  explicit ScopedHandle(Handle handle = nullptr) : handle_(handle) {}
  ~ScopedHandle() { Reset(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  // Moving leaves the source null, so only the destination releases the handle.
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    // Without this check a self-move would release the handle it still holds.
    if (this != &other) {
      Reset(other.handle_);
      other.handle_ = nullptr;
    }
    return *this;
  }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) Release(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_;
};

// Release must take exactly the handle type, so each kind gets its own typed wrapper over the
// shared call.
inline BOOL DeleteFontObject(HFONT font) { return ::DeleteObject(font); }
inline BOOL DeleteBrushObject(HBRUSH brush) { return ::DeleteObject(brush); }
inline BOOL DeleteBitmapObject(HBITMAP bitmap) { return ::DeleteObject(bitmap); }
inline BOOL DeletePenObject(HPEN pen) { return ::DeleteObject(pen); }
inline BOOL DestroyImageList(HIMAGELIST images) { return ::ImageList_Destroy(images); }
inline BOOL DestroyMenuHandle(HMENU menu) { return ::DestroyMenu(menu); }
inline BOOL DestroyIconHandle(HICON icon) { return ::DestroyIcon(icon); }

using ScopedFont = ScopedHandle<HFONT, DeleteFontObject>;
using ScopedBrush = ScopedHandle<HBRUSH, DeleteBrushObject>;
using ScopedBitmap = ScopedHandle<HBITMAP, DeleteBitmapObject>;
using ScopedPen = ScopedHandle<HPEN, DeletePenObject>;
using ScopedImageList = ScopedHandle<HIMAGELIST, DestroyImageList>;
using ScopedMenu = ScopedHandle<HMENU, DestroyMenuHandle>;
using ScopedIcon = ScopedHandle<HICON, DestroyIconHandle>;

// Selects an object into a device context for the scope and puts the old one back.
class SelectedObject {
 public:
  // The selected object must outlive this; declaring its owner first makes destruction put the old
  // object back before the owner deletes its own.
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~SelectedObject() { ::SelectObject(dc_, old_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace sentrel::win32
