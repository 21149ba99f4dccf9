/*
 * Implements the control model. Each setter changes a field only when the value differs and then
 * reports the change through the owning form; each action first checks IsReachable, then runs the
 * click's own effect and the handler hook. A control not yet added to a form has no form, so its
 * changes go unreported and its actions fail.
 */
#include "ui/control.h"

#include "ui/containers.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace sentrel {

std::string_view ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kButton:
      return "button";
    case ControlKind::kLabel:
      return "label";
    case ControlKind::kCheckBox:
      return "check box";
    case ControlKind::kRadioButton:
      return "radio button";
    case ControlKind::kEdit:
      return "edit";
    case ControlKind::kMemo:
      return "memo";
    case ControlKind::kListView:
      return "list view";
    case ControlKind::kCheckListBox:
      return "check list box";
    case ControlKind::kListBox:
      return "list box";
    case ControlKind::kComboBox:
      return "combo box";
    case ControlKind::kGroupBox:
      return "group box";
    case ControlKind::kPanel:
      return "panel";
    case ControlKind::kPageControl:
      return "page control";
    case ControlKind::kTabSheet:
      return "tab sheet";
    case ControlKind::kStatusBar:
      return "status bar";
    case ControlKind::kProgressBar:
      return "progress bar";
    case ControlKind::kTimer:
      return "timer";
    case ControlKind::kMainMenu:
      return "main menu";
    case ControlKind::kPopupMenu:
      return "pop-up menu";
    case ControlKind::kMenuItem:
      return "menu item";
    case ControlKind::kImage:
      return "image";
    case ControlKind::kImageList:
      return "image list";
  }
  // A kind missing from the switch falls back to this generic name.
  return "control";
}

Control::Control(ControlKind kind, std::string caption) : kind_(kind), caption_(std::move(caption)) {}

void Control::SetCaption(std::string caption) {
  // Equal values stop here, so setting the same state twice sends no notice.
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Notify(Change::kCaption);
}

void Control::SetHint(std::string hint) {
  if (hint == hint_) return;
  hint_ = std::move(hint);
  Notify(Change::kHint);
}

void Control::SetShowHint(bool show) {
  if (show == showHint_) return;
  showHint_ = show;
  // Showing or hiding the hint reports as kHint, like a change of hint text.
  Notify(Change::kHint);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Notify(Change::kEnabled);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Notify(Change::kVisible);
}

void Control::SetBounds(Rect bounds) {
  if (bounds == bounds_) return;
  bounds_ = bounds;
  Notify(Change::kBounds);
}

void Control::SetCursor(Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Notify(Change::kCursor);
}

void Control::SetPopupMenu(PopupMenu* menu) {
  if (menu == popupMenu_) return;
  popupMenu_ = menu;
  Notify(Change::kPopupMenu);
}

// A person reaches a control when its window is shown and takes input, and the control
// and every container around it are visible and enabled, a tab sheet only while it is
// its page control's active page. Menus themselves are never shown as such: their items
// are reached through them.
bool Control::IsReachable() const {
  if (form_ == nullptr || !form_->Visible() || !form_->Enabled()) return false;
  // Walks from the control up through parent_; the first disabled or hidden one, the control
  // itself included, ends reachability.
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_ || !c->visible_) return false;
    if (c->kind_ != ControlKind::kTabSheet) continue;
    const auto* pages = dynamic_cast<const PageControl*>(c->parent_);
    // A tab sheet whose parent is no page control is judged by enabled and visible alone.
    if (pages != nullptr && pages->ActivePage() != c) return false;
  }
  return true;
}

bool Control::Click() {
  if (!IsReachable()) return false;
  // The control's own effect comes first, so a check box's onClick already sees the toggled mark.
  ApplyClick();
  if (onClick) onClick();
  return true;
}

bool Control::DoubleClick() {
  if (!IsReachable()) return false;
  // Double click and hover have no effect of their own; they only run their hook while reachable.
  if (onDblClick) onDblClick();
  return true;
}

// The mouse moved onto the control.
bool Control::Hover() {
  if (!IsReachable()) return false;
  if (onMouseEnter) onMouseEnter();
  return true;
}

// A right click: the control's pop-up menu, as its onPopup leaves it, or nothing.
PopupMenu* Control::OpenContextMenu() {
  if (!IsReachable() || popupMenu_ == nullptr) return nullptr;
  popupMenu_->Popup();
  return popupMenu_;
}

void Control::Notify(Change what, int index) {
  // Without a form there is no observer, so the change is dropped.
  if (form_ != nullptr) form_->Notify(this, what, index);
}

}  // namespace sentrel
