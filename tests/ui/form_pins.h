// What a window's creation-order pin compares: the controls a language file gives a line
// to, in creation order, as "Name=Caption". A language file names no control; it gives the
// captions in this order, so a control created in another place takes another's caption.
#pragma once

#include "ui/controls.h"

#include <string>
#include <vector>

namespace sentrel {

// Labels, buttons, check boxes, menu items and panels, but none whose hint keeps it out of
// the language files.
inline std::vector<std::string> TranslatableControls(const Form& form) {
  std::vector<std::string> translatable;
  for (const Control& control : form.Controls()) {
    const ControlKind kind = control.Kind();
    const bool takesText = kind == ControlKind::kLabel || kind == ControlKind::kButton ||
                           kind == ControlKind::kCheckBox || kind == ControlKind::kMenuItem ||
                           kind == ControlKind::kPanel;
    if (takesText && control.Hint() != kNoTranslationHint) {
      translatable.push_back(control.Name() + "=" + control.Caption());
    }
  }
  return translatable;
}

}  // namespace sentrel
