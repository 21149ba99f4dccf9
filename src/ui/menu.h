// Menu bars, pop-up menus and their items. An item belongs to a menu (or, in a sub-menu,
// to another item) by being added with it as parent; an item captioned "-" is a separator.
#pragma once

#include "ui/control.h"

#include <functional>
#include <string>
#include <vector>

namespace sentrel {

class MenuItem : public Control {
 public:
  explicit MenuItem(std::string caption = {}) : Control(ControlKind::kMenuItem, std::move(caption)) {}

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool IsSeparator() const { return Caption() == "-"; }

 private:
  bool checked_ = false;
};

class MainMenu : public Control {
 public:
  MainMenu() : Control(ControlKind::kMainMenu) {}
  std::vector<MenuItem*> Items() const;
};

class PopupMenu : public Control {
 public:
  PopupMenu() : Control(ControlKind::kPopupMenu) {}
  std::vector<MenuItem*> Items() const;
  void Popup();

  // Runs each time the menu opens, before it is shown, so its items can be set up.
  std::function<void()> onPopup;
};

}  // namespace sentrel
