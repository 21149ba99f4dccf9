// Push buttons, check boxes and radio buttons (plain or owner-drawn alike: how a button
// is drawn is the window layer's business).
#pragma once

#include "ui/control.h"

#include <string>

namespace sentrel {

class Button : public Control {
 public:
  explicit Button(std::string caption = {}) : Control(ControlKind::kButton, std::move(caption)) {}
};

// A person's click toggles the check mark, then runs onClick.
class CheckBox : public Control {
 public:
  explicit CheckBox(std::string caption = {}, bool checked = false)
      : CheckBox(ControlKind::kCheckBox, std::move(caption), checked) {}

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

 protected:
  CheckBox(ControlKind kind, std::string caption, bool checked)
      : Control(kind, std::move(caption)), checked_(checked) {}
  void ApplyClick() override;

 private:
  bool checked_;
};

// A person's click checks it and clears the other radio buttons of the same container.
class RadioButton : public CheckBox {
 public:
  explicit RadioButton(std::string caption = {}, bool checked = false)
      : CheckBox(ControlKind::kRadioButton, std::move(caption), checked) {}

 protected:
  void ApplyClick() override;
};

}  // namespace sentrel
