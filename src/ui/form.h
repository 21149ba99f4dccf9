// A window as a plain model: its design name ("TForm1"), its frame as the design gives it,
// and the controls it owns by design name in creation order. A window class of the
// program derives from Form, adds its controls in its constructor and wires their hooks
// to its handlers (TForm1::Button1Click); the window layer shows it and reports each
// change through one observer per form; tests press its controls by name.
#pragma once

#include "ui/control.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sentrel {

enum class FormPosition { kDesigned, kScreenCenter, kMainFormCenter };

struct FormFrame {
  int left = 0;
  int top = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  FormPosition position = FormPosition::kDesigned;
  bool resizable = true;
  bool systemMenu = true;
  bool minimizeBox = true;
  bool maximizeBox = true;
  bool stayOnTop = false;
};

using ChangeObserver = std::function<void(const ChangeNotice&)>;

class Form {
 public:
  Form(std::string designName, std::string caption, FormFrame frame = {});
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& DesignName() const { return designName_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  const FormFrame& Frame() const { return frame_; }
  void SetFrame(FormFrame frame);
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  Cursor GetCursor() const { return cursor_; }
  void SetCursor(Cursor cursor);
  // The window this one belongs to in the window system's sense; nothing for a top window.
  Form* Owner() const { return owner_; }
  void SetOwner(Form* owner) { owner_ = owner; }

  // Shows the window and runs onShow; a window already shown only comes to the front,
  // so a button that opens a window never leaves it hidden behind another.
  void Show();
  void Hide();
  bool Close();
  void Resized();
  bool DeliverMessage(unsigned message);

  // Creates a control of type T from args and gives it its design name, at the top level
  // or inside parent. Names are unique within the form; a second one is a design error.
  template <class T, class... Args>
  T& Add(std::string name, Args&&... args) {
    return static_cast<T&>(Adopt(nullptr, std::move(name), std::make_unique<T>(std::forward<Args>(args)...)));
  }
  template <class T, class... Args>
  T& Add(Control& parent, std::string name, Args&&... args) {
    return static_cast<T&>(Adopt(&parent, std::move(name), std::make_unique<T>(std::forward<Args>(args)...)));
  }

  Control* Find(std::string_view name) const;
  // The control of that name as a T; a missing name or another type is a programming
  // error and throws std::out_of_range naming both.
  template <class T>
  T& Get(std::string_view name) const {
    Control& control = Lookup(name);
    if (auto* typed = dynamic_cast<T*>(&control)) return *typed;
    throw std::out_of_range(designName_ + "." + std::string(name) + " is a " +
                            std::string(ControlKindName(control.Kind())) + ", not the type asked for");
  }

  // Every control in creation order, the order the language file follows.
  // A list of references rather than a view: clang 14 cannot instantiate the standard
  // library's views over this vector, and the fuzz build compiles this header with it.
  std::vector<std::reference_wrapper<Control>> Controls() const {
    std::vector<std::reference_wrapper<Control>> all;
    all.reserve(controls_.size());
    for (const auto& control : controls_) all.emplace_back(*control);
    return all;
  }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // The controls whose parent is `parent` (the top level for nothing), in creation order.
  std::vector<Control*> ChildrenOf(const Control* parent) const;

  Control* Focused() const { return focused_; }
  void SetFocus(Control& control);

  // A person's actions on a named control; false while it is out of reach.
  bool Click(std::string_view name) { return Lookup(name).Click(); }
  bool DoubleClick(std::string_view name) { return Lookup(name).DoubleClick(); }
  bool Hover(std::string_view name) { return Lookup(name).Hover(); }

  void SetObserver(ChangeObserver observer) { observer_ = std::move(observer); }

  std::function<void()> onShow;
  std::function<void()> onClose;
  // Asked before a close; false keeps the window open.
  std::function<bool()> onCloseQuery;
  std::function<void()> onResize;
  // A window message the window layer does not handle itself, by number; true when handled.
  std::function<bool(unsigned message)> onWindowMessage;

 private:
  friend class Control;

  Control& Adopt(Control* parent, std::string name, std::unique_ptr<Control> control);
  Control& Lookup(std::string_view name) const;
  void Notify(Control* control, Change what, int index = -1);

  std::string designName_;
  std::string caption_;
  FormFrame frame_;
  bool visible_ = false;
  bool enabled_ = true;
  Cursor cursor_ = Cursor::kDefault;
  Form* owner_ = nullptr;
  Control* focused_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  ChangeObserver observer_;
};

}  // namespace sentrel
