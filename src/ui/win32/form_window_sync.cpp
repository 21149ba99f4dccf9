// How a form window follows its form: each change notice is applied to the native
// control it names.
#include "ui/win32/form_window.h"
#include "ui/win32/list_view_window.h"
#include "ui/win32/picture_painter.h"
#include "ui/win32/window.h"

#include <commctrl.h>
#include <shellapi.h>

namespace sentrel::win32 {

// Notices that come before Create has finished are dropped. `applying_` is a counter rather than a
// flag, so an Apply nested inside another (a handler run by a notification that this Apply caused)
// leaves it above zero until the outer one ends. The catch keeps the decrement on every path. A
// notice with no control is about the form itself. A notice for a control that has no native entry
// is ignored.
void FormWindow::Apply(const ChangeNotice& notice) {
  if (!created_) return;
  ++applying_;
  try {
    if (notice.control == nullptr) {
      ApplyToForm(notice.what);
    } else if (NativeControl* native = ByControl(notice.control)) {
      ApplyToControl(*native, notice.what, notice.index);
    }
  } catch (...) {
    ReportFailure();
  }
  --applying_;
}

// Every case reads the form's present state rather than the notice, so a repeated notice only
// applies the same state again.
void FormWindow::ApplyToForm(Change what) {
  Window window(window_);
  switch (what) {
    case Change::kCaption:
      window.SetText(form_.Caption());
      break;
    case Change::kVisible:
      if (!form_.Visible()) {
        window.Show(SW_HIDE);
        break;
      }
      window.Show(SW_SHOWNORMAL);
      ::SetForegroundWindow(window_);
      break;
    case Change::kEnabled:
      window.Enable(form_.Enabled());
      break;
    case Change::kRaise:
      if (::IsIconic(window_)) window.Show(SW_RESTORE);
      ::SetForegroundWindow(window_);
      break;
    // `SetCursor` changes the pointer at once, wherever it is. So the hourglass or arrow is set
    // only while the pointer is over this form or one of its descendants, and windows of other
    // programs are left alone.
    case Change::kCursor: {
      POINT cursor = {};
      ::GetCursorPos(&cursor);
      HWND under = ::WindowFromPoint(cursor);
      if (under == window_ || ::IsChild(window_, under)) {
        ::SetCursor(::LoadCursorA(
            nullptr, reinterpret_cast<LPCSTR>(form_.GetCursor() == Cursor::kHourGlass ? IDC_WAIT : IDC_ARROW)));
      }
      break;
    }
    // Focus is set only when it differs, so handing focus back to the control that already has it
    // sends no focus messages.
    case Change::kFocus:
      if (NativeControl* native = ByControl(form_.Focused());
          native != nullptr && native->window != nullptr && ::GetFocus() != native->window) {
        ::SetFocus(native->window);
      }
      break;
    default:
      break;
  }
}

void FormWindow::ApplyToControl(NativeControl& native, Change what, int index) {
  Control& control = *native.control;
  const ControlKind kind = control.Kind();
  // The menu bar has a single menu handle, so any change to a menu item or to the main menu
  // rebuilds the whole bar.
  if (kind == ControlKind::kMenuItem || kind == ControlKind::kMainMenu) {
    ApplyMainMenu();
    return;
  }
  switch (what) {
    case Change::kCaption:
    case Change::kText:
      // A status bar shows its caption or text through its panels or its simple mode, never as
      // window text.
      if (kind == ControlKind::kStatusBar) {
        ApplyStatusPanels(native);
      } else {
        ApplyText(native);
      }
      break;
    case Change::kEnabled:
      if (kind == ControlKind::kTimer) {
        ApplyTimer(native);
      } else if (native.window != nullptr) {
        Window(native.window).Enable(control.Enabled());
      }
      break;
    case Change::kInterval:
      ApplyTimer(native);
      break;
    case Change::kVisible:
      ApplyVisibility(native);
      break;
    case Change::kBounds:
      // Status bars are skipped here and never moved by their bounds.
      if (native.window == nullptr || kind == ControlKind::kStatusBar) break;
      {
        const RECT bounds = BoundsOf(control, ::GetParent(native.window));
        Window(native.window).Move(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        // The group box's frame lives inside its pane, so it is sized to fill the pane from its
        // corner, not placed at the pane's offset.
        if (kind == ControlKind::kGroupBox && native.inner != nullptr) {
          Window(native.inner).Move(0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
        }
      }
      break;
    case Change::kChecked:
      if (native.window != nullptr) {
        Window(native.window)
            .Send(BM_SETCHECK, static_cast<CheckBox&>(control).Checked() ? BST_CHECKED : BST_UNCHECKED);
      }
      break;
    case Change::kLines:
      ApplyMemo(native, index);
      break;
    case Change::kItemAdded:
    case Change::kItemRemoved:
    case Change::kItemChanged:
    case Change::kItemsCleared:
    case Change::kSelection:
      ApplyItems(native, what, index);
      break;
    case Change::kColumns:
      ApplyListColumns(native);
      break;
    case Change::kStyle:
      ApplyListStyle(native);
      break;
    case Change::kPanelText:
      ApplyStatusPanels(native);
      break;
    case Change::kProgress:
      if (native.window != nullptr) {
        auto& bar = static_cast<ProgressBar&>(control);
        // The range is sent before the position because a progress bar clamps a position to its
        // current range; the other order could cut, say, 150 down to an old maximum of 100.
        Window(native.window).Send(PBM_SETRANGE32, bar.Minimum(), bar.Maximum());
        Window(native.window).Send(PBM_SETPOS, bar.Position());
      }
      break;
    case Change::kActivePage:
      ApplyActivePage(native);
      break;
    case Change::kImages:
      ApplyImages(native, index);
      break;
    case Change::kPopup:
      if (kind == ControlKind::kPopupMenu) ShowPopupMenu(static_cast<PopupMenu&>(control));
      break;
    default:
      break;
  }
}

void FormWindow::ApplyText(NativeControl& native) {
  Control& control = *native.control;
  switch (control.Kind()) {
    case ControlKind::kGroupBox:
      if (native.inner != nullptr) Window(native.inner).SetText(control.Caption());
      break;
    // A tab sheet's window is a pane with no visible caption, so its caption goes to the tab at
    // its page index in the parent page control's tabs.
    case ControlKind::kTabSheet: {
      NativeControl* pages = ByControl(control.Parent());
      if (pages == nullptr || pages->inner == nullptr) break;
      TCITEMA tab = {};
      tab.mask = TCIF_TEXT;
      tab.pszText = const_cast<char*>(control.Caption().c_str());
      Window(pages->inner)
          .Send(TCM_SETITEMA, static_cast<TabSheet&>(control).PageIndex(), reinterpret_cast<LPARAM>(&tab));
      break;
    }
    case ControlKind::kEdit: {
      // Typing reports the text back; it is only written when it differs.
      const std::string& text = static_cast<Edit&>(control).Text();
      // Writing the text also moves the caret to the start, so skipping an equal text keeps the
      // caret where the person is typing.
      if (native.window != nullptr && Window(native.window).Text() != text) Window(native.window).SetText(text);
      break;
    }
    case ControlKind::kComboBox:
      if (native.window != nullptr) Window(native.window).SetText(static_cast<ComboBox&>(control).Text());
      break;
    case ControlKind::kMemo:
      // An index of -1 never matches the append case in ApplyMemo, so the whole text is written.
      ApplyMemo(native, -1);
      break;
    case ControlKind::kImage:
      // An image is repainted rather than given text.
      if (native.window != nullptr) Window(native.window).Invalidate();
      break;
    default:
      if (native.window != nullptr) Window(native.window).SetText(control.Caption());
      break;
  }
}

// A page shows only while it is its page control's active page.
void FormWindow::ApplyVisibility(NativeControl& native) {
  if (native.window == nullptr) return;
  const Control& control = *native.control;
  bool visible = control.Visible();
  if (control.Kind() == ControlKind::kTabSheet) {
    const auto* pages = dynamic_cast<const PageControl*>(control.Parent());
    visible = visible && pages != nullptr && pages->ActivePage() == &control;
  }
  const HWND focus = ::GetFocus();
  const bool hidingFocus = !visible && focus != nullptr && (focus == native.window || ::IsChild(native.window, focus));
  // `SW_SHOWNA` shows the control without activating anything.
  Window(native.window).Show(visible ? SW_SHOWNA : SW_HIDE);
  // If the hidden window held the focus, or contained it, focus goes to the form's first tab stop,
  // but only while this form is active, so focus is never pulled out of another window.
  if (hidingFocus && ::GetActiveWindow() == window_) {
    if (HWND next = ::GetNextDlgTabItem(window_, nullptr, FALSE)) ::SetFocus(next);
  }
}

void FormWindow::ApplyActivePage(NativeControl& native) {
  auto& pages = static_cast<PageControl&>(*native.control);
  // Selecting a tab this way sends no selection-change notification, so the person's tab handlers
  // do not run for a change made by code.
  if (native.inner != nullptr) Window(native.inner).Send(TCM_SETCURSEL, pages.ActivePageIndex());
  // The new page is shown before the old one goes, so the focus has somewhere to move.
  TabSheet* active = pages.ActivePage();
  if (NativeControl* page = ByControl(active)) ApplyVisibility(*page);
  for (TabSheet* page : pages.Pages()) {
    if (page == active) continue;
    if (NativeControl* other = ByControl(page)) ApplyVisibility(*other);
  }
}

void FormWindow::FillItems(NativeControl& native) {
  auto& list = static_cast<ItemList&>(*native.control);
  Window window(native.window);
  switch (list.Kind()) {
    case ControlKind::kListBox:
      window.Send(LB_RESETCONTENT);
      for (const ListItem& item : list.Items())
        window.Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.caption.c_str()));
      // A selected index of -1 leaves nothing selected in either list box or combo box.
      window.Send(LB_SETCURSEL, list.SelectedIndex());
      break;
    case ControlKind::kComboBox:
      window.Send(CB_RESETCONTENT);
      for (const ListItem& item : list.Items())
        window.Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.caption.c_str()));
      window.Send(CB_SETCURSEL, list.SelectedIndex());
      break;
    default:
      // List views, check lists included, are rebuilt one item at a time so that images, sub-items
      // and check marks are applied too.
      ListViewWindow(native.window).DeleteAllItems();
      for (int i = 0; i < list.Count(); ++i) ApplyItem(native, i, /*inserted=*/true);
      break;
  }
}

