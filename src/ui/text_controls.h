// Labels, one-line edits and memos.
#pragma once

#include "ui/control.h"

#include <functional>
#include <string>
#include <vector>

namespace sentrel {

// A label's text is its Control caption; it adds no state of its own.
class Label : public Control {
 public:
  explicit Label(std::string caption = {}) : Control(ControlKind::kLabel, std::move(caption)) {}
};

// SetText changes the text from the program and does not run onChange. Type, used for a person's
// typing, runs it.
class Edit : public Control {
 public:
  explicit Edit(std::string text = {}, bool readOnly = false)
      : Control(ControlKind::kEdit), text_(std::move(text)), readOnly_(readOnly) {}

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  bool ReadOnly() const { return readOnly_; }
  bool Type(std::string text);

  // A person changed the text.
  std::function<void()> onChange;

 private:
  std::string text_;
  // Fixed at construction; no setter changes it.
  bool readOnly_;
};

// Lines of text; the window shows them joined by line breaks.
class Memo : public Control {
 public:
  // Both options are fixed at construction. The window layer reads them when it makes the native
  // edit.
  explicit Memo(bool readOnly = false, bool verticalScrollBar = false)
      : Control(ControlKind::kMemo), readOnly_(readOnly), verticalScrollBar_(verticalScrollBar) {}

  bool ReadOnly() const { return readOnly_; }
  bool VerticalScrollBar() const { return verticalScrollBar_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  std::string Text() const;
  void AddLine(std::string line);
  void SetLine(int index, std::string line);
  void SetLines(std::vector<std::string> lines);
  void Clear();

 private:
  bool readOnly_;
  bool verticalScrollBar_;
  std::vector<std::string> lines_;
};

}  // namespace sentrel
