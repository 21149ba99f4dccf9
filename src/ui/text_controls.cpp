/*
 * Holds the text of edits and memos and reports each real change through Notify. A memo keeps its
 * lines apart and joins them only when Text is asked for.
 */
#include "ui/text_controls.h"

#include <stdexcept>

namespace sentrel {

void Edit::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Notify(Change::kText);
}

// A person replaced the text by typing; a read-only edit takes no typing.
bool Edit::Type(std::string text) {
  // Typing into an unreachable or read-only edit is refused, and onChange does not run.
  if (!IsReachable() || readOnly_) return false;
  SetText(std::move(text));
  if (onChange) onChange();
  return true;
}

std::string Memo::Text() const {
  std::string text;
  // Lines "a" and "b" give "a\r\nb": no break goes after the last line, and no lines give an empty
  // string.
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines_[i];
  }
  return text;
}

void Memo::AddLine(std::string line) {
  lines_.push_back(std::move(line));
  Notify(Change::kLines, LineCount() - 1);
}

void Memo::SetLine(int index, std::string line) {
  if (index < 0 || index >= LineCount()) throw std::out_of_range("memo line " + std::to_string(index));
  if (lines_[index] == line) return;
  lines_[index] = std::move(line);
  Notify(Change::kLines, index);
}

void Memo::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  Notify(Change::kLines);
}

void Memo::Clear() {
  if (lines_.empty()) return;
  lines_.clear();
  Notify(Change::kLines);
}

}  // namespace sentrel
