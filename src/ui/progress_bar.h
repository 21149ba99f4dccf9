// A progress bar over a range of whole numbers.
#pragma once

#include "ui/control.h"

namespace sentrel {

class ProgressBar : public Control {
 public:
  explicit ProgressBar(int minimum = 0, int maximum = 100);

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Position() const { return position_; }
  void SetRange(int minimum, int maximum);
  void SetPosition(int position);

 private:
  int minimum_;
  int maximum_;
  int position_;
};

}  // namespace sentrel
