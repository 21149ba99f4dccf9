/*
 * Maps a Form's controls onto Win32 windows. The constructor gives each control a NativeControl,
 * with command ids counting up from 100 in creation order. Create registers a class for the form's
 * design name, makes the form window and then its children depth first, and subscribes to the
 * form's change notices. Messages come back through FormProc for the form, PaneProc for the panes
 * that stand in for containers, and ControlProc, a subclass on each native control; each turns
 * window messages into Form and Control calls and catches every exception. applying_ counts the
 * native changes the code makes itself, so that their notifications are not taken for a person's.
 */
#include "ui/win32/form_window.h"

#include "ui/heading_label.h"
#include "ui/win32/handler_failure.h"
#include "ui/win32/list_view_window.h"
#include "ui/win32/picture_painter.h"
#include "ui/win32/program_icon.h"
#include "ui/win32/window.h"
#include "ui/win32/window_placement.h"

#include <commctrl.h>

namespace sentrel::win32 {
namespace {

constexpr const char* kPaneClass = "SentrelPane";
// Ids follow each control's place in Form::Controls, so ById turns an id back into an index by
// subtracting this: id 100 is natives_[0] and id 101 is natives_[1].
constexpr int kFirstControlId = 100;
// Posted to the form when the keyboard focus moved to one of its controls: the form's
// handlers for that run from the message loop, not inside the focus change.
constexpr UINT kFocusMovedMessage = WM_APP + 1;

// These kinds are made as panes that hold children, and CreateChildren recurses only into these.
bool IsContainer(ControlKind kind) {
  return kind == ControlKind::kGroupBox || kind == ControlKind::kPanel || kind == ControlKind::kPageControl ||
         kind == ControlKind::kTabSheet;
}

// These kinds are drawn by a list view, whose notifications OnNotify turns into check and
// selection changes.
bool IsItemList(ControlKind kind) { return kind == ControlKind::kListView || kind == ControlKind::kCheckListBox; }

void RegisterFormClass(HINSTANCE instance, const std::string& name) {
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof existing;
  // Each design name gets one class; a second form of the same design reuses the class already
  // registered.
  if (::GetClassInfoExA(instance, name.c_str(), &existing)) return;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FormProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // Adding 1 to a system colour index is the Win32 way to use that colour as a class brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  SetProgramIcons(windowClass);
  windowClass.lpszClassName = name.c_str();
  ::RegisterClassExA(&windowClass);
}

}  // namespace

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // lpCreateParams carries the FormWindow passed to CreateWindowExA. It is stored at the first
  // message so that FromHandle finds it.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  FormWindow* form = FormWindow::FromHandle(window);
  // Messages that arrive before window_ is set, during CreateWindowExA itself, get default
  // handling.
  if (form == nullptr || form->window_ == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  // A handler's failure must not unwind through the window system.
  try {
    return form->HandleFormMessage(message, wParam, lParam);
  } catch (...) {
    form->ReportFailure();
    // After a failure the message still gets its default handling.
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

// Panes hand their children's notifications to the form they belong to.
LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // A pane's user data is the FormWindow given as its create parameter in CreateChild, not an
  // object of its own.
  auto* form = reinterpret_cast<FormWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  try {
    LRESULT result = 0;
    // Notifications from a pane's children are handled as if the form window had got them.
    if (form->HandleChildMessage(window, message, wParam, lParam, result)) return result;
    // Themed controls ask their parent to paint what lies behind them.
    if (message == WM_PRINTCLIENT || message == WM_ERASEBKGND) {
      RECT area = {};
      ::GetClientRect(window, &area);
      ::FillRect(reinterpret_cast<HDC>(wParam), &area, ::GetSysColorBrush(COLOR_BTNFACE));
      return TRUE;
    }
    // A page control's pane refits its tabs and pages to its new size.
    if (message == WM_SIZE) {
      if (NativeControl* native = form->ByWindow(window);
          native != nullptr && native->control->Kind() == ControlKind::kPageControl) {
        form->PlacePages(*native);
      }
    }
  } catch (...) {
    form->ReportFailure();
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  // The subclass data is the FormWindow passed to SetWindowSubclass in CreateNative.
  auto* form = reinterpret_cast<FormWindow*>(data);
  try {
    NativeControl* native = form->ById(static_cast<int>(id));
    LRESULT result = 0;
    // Only a true return stops the message; otherwise it also reaches the control's own procedure.
    if (native != nullptr && form->HandleControlMessage(*native, message, wParam, lParam, result)) return result;
  } catch (...) {
    form->ReportFailure();
  }
  // The subclass is removed as the control's window is destroyed.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, ControlProc, id);
  return ::DefSubclassProc(window, message, wParam, lParam);
}

// Registers the one pane class that every container kind shares. Form classes are registered one
// per design name in Create.
void FormWindow::RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXA pane = {};
  pane.cbSize = sizeof pane;
  pane.lpfnWndProc = PaneProc;
  pane.hInstance = instance;
  pane.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  pane.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  pane.lpszClassName = kPaneClass;
  ::RegisterClassExA(&pane);
}

FormWindow::FormWindow(Form& form, WindowContext& context)
    : form_(form), context_(context), whiteBrush_(::CreateSolidBrush(RGB(255, 255, 255))) {
  int id = kFirstControlId;
  natives_.reserve(static_cast<size_t>(form.ControlCount()));
  for (Control& control : form.Controls()) {
    // byControl_ maps each control to its index in natives_. natives_ is filled only here, after
    // the reserve, so pointers into it such as hovered_ stay valid.
    byControl_[&control] = natives_.size();
    natives_.push_back(NativeControl{&control, id++});
  }
}

FormWindow::~FormWindow() {
  // The observer goes first, so no change notice reaches this object while it is torn down. A form
  // whose window was never made needs nothing more.
  form_.SetObserver(nullptr);
  if (window_ == nullptr) return;
  context_.forms.erase(window_);
  for (const NativeControl& native : natives_) {
    // Each timer uses its control id as its system timer id, so it is killed by that id.
    if (native.control->Kind() == ControlKind::kTimer) ::KillTimer(window_, native.id);
  }
  // The menu bar is ours to destroy, not the window's.
  ::SetMenu(window_, nullptr);
  Window(window_).Destroy();
}

FormWindow* FormWindow::FromHandle(HWND window) {
  return reinterpret_cast<FormWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

void FormWindow::ReportFailure() noexcept { ReportHandlerFailure(context_, form_.DesignName()); }

bool FormWindow::Create() {
  RegisterFormClass(context_.instance, form_.DesignName());
  const FormFrame& frame = form_.Frame();
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (frame.systemMenu) style |= WS_SYSMENU;
  if (frame.minimizeBox) style |= WS_MINIMIZEBOX;
  if (frame.maximizeBox) style |= WS_MAXIMIZEBOX;
  if (frame.resizable) style |= WS_THICKFRAME;
  DWORD extendedStyle = WS_EX_CONTROLPARENT;
  if (frame.stayOnTop) extendedStyle |= WS_EX_TOPMOST;

  // The menu must exist before the frame is sized, because a menu bar takes room above the client
  // area.
  ApplyMainMenu();
  const ScreenMetrics& metrics = *context_.metrics;
  // Design sizes are client sizes. AdjustWindowRectEx grows them to take in the caption, the
  // borders and the menu for these styles.
  RECT outer = {0, 0, metrics.Scale(frame.clientWidth), metrics.Scale(frame.clientHeight)};
  ::AdjustWindowRectEx(&outer, style, mainMenu_ ? TRUE : FALSE, extendedStyle);
  // this goes as the create parameter that FormProc stores at WM_NCCREATE, and context_.owner
  // becomes the window's owner.
  HWND created = ::CreateWindowExA(extendedStyle, form_.DesignName().c_str(), form_.Caption().c_str(), style,
                                   metrics.Scale(frame.left), metrics.Scale(frame.top), outer.right - outer.left,
                                   outer.bottom - outer.top, context_.owner, mainMenu_.Get(), context_.instance, this);
  if (created == nullptr) return false;
  window_ = created;
  SetProgramIcons(window_);
  // Every position except kDesigned centres the window in the work area, kMainFormCenter included.
  if (frame.position != FormPosition::kDesigned) CenterOnScreen();
  ::EnableWindow(window_, form_.Enabled() ? TRUE : FALSE);
  // The form is registered under its handle in context_.forms, and the destructor removes it
  // again.
  context_.forms[window_] = this;

  // Children are made after the form window, which they need as their parent.
  CreateChildren(nullptr, window_);
  for (NativeControl& native : natives_) {
    if (native.control->Kind() == ControlKind::kTimer) ApplyTimer(native);
  }
  // From here on the form's change notices reach Apply.
  form_.SetObserver([this](const ChangeNotice& notice) { Apply(notice); });
  created_ = true;
  // The form is shown last, once its children and timers exist. created_ also lets WM_SIZE reach
  // Form::Resized from now on.
  if (form_.Visible()) ApplyToForm(Change::kVisible);
  return true;
}

void FormWindow::CenterOnScreen() {
  RECT own = {};
  ::GetWindowRect(window_, &own);
  // WorkAreaForNewWindow chooses the work area; only the window's outer size matters here.
  const POINT corner = CentredInWorkArea(WorkAreaForNewWindow(), own.right - own.left, own.bottom - own.top);
  ::SetWindowPos(window_, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Children are made in creation order, which is also their tab order.
void FormWindow::CreateChildren(const Control* parent, HWND parentWindow) {
  for (Control* child : form_.ChildrenOf(parent)) {
    NativeControl& native = natives_[byControl_.at(child)];
    CreateNative(native, parentWindow);
    // Only a container whose window was made gets children. If its window failed, none of the
    // controls inside it is made.
    if (native.window == nullptr || !IsContainer(child->Kind())) continue;
    CreateChildren(child, native.window);
    // The frame or the tabs lie under the container's children.
    if (native.inner != nullptr) {
      ::SetWindowPos(native.inner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (child->Kind() == ControlKind::kPageControl) {
      // Pages are placed only once they all exist, and the active page is applied after that.
      PlacePages(native);
      ApplyActivePage(native);
    }
  }
}

// A tab sheet ignores its design bounds and fills its parent's client area, less the tabs when the
// page control has a tab window.
RECT FormWindow::BoundsOf(const Control& control, HWND parentWindow) {
  if (control.Kind() != ControlKind::kTabSheet) return context_.metrics->Scale(control.Bounds());
  RECT area = Window(parentWindow).ClientRect();
  const NativeControl* pages = ByControl(control.Parent());
  if (pages != nullptr && pages->inner != nullptr) TabCtrl_AdjustRect(pages->inner, FALSE, &area);
  return area;
}

// Pages fill their page control, below its tabs when it shows them.
void FormWindow::PlacePages(NativeControl& pageControl) {
  if (pageControl.window == nullptr) return;
  RECT area = Window(pageControl.window).ClientRect();
  if (pageControl.inner != nullptr) {
    // The tab window covers the whole pane; TabCtrl_AdjustRect then shrinks the area to the
    // display part below the tabs.
    Window(pageControl.inner).Move(0, 0, area.right, area.bottom);
    TabCtrl_AdjustRect(pageControl.inner, FALSE, &area);
  }
  // Every page gets the same area; this step does not set which page shows.
  for (TabSheet* page : static_cast<PageControl*>(pageControl.control)->Pages()) {
    NativeControl* native = ByControl(page);
    if (native != nullptr && native->window != nullptr) {
      Window(native->window).Move(area.left, area.top, area.right - area.left, area.bottom - area.top);
    }
  }
}

HWND FormWindow::CreateChild(const char* windowClass, const std::string& text, DWORD style, DWORD extendedStyle,
                             const NativeControl& native, HWND parentWindow, const RECT& bounds) {
  const Control& control = *native.control;
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (!control.Enabled()) style |= WS_DISABLED;
  HWND child = ::CreateWindowExA(extendedStyle, windowClass, text.c_str(), style, bounds.left, bounds.top,
                                 bounds.right - bounds.left, bounds.bottom - bounds.top, parentWindow,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(native.id)), context_.instance, this);
  if (child == nullptr) return nullptr;
  HFONT font = context_.metrics->Font();
  if (const auto* heading = dynamic_cast<const HeadingLabel*>(&control)) {
    // A heading label gets a font of its own point size; every other control takes the form's
    // font.
    font = context_.metrics->HeadingFont(heading->PointSize());
  }
  Window(child).SetFont(font);
  return child;
}

void FormWindow::CreateNative(NativeControl& native, HWND parentWindow) {
  Control& control = *native.control;
  const RECT bounds = BoundsOf(control, parentWindow);
  const std::string& caption = control.Caption();
  HWND& window = native.window;
  switch (control.Kind()) {
    case ControlKind::kButton:
      window = CreateChild("BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP, 0, native, parentWindow, bounds);
      break;
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton: {
      const DWORD kindStyle = control.Kind() == ControlKind::kCheckBox ? BS_AUTOCHECKBOX : BS_RADIOBUTTON;
      window = CreateChild("BUTTON", caption, kindStyle | WS_TABSTOP, 0, native, parentWindow, bounds);
      if (window != nullptr) {
        // The native check mark starts from the model's state.
        Window(window).Send(BM_SETCHECK, static_cast<CheckBox&>(control).Checked() ? BST_CHECKED : BST_UNCHECKED);
      }
      break;
    }
    case ControlKind::kLabel:
      window = CreateChild("STATIC", caption, SS_LEFT | SS_NOTIFY, 0, native, parentWindow, bounds);
      break;
    case ControlKind::kImage:
      // Images are owner drawn: the window sends WM_DRAWITEM, and OnDrawItem paints it.
      window = CreateChild("STATIC", "", SS_OWNERDRAW | SS_NOTIFY, 0, native, parentWindow, bounds);
      break;
    case ControlKind::kEdit: {
      auto& edit = static_cast<Edit&>(control);
      DWORD style = ES_AUTOHSCROLL | WS_TABSTOP | (edit.ReadOnly() ? ES_READONLY : 0);
      window = CreateChild("EDIT", edit.Text(), style, WS_EX_CLIENTEDGE, native, parentWindow, bounds);
      break;
    }
    case ControlKind::kMemo: {
      auto& memo = static_cast<Memo&>(control);
      DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP;
      if (memo.ReadOnly()) style |= ES_READONLY;
      if (memo.VerticalScrollBar()) style |= WS_VSCROLL;
      window = CreateChild("EDIT", "", style, WS_EX_CLIENTEDGE, native, parentWindow, bounds);
      // A limit of 0 lifts the edit's default text limit to the largest the system allows.
      if (window != nullptr) Window(window).Send(EM_SETLIMITTEXT, 0);
      break;
    }
    case ControlKind::kListView:
    case ControlKind::kCheckListBox: {
      // The image lists are the form's (one may serve several lists): the list must not destroy them.
      DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | WS_TABSTOP;
      // A check list box always hides its headers; a list view hides them only when its options
      // say so.
      if (control.Kind() == ControlKind::kCheckListBox) style |= LVS_NOCOLUMNHEADER;
      if (const auto* list = dynamic_cast<const ListView*>(&control);
          list != nullptr && !list->Options().columnHeaders) {
        style |= LVS_NOCOLUMNHEADER;
      }
      window = CreateChild(WC_LISTVIEWA, "", style, WS_EX_CLIENTEDGE, native, parentWindow, bounds);
      if (window == nullptr) break;
      ApplyListStyle(native);
      ApplyListColumns(native);
      if (auto* list = dynamic_cast<ListView*>(&control))
        ListViewWindow(window).SetImageList(ImagesOf(list->Images()), LVSIL_SMALL);
      // A list view has no row height of its own: it takes its rows' height from the
      // small images, so an empty list of images that tall sets it.
      if (auto* checkList = dynamic_cast<CheckListBox*>(&control);
          checkList != nullptr && checkList->ItemHeight() > 0) {
        ScopedImageList rows(
            ::ImageList_Create(1, context_.metrics->Scale(checkList->ItemHeight()), ILC_COLOR32, 0, 1));
        // The image list is kept in rowHeightLists_ so that it lives as long as this object,
        // because the list shares it and does not own it.
        if (rows) ListViewWindow(window).SetImageList(rows.Get(), LVSIL_SMALL);
        rowHeightLists_.push_back(std::move(rows));
      }
      FillItems(native);
      break;
    }
    case ControlKind::kListBox:
      // LBS_NOINTEGRALHEIGHT keeps the design height exactly, instead of rounding it to whole
      // rows.
      window = CreateChild("LISTBOX", "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                           native, parentWindow, bounds);
      if (window != nullptr) FillItems(native);
      break;
    case ControlKind::kComboBox: {
      auto& combo = static_cast<ComboBox&>(control);
      RECT dropped = bounds;
      // A combo box's window height includes its drop-down list, so 200 scaled units are added
      // below the design bounds for it.
      dropped.bottom += context_.metrics->Scale(200);
      window =
          CreateChild("COMBOBOX", "", (combo.Editable() ? CBS_DROPDOWN : CBS_DROPDOWNLIST) | WS_VSCROLL | WS_TABSTOP, 0,
                      native, parentWindow, dropped);
      if (window != nullptr) FillItems(native);
      break;
    }
    case ControlKind::kGroupBox:
      // The frame leaves its inside unpainted: the pane paints it, under its children.
      window = CreateChild(kPaneClass, "", 0, WS_EX_CONTROLPARENT, native, parentWindow, bounds);
      if (window == nullptr) break;
      // The frame is a group box button inside the pane. It covers the whole pane and has no id.
      native.inner = ::CreateWindowExA(
          0, "BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 0,
          bounds.right - bounds.left, bounds.bottom - bounds.top, window, nullptr, context_.instance, nullptr);
      Window(native.inner).SetFont(context_.metrics->Font());
      break;
    case ControlKind::kPanel:
    case ControlKind::kTabSheet:
      window = CreateChild(kPaneClass, "", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, native, parentWindow, bounds);
      break;
    case ControlKind::kPageControl: {
      auto& pages = static_cast<PageControl&>(control);
      window = CreateChild(kPaneClass, "", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, native, parentWindow, bounds);
      // A page control without tabs is only the pane: inner stays null and the pages fill the
      // whole pane.
      if (window == nullptr || !pages.ShowTabs()) break;
      native.inner =
          ::CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0,
                            bounds.right - bounds.left, bounds.bottom - bounds.top, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(native.id)), context_.instance, nullptr);
      Window(native.inner).SetFont(context_.metrics->Font());
      int index = 0;
      for (TabSheet* page : pages.Pages()) {
        TCITEMA tab = {};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(page->Caption().c_str());
        Window(native.inner).Send(TCM_INSERTITEMA, index++, reinterpret_cast<LPARAM>(&tab));
      }
      break;
    }
    case ControlKind::kStatusBar:
      // The status bar keeps itself along the bottom of the form, whatever its design place.
      window = CreateChild(STATUSCLASSNAMEA, "", 0, 0, native, window_, RECT{0, 0, 0, 0});
      if (window != nullptr) ApplyStatusPanels(native);
      break;
    case ControlKind::kProgressBar:
      window = CreateChild(PROGRESS_CLASSA, "", 0, 0, native, parentWindow, bounds);
      if (window != nullptr) ApplyToControl(native, Change::kProgress, -1);
      break;
    case ControlKind::kTimer:
    case ControlKind::kMainMenu:
    case ControlKind::kPopupMenu:
    case ControlKind::kMenuItem:
    case ControlKind::kImageList:
      // These kinds get no child window, and the return also skips the subclass and visibility
      // steps below.
      return;
  }
  if (window == nullptr) return;
  // Edits and memos get their text after the window is made; a memo's window starts empty.
  if (control.Kind() == ControlKind::kMemo || control.Kind() == ControlKind::kEdit) ApplyText(native);
  ::SetWindowSubclass(window, ControlProc, native.id, reinterpret_cast<DWORD_PTR>(this));
  ApplyVisibility(native);
}

NativeControl* FormWindow::ByControl(const Control* control) {
  auto found = byControl_.find(control);
  return found == byControl_.end() ? nullptr : &natives_[found->second];
}

NativeControl* FormWindow::ById(int id) {
  const int index = id - kFirstControlId;
  // Any id outside 100 to 99 plus the control count gives null.
  if (index < 0 || index >= static_cast<int>(natives_.size())) return nullptr;
  return &natives_[static_cast<size_t>(index)];
}

// A linear search that matches a native's own window or its inner tab or frame window.
NativeControl* FormWindow::ByWindow(HWND window) {
  if (window == nullptr) return nullptr;
  for (NativeControl& native : natives_) {
    if (native.window == window || native.inner == window) return &native;
  }
  return nullptr;
}

MenuItem* FormWindow::MenuItemById(int id) {
  NativeControl* native = ById(id);
  return native == nullptr ? nullptr : dynamic_cast<MenuItem*>(native->control);
}

// The hour glass shows when the form, the control or any of the control's ancestors asks for it.
bool FormWindow::IsHourGlass(const NativeControl* native) const {
  if (form_.GetCursor() == Cursor::kHourGlass) return true;
  for (const Control* c = native != nullptr ? native->control : nullptr; c != nullptr; c = c->Parent()) {
    if (c->GetCursor() == Cursor::kHourGlass) return true;
  }
  return false;
}

LRESULT FormWindow::HandleFormMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Messages that panes also get are handled first by the shared code; only the rest are the
  // form's own.
  if (HandleChildMessage(window_, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CLOSE:
      // The close box goes to Form::Close and does not destroy the window here.
      form_.Close();
      return 0;
    case WM_PRINTCLIENT: {
      RECT area = {};
      ::GetClientRect(window_, &area);
      ::FillRect(reinterpret_cast<HDC>(wParam), &area, ::GetSysColorBrush(COLOR_BTNFACE));
      return 0;
    }
    case WM_SIZE:
      for (NativeControl& native : natives_) {
        if (native.control->Kind() == ControlKind::kStatusBar && native.window != nullptr) {
          // The status bar moves itself back along the bottom edge when it gets WM_SIZE.
          Window(native.window).Send(WM_SIZE);
        }
      }
      // Resized is not called during Create, nor for the size messages sent when another window is
      // maximised or restored.
      if (created_ && wParam != SIZE_MAXHIDE && wParam != SIZE_MAXSHOW) form_.Resized();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        // The focused child is remembered when the form is deactivated and given back when it is
        // activated. Without a usable one, the first tab stop takes the focus.
        if (focus != nullptr && ::IsChild(window_, focus)) lastFocus_ = focus;
        return 0;
      }
      if (lastFocus_ != nullptr && ::IsWindow(lastFocus_) && ::IsWindowVisible(lastFocus_) &&
          ::IsWindowEnabled(lastFocus_)) {
        ::SetFocus(lastFocus_);
      } else if (HWND first = ::GetNextDlgTabItem(window_, nullptr, FALSE); first != nullptr) {
        ::SetFocus(first);
      }
      return 0;
    case WM_SYSCOMMAND:
      // Minimizing any window minimizes the program: the owner takes its windows along.
      if ((wParam & 0xFFF0) == SC_MINIMIZE && context_.owner != nullptr) {
        ::ShowWindow(context_.owner, SW_MINIMIZE);
        return 0;
      }
      break;
    case WM_TIMER:
      if (NativeControl* native = ById(static_cast<int>(wParam));
          native != nullptr && native->control->Kind() == ControlKind::kTimer) {
        // The system timer id is the control id, so ById finds the timer.
        static_cast<Timer*>(native->control)->Tick();
      }
      return 0;
    case kFocusMovedMessage:
      // The focus is passed on only if it is still on that control when the posted message
      // arrives.
      if (NativeControl* native = ById(static_cast<int>(wParam)); native != nullptr && native->window == ::GetFocus()) {
        form_.SetFocus(*native->control);
      }
      return 0;
    default:
      break;
  }
  // The window messages of the program's own numbers go to the form's hook.
  if (message >= WM_USER && message < WM_APP && form_.DeliverMessage(message)) return 0;
  return ::DefWindowProcA(window_, message, wParam, lParam);
}

bool FormWindow::HandleChildMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    // Commands and notifications from children arrive at their parent, whether that is a pane or
    // the form.
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return true;
    case WM_NOTIFY:
      result = OnNotify(*reinterpret_cast<NMHDR*>(lParam));
      return true;
    case WM_DRAWITEM:
      OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Read-only edits keep the white of a page of text.
      char className[16] = {};
      ::GetClassNameA(reinterpret_cast<HWND>(lParam), className, sizeof className);
      if (::lstrcmpiA(className, "Edit") == 0) {
        ::SetBkColor(dc, RGB(255, 255, 255));
        result = reinterpret_cast<LRESULT>(whiteBrush_.Get());
        return true;
      }
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
      result = reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
      return true;
    }
    case WM_CONTEXTMENU: {
      NativeControl* native = ByWindow(reinterpret_cast<HWND>(wParam));
      // With no popup menu the message is left for default handling.
      if (native == nullptr || native->control->GetPopupMenu() == nullptr) return false;
      native->control->OpenContextMenu();
      return true;
    }
    case WM_MOUSEMOVE:
      // hovered_ becomes the pane or form under the mouse, so the next move over a control counts
      // as entering it again.
      hovered_ = ByWindow(window);
      return false;
    case WM_SETCURSOR:
      if (!IsHourGlass(ByWindow(window))) return false;
      ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
      result = TRUE;
      return true;
    default:
      return false;
  }
}

bool FormWindow::HandleControlMessage(NativeControl& native, UINT message, WPARAM, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_MOUSEMOVE:
      // Hover runs once each time the mouse enters the control, not on every move.
      if (hovered_ != &native) {
        hovered_ = &native;
        native.control->Hover();
      }
      return false;
    case WM_SETFOCUS:
      Window(window_).Post(kFocusMovedMessage, native.id);
      return false;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // A mouse-only list view swallows key messages, so only the mouse changes its selection and
      // checks.
      if (native.control->Kind() != ControlKind::kListView ||
          !static_cast<const ListView&>(*native.control).Options().mouseOnly) {
        return false;
      }
      result = 0;
      return true;
    case WM_SETCURSOR:
      if (!IsHourGlass(&native)) return false;
      ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
      result = TRUE;
      return true;
    default:
      return false;
  }
}

void FormWindow::OnCommand(int id, int code, HWND child) {
  // Commands caused while the code itself changes native state are ignored.
  if (applying_ > 0) return;
  // A command with no child window comes from a menu.
  if (child == nullptr) {
    if (MenuItem* item = MenuItemById(id)) item->Click();
    return;
  }
  NativeControl* native = ById(id);
  // The window must also be the native's own window, not an inner one that carries the same id.
  if (native == nullptr || native->window != child) return;
  Control& control = *native->control;
  switch (control.Kind()) {
    case ControlKind::kButton:
      if (code == BN_CLICKED) control.Click();
      break;
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton:
      if (code != BN_CLICKED) break;
      control.Click();
      // The native mark may have moved where the form refused the click.
      Window(child).Send(BM_SETCHECK, static_cast<CheckBox&>(control).Checked() ? BST_CHECKED : BST_UNCHECKED);
      break;
    case ControlKind::kLabel:
    case ControlKind::kImage:
      if (code == STN_CLICKED) control.Click();
      if (code == STN_DBLCLK) control.DoubleClick();
      break;
    case ControlKind::kEdit:
      // On each change the edit's current text is read back from the window.
      if (code == EN_CHANGE) static_cast<Edit&>(control).Type(Window(child).Text());
      break;
    case ControlKind::kListBox:
      if (code == LBN_SELCHANGE) {
        // LB_GETCURSEL gives -1 when nothing is selected, and -1 is passed on as it is.
        static_cast<ItemList&>(control).ClickItem(static_cast<int>(Window(child).Send(LB_GETCURSEL)));
      }
      if (code == LBN_DBLCLK) control.DoubleClick();
      break;
    case ControlKind::kComboBox:
      if (code == CBN_SELCHANGE)
        static_cast<ComboBox&>(control).Choose(static_cast<int>(Window(child).Send(CB_GETCURSEL)));
      break;
    default:
      break;
  }
}

LRESULT FormWindow::OnNotify(NMHDR& header) {
  NativeControl* native = ByWindow(header.hwndFrom);
  if (native == nullptr) return 0;
  Control& control = *native->control;
  if (control.Kind() == ControlKind::kPageControl && header.code == TCN_SELCHANGE) {
    auto& pages = static_cast<PageControl&>(control);
    const int chosen = static_cast<int>(Window(native->inner).Send(TCM_GETCURSEL));
    // When the form refuses the page, the tabs are set back to the form's active page.
    if (!pages.SelectPage(chosen)) ApplyActivePage(*native);
    return 0;
  }
  if (!IsItemList(control.Kind())) return 0;
  switch (header.code) {
    case LVN_ITEMCHANGED:
      if (applying_ == 0) OnListItemChanged(*native, reinterpret_cast<NMLISTVIEW&>(header));
      return 0;
    case NM_DBLCLK:
      control.DoubleClick();
      return 0;
    case NM_CUSTOMDRAW:
      return OnListCustomDraw(*native, reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    default:
      return 0;
  }
}

// A check mark or the selection moved by a person. An item that has only just got its
// state image (its old state shows none) was not clicked.
void FormWindow::OnListItemChanged(NativeControl& native, const NMLISTVIEW& change) {
  auto& list = static_cast<ItemList&>(*native.control);
  const int index = change.iItem;
  // Only state changes of a real item matter here; an item index of -1 means all items.
  if ((change.uChanged & LVIF_STATE) == 0 || index < 0 || index >= list.Count()) return;
  ListViewWindow view(native.window);
  const UINT moved = change.uOldState ^ change.uNewState;
  if ((moved & LVIS_STATEIMAGEMASK) != 0 && !list.Item(index).enabled &&
      (change.uNewState & LVIS_STATEIMAGEMASK) != 0) {
    // A disabled line keeps no check box, whatever gave it one.
    ++applying_;
    view.SetItemState(index, INDEXTOSTATEIMAGEMASK(0), LVIS_STATEIMAGEMASK);
    --applying_;
  } else if ((moved & LVIS_STATEIMAGEMASK) != 0 && (change.uOldState & LVIS_STATEIMAGEMASK) != 0) {
    // The state image index sits in bits 12 to 15, where 1 is the empty box and 2 the checked one:
    // a state of 0x2000 shifted by 12 gives 2, which is checked.
    const bool checked = ((change.uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
    // When the list refuses the click, the native box is set back to the model's value.
    if (list.Item(index).checked != checked && !list.ClickCheck(index)) {
      ++applying_;
      view.SetCheck(index, list.Item(index).checked);
      --applying_;
    }
  }
  // The index is checked again, because ClickCheck may have changed the list.
  if ((moved & LVIS_SELECTED) == 0 || index >= list.Count()) return;
  if ((change.uNewState & LVIS_SELECTED) != 0) {
    if (list.SelectedIndex() != index) list.ClickItem(index);
  } else if (view.NextSelected() < 0 && list.SelectedIndex() == index) {
    list.Select(-1);
  }
}

LRESULT FormWindow::OnListCustomDraw(NativeControl& native, NMLVCUSTOMDRAW& draw) {
  auto& items = static_cast<ItemList&>(*native.control);
  // Asking for item notifications at prepaint is what makes each row's CDDS_ITEMPREPAINT arrive.
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const int index = static_cast<int>(draw.nmcd.dwItemSpec);
  if (index < 0 || index >= items.Count()) return CDRF_DODEFAULT;
  // Disabled rows are drawn grey and skip the colour callback.
  if (!items.Item(index).enabled) {
    draw.clrText = ::GetSysColor(COLOR_GRAYTEXT);
    return CDRF_DODEFAULT;
  }
  auto* list = dynamic_cast<ListView*>(native.control);
  if (list == nullptr || !list->onItemColors) return CDRF_DODEFAULT;
  const ItemColors colors = list->ColorsOf(index);
  // Color holds red in bits 16 to 23 and blue in bits 0 to 7, and RGB takes them in that order, so
  // 0xFF8000 becomes RGB(255, 128, 0).
  auto native32 = [](Color color) { return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF); };
  if (colors.text) draw.clrText = native32(*colors.text);
  if (colors.background) draw.clrTextBk = native32(*colors.background);
  return CDRF_DODEFAULT;
}

void FormWindow::OnDrawItem(const DRAWITEMSTRUCT& item) {
  NativeControl* native = ById(static_cast<int>(item.CtlID));
  // Only image controls are owner drawn, so every other id is ignored.
  if (native == nullptr || native->control->Kind() != ControlKind::kImage) return;
  PaintPicture(item.hDC, item.rcItem, static_cast<Image*>(native->control)->Resource());
}

}  // namespace sentrel::win32