void FormWindow::ApplyItems(NativeControl& native, Change what, int index) {
  if (native.window == nullptr) return;
  auto& list = static_cast<ItemList&>(*native.control);
  // List boxes and combo boxes are refilled on every item change; list views take just the one
  // change at its index.
  if (list.Kind() == ControlKind::kListBox || list.Kind() == ControlKind::kComboBox) {
    FillItems(native);
    return;
  }
  ListViewWindow view(native.window);
  switch (what) {
    case Change::kItemAdded:
      ApplyItem(native, index, /*inserted=*/true);
      break;
    case Change::kItemChanged:
      ApplyItem(native, index, /*inserted=*/false);
      break;
    case Change::kItemRemoved:
      view.DeleteItem(index);
      break;
    case Change::kItemsCleared:
      view.DeleteAllItems();
      break;
    case Change::kSelection:
      if (index < 0) {
        // Index -1 clears the selected state on every item.
        view.SetItemState(-1, 0, LVIS_SELECTED);
        break;
      }
      view.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      view.EnsureVisible(index);
      break;
    default:
      break;
  }
}

// Sub-items beyond the columns have nowhere to show.
void FormWindow::ApplyItem(NativeControl& native, int index, bool inserted) {
  auto& list = static_cast<ItemList&>(*native.control);
  // An index outside the items is ignored.
  if (index < 0 || index >= list.Count()) return;
  const ListItem& item = list.Item(index);
  ListViewWindow view(native.window);
  if (inserted) {
    view.InsertItem(index, item.caption, item.imageIndex);
  } else {
    view.SetItemText(index, 0, item.caption);
    view.SetItemImage(index, item.imageIndex);
  }
  const auto* listView = dynamic_cast<const ListView*>(&list);
  // A list that is not a list view counts as one column and so gets no sub-items. For example,
  // with 3 columns and subItems {"a"}, sub-item 1 gets "a" and sub-item 2 gets "", which also
  // clears old text when an item is changed.
  const int columns = listView != nullptr ? static_cast<int>(listView->Columns().size()) : 1;
  for (int sub = 0; sub + 1 < columns; ++sub) {
    const bool has = sub < static_cast<int>(item.subItems.size());
    view.SetItemText(index, sub + 1, has ? item.subItems[static_cast<size_t>(sub)] : std::string());
  }
  // A line that takes no click shows no check box: one that flipped and snapped back
  // would look broken. Its text is greyed when it is drawn.
  if (list.CheckBoxes() && item.enabled) view.SetCheck(index, item.checked);
  // A state image index of 0 shows no check box at all.
  if (list.CheckBoxes() && !item.enabled) view.SetItemState(index, INDEXTOSTATEIMAGEMASK(0), LVIS_STATEIMAGEMASK);
  // Inserted items come in unselected, so the model's selection is put back on its item.
  if (list.SelectedIndex() == index)
    view.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void FormWindow::ApplyListColumns(NativeControl& native) {
  ListViewWindow view(native.window);
  // Column 0 is deleted until the deletion fails, because the remaining columns shift down after
  // each delete.
  while (view.DeleteColumn(0)) {
  }
  const ScreenMetrics& metrics = *context_.metrics;
  if (const auto* list = dynamic_cast<const ListView*>(native.control)) {
    int index = 0;
    for (const ListColumn& column : list->Columns())
      view.InsertColumn(index++, column.caption, metrics.Scale(column.width));
    return;
  }
  // A check list box: one column across, below any scroll bar.
  const RECT area = view.ClientRect();
  // For example, a 200-pixel client area with a 17-pixel scroll bar gives a 183-pixel column, so a
  // vertical scroll bar does not also bring a horizontal one.
  view.InsertColumn(0, "", area.right - ::GetSystemMetrics(SM_CXVSCROLL));
}

// Check boxes shown again start unchecked in the window; the items' marks are set anew.
void FormWindow::ApplyListStyle(NativeControl& native) {
  auto& list = static_cast<ItemList&>(*native.control);
  ListViewWindow view(native.window);
  DWORD style = LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP;
  if (list.CheckBoxes()) style |= LVS_EX_CHECKBOXES;
  if (const auto* listView = dynamic_cast<const ListView*>(&list)) {
    if (listView->Options().gridLines) style |= LVS_EX_GRIDLINES;
    if (listView->Options().rowSelect) style |= LVS_EX_FULLROWSELECT;
    if (listView->Options().hotTrack) style |= LVS_EX_TRACKSELECT;
  } else {
    style |= LVS_EX_FULLROWSELECT;
  }
  // The mask names all six flags, so an option that was switched off is cleared, not only added
  // ones set.
  view.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT |
                            LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP,
                        style);
  if (!list.CheckBoxes()) return;
  // Only items present in both the model and the window are marked.
  for (int i = 0; i < list.Count() && i < view.ItemCount(); ++i) view.SetCheck(i, list.Item(i).checked);
}

