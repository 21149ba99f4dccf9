// Controls that show a list of items: list boxes, check list boxes, combo boxes, and (in
// list_view.h) list views. One item model serves them all; what a kind does not show
// (sub-items in a list box, say) is simply not drawn.
#pragma once

#include "ui/control.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

struct ListItem {
  std::string caption{};
  std::vector<std::string> subItems{};
  bool checked = false;
  bool enabled = true;
  int imageIndex = -1;
  // What the handlers bind the item to; never shown.
  std::string data{};
};

// Items by index, at most one selected. Indexes shift when an item is added before or
// removed; a sorted list places each new item by its caption.
class ItemList : public Control {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const std::vector<ListItem>& Items() const { return items_; }
  const ListItem& Item(int index) const;
  int IndexOfCaption(std::string_view caption) const;
  std::vector<int> CheckedIndices() const;

  int AddItem(std::string caption);
  int AddItem(ListItem item);
  void RemoveItem(int index);
  void Clear();
  void SetItemCaption(int index, std::string caption);
  void SetSubItem(int index, int subIndex, std::string text);
  void AddSubItem(int index, std::string text);
  void SetItemChecked(int index, bool checked);
  void SetItemEnabled(int index, bool enabled);
  void SetItemImage(int index, int imageIndex);
  void SetItemData(int index, std::string data);
  void SetItem(int index, ListItem item);

  bool Sorted() const { return sorted_; }
  bool CheckBoxes() const { return checkBoxes_; }
  int SelectedIndex() const { return selected_; }
  const ListItem* SelectedItem() const { return selected_ < 0 ? nullptr : &items_[selected_]; }
  void Select(int index);

  bool ClickItem(int index);
  bool ClickCheck(int index);

  // The selection moved: once for the item that lost it, once for the one that got it.
  std::function<void(int index, bool selected)> onSelectItem;
  // A person changed an item's check mark.
  std::function<void(int index)> onItemCheck;

 protected:
  ItemList(ControlKind kind, bool checkBoxes, bool sorted) : Control(kind), checkBoxes_(checkBoxes), sorted_(sorted) {}
  void SetCheckBoxesShown(bool shown);

 private:
  void CheckIndex(int index) const;
  ListItem& MutableItem(int index);
  void ChangeSelection(int index, bool byPerson);

  std::vector<ListItem> items_;
  int selected_ = -1;
  bool checkBoxes_;
  bool sorted_;
};

class ListBox : public ItemList {
 public:
  explicit ListBox(bool sorted = false) : ItemList(ControlKind::kListBox, false, sorted) {}
};

// A list box with a check mark before every line.
class CheckListBox : public ItemList {
 public:
  explicit CheckListBox(int itemHeight = 0)
      : ItemList(ControlKind::kCheckListBox, true, false), itemHeight_(itemHeight) {}
  // Pixels per line; 0 for the window system's own height.
  int ItemHeight() const { return itemHeight_; }

 private:
  int itemHeight_;
};

// A drop-down list; choosing an item sets the text to its caption.
class ComboBox : public ItemList {
 public:
  explicit ComboBox(bool editable = false) : ItemList(ControlKind::kComboBox, false, false), editable_(editable) {}

  bool Editable() const { return editable_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  bool Choose(int index);

  // A person chose an item.
  std::function<void()> onChange;

 private:
  bool editable_;
  std::string text_;
};

}  // namespace sentrel
