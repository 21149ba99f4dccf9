// The Win32 realization of one form: a top-level window of the form's design name as its
// class, a native control for each control of the form, and the two directions between
// them. The form's change notices are applied to the native controls; a person's actions
// on the native controls (clicks, check marks, selection, the mouse coming onto a
// control, focus, the close box, timers) are routed to the form's action methods, which
// run its handlers. Containers (pages, group boxes, panels) are windows of a pane class
// that hands its children's notifications to this form.
#pragma once

#include "platform/win32/windows_api.h"
#include "ui/controls.h"
#include "ui/win32/gdi_owners.h"
#include "ui/win32/screen_metrics.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sentrel {
class Prompter;
}  // namespace sentrel

namespace sentrel::win32 {

class FormWindow;

// The window procedures of forms, of panes, and the one every native control is subclassed with.
LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);

// What every form window of the program shares.
struct WindowContext {
  HINSTANCE instance = nullptr;
  ScreenMetrics* metrics = nullptr;
  // The owner of every form window: the application's own window.
  HWND owner = nullptr;
  // Form windows by handle, for the message loop and the message boxes' owners.
  std::map<HWND, FormWindow*> forms;
  // Where a handler's failure is shown and logged (handler_failure.h): no box without a
  // prompter, no log line without a path.
  Prompter* prompter = nullptr;
  std::string failureLogPath;
  bool showingFailure = false;
};

// One control's native side.
struct NativeControl {
  Control* control = nullptr;
  int id = 0;
  HWND window = nullptr;  // the control's own window; a pane for containers
  HWND inner = nullptr;   // a group box's frame or a page control's tabs, inside the pane
  int linesShown = 0;     // memo: lines the edit holds
};

class FormWindow {
 public:
  FormWindow(Form& form, WindowContext& context);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Makes the window and its controls from the form's present state, then follows it.
  bool Create();
  HWND Handle() const { return window_; }
  Form& GetForm() { return form_; }
  static FormWindow* FromHandle(HWND window);
  static void RegisterClasses(HINSTANCE instance);

 private:
  friend LRESULT CALLBACK PaneProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  // Creation (form_window.cpp).
  void CreateChildren(const Control* parent, HWND parentWindow);
  void CreateNative(NativeControl& native, HWND parentWindow);
  HWND CreateChild(const char* windowClass, const std::string& text, DWORD style, DWORD extendedStyle,
                   const NativeControl& native, HWND parentWindow, const RECT& bounds);
  RECT BoundsOf(const Control& control, HWND parentWindow);
  void PlacePages(NativeControl& pageControl);
  void CenterOnScreen();

  // Messages (form_window.cpp).
  LRESULT HandleFormMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // What a form or pane does with its children's notifications; false when not handled.
  bool HandleChildMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool HandleControlMessage(NativeControl& native, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OnCommand(int id, int code, HWND child);
  LRESULT OnNotify(NMHDR& header);
  void OnListItemChanged(NativeControl& native, const NMLISTVIEW& change);
  LRESULT OnListCustomDraw(NativeControl& native, NMLVCUSTOMDRAW& draw);
  void OnDrawItem(const DRAWITEMSTRUCT& item);
  bool IsHourGlass(const NativeControl* native) const;

  // Inside a catch block: reports the failure as one of this form's.
  void ReportFailure() noexcept;

  // Following the form (form_window_sync.cpp).
  void Apply(const ChangeNotice& notice);
  void ApplyToForm(Change what);
  void ApplyToControl(NativeControl& native, Change what, int index);
  void ApplyText(NativeControl& native);
  void ApplyVisibility(NativeControl& native);
  void ApplyItems(NativeControl& native, Change what, int index);
  void FillItems(NativeControl& native);
  void ApplyItem(NativeControl& native, int index, bool inserted);
  void ApplyListColumns(NativeControl& native);
  void ApplyListStyle(NativeControl& native);
  void ApplyImages(NativeControl& native, int index);
  void ApplyStatusPanels(NativeControl& native);
  void ApplyMemo(NativeControl& native, int index);
  void ApplyTimer(NativeControl& native);
  void ApplyActivePage(NativeControl& native);
  void ShowPopupMenu(PopupMenu& menu);
  HMENU BuildMenu(const Control& menu, bool popup);
  void ApplyMainMenu();
  HIMAGELIST ImagesOf(const ImageList* images);
  MenuItem* MenuItemById(int id);

  NativeControl* ByControl(const Control* control);
  NativeControl* ById(int id);
  NativeControl* ByWindow(HWND window);

  Form& form_;
  WindowContext& context_;
  HWND window_ = nullptr;
  std::vector<NativeControl> natives_;
  std::map<const Control*, size_t> byControl_;
  std::map<const ImageList*, ScopedImageList> imageLists_;
  // Empty image lists whose image height sets the row height of fixed-height lists.
  std::vector<ScopedImageList> rowHeightLists_;
  ScopedMenu mainMenu_;
  std::map<int, MenuItem*> menuItems_;
  NativeControl* hovered_ = nullptr;
  HWND lastFocus_ = nullptr;
  ScopedBrush whiteBrush_;
  // Set while a notice is applied: the native control's own notifications are then ours.
  int applying_ = 0;
  bool created_ = false;
};

}  // namespace sentrel::win32
