// The buttons of a window as its design gives them: one row per button with its design
// name, caption, place, and what a click does. Every window builds its buttons through
// this one way; the rows' order is the buttons' creation order, which language files follow.
#pragma once

#include "ui/buttons.h"
#include "ui/form.h"

#include <functional>
#include <initializer_list>

namespace sentrel {

struct ButtonDesign {
  const char* name;
  const char* caption;
  Rect bounds;
  // Nothing: a click does nothing, or is wired once the window it leads to exists.
  std::function<void()> onClick{};
  bool enabled = true;
};

// Adds the buttons inside parent, or at the form's top level without one, in the order given.
void AddButtons(Form& form, Control* parent, std::initializer_list<ButtonDesign> buttons);

}  // namespace sentrel
