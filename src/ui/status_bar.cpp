/*
 * Keeps a status bar's panels and its single text. Each setter calls Notify only when a value
 * really changes, and passes the panel index so the window layer can update that one panel.
 */
#include "ui/status_bar.h"

#include <stdexcept>

namespace sentrel {

void StatusBar::AddPanel(std::string text, int width) {
  panels_.push_back(StatusPanel{std::move(text), width});
  Notify(Change::kPanelText, PanelCount() - 1);
}

const std::string& StatusBar::PanelText(int index) const {
  // PanelText also does the range check for SetPanelText, so a bad index throws before panels_ is
  // touched.
  if (index < 0 || index >= PanelCount()) throw std::out_of_range(Name() + " has no panel " + std::to_string(index));
  return panels_[index].text;
}

void StatusBar::SetPanelText(int index, std::string text) {
  if (PanelText(index) == text) return;
  panels_[index].text = std::move(text);
  Notify(Change::kPanelText, index);
}

void StatusBar::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Notify(Change::kText);
}

}  // namespace sentrel
