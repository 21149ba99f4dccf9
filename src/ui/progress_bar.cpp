#include "ui/progress_bar.h"

#include <algorithm>

namespace sentrel {

ProgressBar::ProgressBar(int minimum, int maximum)
    : Control(ControlKind::kProgressBar), minimum_(minimum), maximum_(std::max(minimum, maximum)), position_(minimum) {}

void ProgressBar::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  position_ = std::clamp(position_, minimum_, maximum_);
  Notify(Change::kProgress);
}

// A position outside the range is held at its nearer end, as the bar shows it.
void ProgressBar::SetPosition(int position) {
  position = std::clamp(position, minimum_, maximum_);
  if (position == position_) return;
  position_ = position;
  Notify(Change::kProgress);
}

}  // namespace sentrel
