// A list view control in report style, by its handle; one-line methods over its messages.
#pragma once

#include "platform/win32/windows_api.h"
#include "ui/win32/window.h"

#include <commctrl.h>

#include <string>

namespace sentrel::win32 {

// Each method sends one message to the control and returns its answer; item and column indexes
// count from 0.
class ListViewWindow : public Window {
 public:
  using Window::Window;

  int ItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
  void SetExtendedStyle(DWORD mask, DWORD style) const { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style); }
  // Returns the new column's index, or -1 if it could not be added; the caption need only live for
  // the call.
  int InsertColumn(int index, const std::string& caption, int width) const {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(caption.c_str());
    column.cx = width;
    column.iSubItem = index;
    return static_cast<int>(Send(LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column)));
  }
  bool DeleteColumn(int index) const { return Send(LVM_DELETECOLUMN, index) != FALSE; }
  // Inserts at index, or at the end if index is past it, and returns the actual position or -1.
  int InsertItem(int index, const std::string& caption, int image) const {
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<char*>(caption.c_str());
    item.iImage = image;
    return static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  // Sets the text of column subItem in row index; subItem 0 is the item's own caption.
  void SetItemText(int index, int subItem, const std::string& text) const {
    LVITEMA item = {};
    item.iSubItem = subItem;
    item.pszText = const_cast<char*>(text.c_str());
    Send(LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
  }
  void SetItemImage(int index, int image) const {
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    item.iImage = image;
    Send(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Only the bits in mask change; index -1 applies the state to every item.
  void SetItemState(int index, UINT state, UINT mask) const {
    LVITEMA item = {};
    item.stateMask = mask;
    item.state = state;
    Send(LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
  }
  UINT ItemState(int index, UINT mask) const { return static_cast<UINT>(Send(LVM_GETITEMSTATE, index, mask)); }
  // With LVS_EX_CHECKBOXES, state image 1 is the empty box and 2 the checked one, held in bits 12
  // to 15 of the state.
  void SetCheck(int index, bool checked) const {
    SetItemState(index, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  // An item with no state image reads as unchecked.
  bool Checked(int index) const { return (ItemState(index, LVIS_STATEIMAGEMASK) >> 12) == 2; }
  bool DeleteItem(int index) const { return Send(LVM_DELETEITEM, index) != FALSE; }
  bool DeleteAllItems() const { return Send(LVM_DELETEALLITEMS) != FALSE; }
  // Searches after the item `after`; -1 starts at the first item, and -1 is returned when nothing
  // further is selected, so feed each result back in to walk the selection.
  int NextSelected(int after = -1) const { return static_cast<int>(Send(LVM_GETNEXTITEM, after, LVNI_SELECTED)); }
  // FALSE asks for the whole item to be scrolled into view, not just part of it.
  bool EnsureVisible(int index) const { return Send(LVM_ENSUREVISIBLE, index, FALSE) != FALSE; }
  // which names the list (normal, small or state); the list it replaces is returned and the caller
  // then holds it.
  HIMAGELIST SetImageList(HIMAGELIST images, int which) const {
    return reinterpret_cast<HIMAGELIST>(Send(LVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(images)));
  }
  int SetColumnWidth(int index, int width) const { return static_cast<int>(Send(LVM_SETCOLUMNWIDTH, index, width)); }
};

}  // namespace sentrel::win32