HIMAGELIST FormWindow::ImagesOf(const ImageList* images) {
  // A native image list is made once for each model image list and shared by every list view that
  // uses it.
  if (images == nullptr) return nullptr;
  auto found = imageLists_.find(images);
  if (found != imageLists_.end()) return found->second.Get();
  const int size = context_.metrics->Scale(16);
  ScopedImageList created(::ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, images->Count(), 8));
  HIMAGELIST handle = created.Get();
  // It is stored before filling because ApplyImages looks it up here. Each image is added only
  // when the list already holds exactly its index of images, so going through 0, 1, 2… in order
  // adds each image once.
  imageLists_.emplace(images, std::move(created));
  for (int i = 0; i < images->Count(); ++i) ApplyImages(*ByControl(images), i);
  return handle;
}

// An image list gains its images one at a time; a file without an icon, or a picture
// name not known, gets the system's program icon so that the indexes stay in step.
void FormWindow::ApplyImages(NativeControl& native, int index) {
  // For a list view, an images notice means handing it its (possibly new) image list as the small
  // icons.
  if (auto* list = dynamic_cast<ListView*>(native.control)) {
    if (native.window != nullptr) ListViewWindow(native.window).SetImageList(ImagesOf(list->Images()), LVSIL_SMALL);
    return;
  }
  auto* images = dynamic_cast<ImageList*>(native.control);
  if (images == nullptr || index < 0 || index >= images->Count()) return;
  auto found = imageLists_.find(images);
  if (found == imageLists_.end()) return;  // made, with every image, when first used
  HIMAGELIST handle = found->second.Get();
  // A notice for an image the list already holds, or one ahead of the next free index, changes
  // nothing.
  if (::ImageList_GetImageCount(handle) != index) return;
  const ImageSource& source = images->Sources()[static_cast<size_t>(index)];
  const int size = context_.metrics->Scale(16);
  HICON icon = nullptr;
  if (!source.resource.empty()) icon = CreateListIcon(source.resource, size);
  if (icon == nullptr && !source.iconOfFile.empty()) ::ExtractIconExA(source.iconOfFile.c_str(), 0, nullptr, &icon, 1);
  // The shared system icon is copied so that the `DestroyIcon` below destroys a copy, never the
  // shared one. The image list keeps its own copy of every icon added, which is why each one is
  // destroyed right after adding.
  if (icon == nullptr) icon = ::CopyIcon(::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)));
  ::ImageList_AddIcon(handle, icon);
  ::DestroyIcon(icon);
}

