// A label set in a larger type than the window's own, as a window's title line.
#pragma once

#include "ui/text_controls.h"

#include <string>

namespace sentrel {

class HeadingLabel : public Label {
 public:
  HeadingLabel(std::string caption, int pointSize) : Label(std::move(caption)), pointSize_(pointSize) {}
  int PointSize() const { return pointSize_; }

 private:
  int pointSize_;
};

}  // namespace sentrel
