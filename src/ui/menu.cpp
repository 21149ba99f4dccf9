#include "ui/menu.h"

#include "ui/form.h"

namespace sentrel {

static std::vector<MenuItem*> ItemsOf(const Control& menu) {
  std::vector<MenuItem*> items;
  if (menu.GetForm() == nullptr) return items;
  for (Control* child : menu.GetForm()->ChildrenOf(&menu)) {
    if (auto* item = dynamic_cast<MenuItem*>(child)) items.push_back(item);
  }
  return items;
}

void MenuItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Notify(Change::kChecked);
}

std::vector<MenuItem*> MainMenu::Items() const { return ItemsOf(*this); }

std::vector<MenuItem*> PopupMenu::Items() const { return ItemsOf(*this); }

// Opening the menu, by a right click on a control or by a handler: onPopup first, then
// the window layer shows it where the mouse is.
void PopupMenu::Popup() {
  if (onPopup) onPopup();
  Notify(Change::kPopup);
}

}  // namespace sentrel
