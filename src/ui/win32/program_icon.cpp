#include "ui/win32/program_icon.h"

namespace sentrel::win32 {
namespace {

constexpr const char* kMainIcon = "MAINICON";

// Loaded at the size asked, so the resource's own layer is taken instead of a larger one
// shrunk by the system. Shared icons are never destroyed, which suits a class icon.
HICON LoadIconOfSize(HINSTANCE instance, int sizeMetric) {
  const int size = ::GetSystemMetrics(sizeMetric);
  auto* icon = static_cast<HICON>(::LoadImageA(instance, kMainIcon, IMAGE_ICON, size, size, LR_SHARED));
  if (icon != nullptr) return icon;
  return static_cast<HICON>(
      ::LoadImageA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION), IMAGE_ICON, size, size, LR_SHARED));
}

}  // namespace

void SetProgramIcons(WNDCLASSEXA& windowClass) {
  windowClass.hIcon = LoadIconOfSize(windowClass.hInstance, SM_CXICON);
  windowClass.hIconSm = LoadIconOfSize(windowClass.hInstance, SM_CXSMICON);
}

void SetProgramIcons(HWND window) {
  auto* instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(window, GWLP_HINSTANCE));
  ::SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconOfSize(instance, SM_CXICON)));
  ::SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIconOfSize(instance, SM_CXSMICON)));
}

}  // namespace sentrel::win32
