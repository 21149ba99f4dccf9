#include "ui/form.h"

#include <algorithm>

namespace sentrel {

Form::Form(std::string designName, std::string caption, FormFrame frame)
    : designName_(std::move(designName)), caption_(std::move(caption)), frame_(frame) {}

void Form::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Notify(nullptr, Change::kCaption);
}

void Form::SetFrame(FormFrame frame) {
  frame_ = frame;
  Notify(nullptr, Change::kBounds);
}

void Form::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Notify(nullptr, Change::kEnabled);
}

void Form::SetCursor(Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Notify(nullptr, Change::kCursor);
}

// onShow runs each time the window becomes visible, not when an open window is shown again.
void Form::Show() {
  if (visible_) {
    Notify(nullptr, Change::kRaise);
    return;
  }
  visible_ = true;
  Notify(nullptr, Change::kVisible);
  if (onShow) onShow();
}

// Hiding is not closing: no onCloseQuery and no onClose.
void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  Notify(nullptr, Change::kVisible);
}

// Every window of the program hides on close; ending the program is its owner's business.
bool Form::Close() {
  if (onCloseQuery && !onCloseQuery()) return false;
  if (onClose) onClose();
  Hide();
  return true;
}

// The window was resized, minimized or restored by a person.
void Form::Resized() {
  if (onResize) onResize();
}

bool Form::DeliverMessage(unsigned message) { return onWindowMessage && onWindowMessage(message); }

Control& Form::Adopt(Control* parent, std::string name, std::unique_ptr<Control> control) {
  if (name.empty()) throw std::logic_error(designName_ + ": a control needs a design name");
  if (Find(name) != nullptr) throw std::logic_error(designName_ + " already has a control named " + name);
  if (parent != nullptr && parent->form_ != this) {
    throw std::logic_error(designName_ + "." + name + ": its parent belongs to another form");
  }
  control->name_ = std::move(name);
  control->form_ = this;
  control->parent_ = parent;
  controls_.push_back(std::move(control));
  return *controls_.back();
}

Control* Form::Find(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

Control& Form::Lookup(std::string_view name) const {
  Control* control = Find(name);
  if (control == nullptr) throw std::out_of_range(designName_ + " has no control named " + std::string(name));
  return *control;
}

std::vector<Control*> Form::ChildrenOf(const Control* parent) const {
  std::vector<Control*> children;
  for (const auto& control : controls_) {
    if (control->Parent() == parent) children.push_back(control.get());
  }
  return children;
}

static bool Contains(const Control* outer, const Control* inner) {
  for (const Control* c = inner; c != nullptr; c = c->Parent()) {
    if (c == outer) return true;
  }
  return false;
}

// onEnter runs for the focused control and for each container around it that did not
// already hold the focus, outermost first, as keyboard focus entering a page stack
// from outside it is an event of the page stack.
void Form::SetFocus(Control& control) {
  if (&control == focused_) return;
  Control* previous = focused_;
  focused_ = &control;
  Notify(nullptr, Change::kFocus);
  std::vector<Control*> entered;
  for (Control* c = &control; c != nullptr; c = c->Parent()) {
    if (!Contains(c, previous)) entered.push_back(c);
  }
  std::ranges::reverse(entered);
  for (Control* c : entered) {
    if (c->onEnter) c->onEnter();
  }
}

void Form::Notify(Control* control, Change what, int index) {
  if (observer_) observer_(ChangeNotice{this, control, what, index});
}

}  // namespace sentrel