// Panels have the widths the design gives; the last one reaches to the window's edge.
void FormWindow::ApplyStatusPanels(NativeControl& native) {
  if (native.window == nullptr) return;
  auto& bar = static_cast<StatusBar&>(*native.control);
  Window window(native.window);
  // With no panels the bar switches to simple mode and shows its single text.
  if (bar.PanelCount() == 0) {
    window.Send(SB_SIMPLE, TRUE);
    window.Send(SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(bar.Text().c_str()));
    return;
  }
  std::vector<int> edges;
  int right = 0;
  for (const StatusPanel& panel : bar.Panels()) {
    // `SB_SETPARTS` takes right edges, not widths. For example, widths 100, 150 and 80 at scale 1
    // give 100, 250 and 330, and the last edge then becomes -1, which stretches that part to the
    // edge.
    right += context_.metrics->Scale(panel.width);
    edges.push_back(right);
  }
  edges.back() = -1;
  window.Send(SB_SIMPLE, FALSE);
  window.Send(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (int i = 0; i < bar.PanelCount(); ++i) {
    window.Send(SB_SETTEXTA, i, reinterpret_cast<LPARAM>(bar.PanelText(i).c_str()));
  }
}

// A line added at the end is appended, so a long log does not flicker as it grows.
void FormWindow::ApplyMemo(NativeControl& native, int index) {
  if (native.window == nullptr) return;
  auto& memo = static_cast<Memo&>(*native.control);
  Window window(native.window);
  // The append case applies only when exactly one line was added at the end: say the edit showed 3
  // lines, the memo now has 4 and the notice's index is 3. Any other change rewrites the whole
  // text.
  if (index >= 0 && index == memo.LineCount() - 1 && native.linesShown == index) {
    // The first line is appended with no line break in front of it.
    const std::string text = (index > 0 ? "\r\n" : "") + memo.Lines().back();
    const LRESULT end = window.Send(WM_GETTEXTLENGTH);
    window.Send(EM_SETSEL, end, end);
    window.Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    window.Send(EM_SCROLLCARET);
  } else {
    window.SetText(memo.Text());
  }
  // Both paths leave `linesShown` equal to the memo's line count, which the next append case
  // depends on.
  native.linesShown = memo.LineCount();
}

void FormWindow::ApplyTimer(NativeControl& native) {
  auto& timer = static_cast<Timer&>(*native.control);
  if (timer.Running()) {
    ::SetTimer(window_, static_cast<UINT_PTR>(native.id), static_cast<UINT>(timer.Interval()), nullptr);
  } else {
    ::KillTimer(window_, static_cast<UINT_PTR>(native.id));
  }
}

HMENU FormWindow::BuildMenu(const Control& menu, bool popup) {
  HMENU handle = popup ? ::CreatePopupMenu() : ::CreateMenu();
  for (Control* child : form_.ChildrenOf(&menu)) {
    auto* item = dynamic_cast<MenuItem*>(child);
    // Hidden items are left out, and any entry that is not a menu item is skipped.
    if (item == nullptr || !item->Visible()) continue;
    if (item->IsSeparator()) {
      ::AppendMenuA(handle, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (item->Enabled() ? 0 : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
    // A leaf item's command id is its native id, so its WM_COMMAND leads back to it through
    // MenuItemById.
    UINT_PTR id = static_cast<UINT_PTR>(ByControl(item)->id);
    if (!form_.ChildrenOf(item).empty()) {
      flags |= MF_POPUP;
      // An item with children becomes a submenu built the same way; its handle stands in the id
      // parameter, and it belongs to the menu it is appended to.
      id = reinterpret_cast<UINT_PTR>(BuildMenu(*item, true));
    }
    ::AppendMenuA(handle, flags, id, item->Caption().c_str());
  }
  return handle;
}

// A menu bar whose items are all hidden is no menu bar at all.
void FormWindow::ApplyMainMenu() {
  const MainMenu* menu = nullptr;
  for (Control& control : form_.Controls()) {
    // If there is more than one main menu, the last one found is used.
    if (control.Kind() == ControlKind::kMainMenu) menu = static_cast<const MainMenu*>(&control);
  }
  bool anyShown = false;
  if (menu != nullptr) {
    for (MenuItem* item : menu->Items()) anyShown = anyShown || item->Visible();
  }
  // When nothing is shown, the window gets no menu, and the form's client area grows by the bar's
  // height.
  ScopedMenu rebuilt(anyShown ? BuildMenu(*menu, false) : nullptr);
  if (window_ != nullptr) {
    ::SetMenu(window_, rebuilt.Get());
    ::DrawMenuBar(window_);
  }
  // The old menu is destroyed only here, after the window has been given the new one, so the
  // window never holds a destroyed menu.
  mainMenu_ = std::move(rebuilt);
}

// The chosen item's click is posted, so its handler runs from the message loop.
void FormWindow::ShowPopupMenu(PopupMenu& menu) {
  ScopedMenu handle(BuildMenu(menu, true));
  POINT cursor = {};
  ::GetCursorPos(&cursor);
  ::SetForegroundWindow(window_);
  // `TPM_RETURNCMD` returns the chosen id, or 0 when nothing was chosen, instead of sending a
  // command. `TPM_NONOTIFY` keeps menu notifications away from the form while tracking.
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(handle.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                         cursor.x, cursor.y, 0, window_, nullptr));
  Window(window_).Post(WM_NULL);
  // The command arrives after this Apply has finished and `applying_` has dropped, so it is taken
  // as a person's click. The menu itself is destroyed when `handle` goes out of scope.
  if (chosen != 0) Window(window_).Post(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

}  // namespace sentrel::win32
