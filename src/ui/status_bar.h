// A status bar, with panels of fixed widths or, without panels, one text across.
#pragma once

#include "ui/control.h"

#include <string>
#include <vector>

namespace sentrel {

struct StatusPanel {
  std::string text{};
  int width = 0;
};

class StatusBar : public Control {
 public:
  StatusBar() : Control(ControlKind::kStatusBar) {}

  const std::vector<StatusPanel>& Panels() const { return panels_; }
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  void AddPanel(std::string text, int width);
  const std::string& PanelText(int index) const;
  void SetPanelText(int index, std::string text);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);

 private:
  std::vector<StatusPanel> panels_;
  std::string text_;
};

}  // namespace sentrel
