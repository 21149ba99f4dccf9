// A control of a form as a plain model: its design name, its kind and the state a person
// sees. The window layer draws that state and routes a person's actions back through the
// action methods, which run the handler hooks; nothing here knows a window system.
//
// Two ways in, kept apart on purpose:
//   - setters (SetCaption, SetEnabled, ...) are what handler code calls; they change state,
//     tell the form's observer what changed and never run a handler;
//   - actions (Click, DoubleClick, Hover, OpenContextMenu) are what a person does; they do
//     nothing and answer false while the control is out of the person's reach.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sentrel {

class Control;
class Form;
class PopupMenu;

enum class ControlKind {
  kButton,
  kLabel,
  kCheckBox,
  kRadioButton,
  kEdit,
  kMemo,
  kListView,
  kCheckListBox,
  kListBox,
  kComboBox,
  kGroupBox,
  kPanel,
  kPageControl,
  kTabSheet,
  kStatusBar,
  kProgressBar,
  kTimer,
  kMainMenu,
  kPopupMenu,
  kMenuItem,
  kImage,
  kImageList,
};

std::string_view ControlKindName(ControlKind kind);

// Which part of a control (or, with no control, of the form itself) a change touched.
// `index` in the notice names the item, line, panel or column where the part has several.
enum class Change {
  kCaption,
  kHint,
  kEnabled,
  kVisible,
  kBounds,
  kCursor,
  kPopupMenu,
  kChecked,      // check box, radio button, menu item
  kText,         // edit and combo box text, a status bar's text without panels
  kLines,        // memo: one line (index) or the whole text (index -1)
  kItemAdded,    // item lists: index of the new item
  kItemRemoved,  // index the item had
  kItemChanged,  // caption, sub-items, check mark, image or data of one item
  kItemsCleared,
  kSelection,
  kColumns,
  kStyle,      // list options such as check boxes shown or hidden
  kPanelText,  // status bar panel (index)
  kProgress,
  kInterval,  // timer
  kActivePage,
  kImages,  // image list contents, or the image list a list view draws from
  kPopup,   // a menu asks to be shown now
  kFocus,   // the form's focused control
  kRaise,   // the form, shown already, comes to the front
};

struct ChangeNotice {
  Form* form = nullptr;
  Control* control = nullptr;  // nothing: the form itself changed
  Change what = Change::kCaption;
  int index = -1;
};

// Position and size in client pixels of the parent, as the design gives them.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Cursor { kDefault, kHourGlass };

// The hint "-1" is a mark, not a text: a language file gives no line to a control that
// carries it, so its caption stays as the program sets it (the database date, the build
// date, the menu items that are never shown).
inline constexpr std::string_view kNoTranslationHint = "-1";

class Control {
 public:
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  Form* GetForm() const { return form_; }
  Control* Parent() const { return parent_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  void KeepOutOfLanguageFiles() { SetHint(std::string(kNoTranslationHint)); }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const Rect& Bounds() const { return bounds_; }
  void SetBounds(Rect bounds);
  Cursor GetCursor() const { return cursor_; }
  void SetCursor(Cursor cursor);
  PopupMenu* GetPopupMenu() const { return popupMenu_; }
  void SetPopupMenu(PopupMenu* menu);

  bool IsReachable() const;

  bool Click();
  bool DoubleClick();
  bool Hover();
  PopupMenu* OpenContextMenu();

  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void()> onMouseEnter;
  std::function<void()> onEnter;

 protected:
  explicit Control(ControlKind kind, std::string caption = {});

  void Notify(Change what, int index = -1);
  // What a person's click does to the control itself before its onClick runs.
  virtual void ApplyClick() {}

 private:
  friend class Form;

  ControlKind kind_;
  std::string name_;
  Form* form_ = nullptr;
  Control* parent_ = nullptr;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  Rect bounds_;
  Cursor cursor_ = Cursor::kDefault;
  PopupMenu* popupMenu_ = nullptr;
};

}  // namespace sentrel
