/*
 * A click toggles a check box; a radio button unchecks every other radio button under the same
 * parent, then checks itself.
 */
#include "ui/buttons.h"

#include "ui/form.h"

namespace sentrel {

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Notify(Change::kChecked);
}

void CheckBox::ApplyClick() { SetChecked(!checked_); }

void RadioButton::ApplyClick() {
  for (Control* sibling : GetForm()->ChildrenOf(Parent())) {
    auto* radio = dynamic_cast<RadioButton*>(sibling);
    if (radio != nullptr && radio != this) radio->SetChecked(false);
  }
  SetChecked(true);
}

}  // namespace sentrel
