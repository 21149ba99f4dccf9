/*
 * Creates each design's button in order, inside parent when one is given, and applies its bounds,
 * click handler and disabled state.
 */
#include "ui/button_designs.h"

namespace sentrel {

void AddButtons(Form& form, Control* parent, std::initializer_list<ButtonDesign> buttons) {
  for (const ButtonDesign& design : buttons) {
    Button& button = parent != nullptr ? form.Add<Button>(*parent, design.name, design.caption)
                                       : form.Add<Button>(design.name, design.caption);
    button.SetBounds(design.bounds);
    button.onClick = design.onClick;
    if (!design.enabled) button.SetEnabled(false);
  }
}

}  // namespace sentrel
