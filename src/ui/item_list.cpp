#include "ui/item_list.h"

#include "core/text.h"

#include <stdexcept>

namespace sentrel {

void ItemList::CheckIndex(int index) const {
  if (index >= 0 && index < Count()) return;
  throw std::out_of_range(Name() + " has no item " + std::to_string(index) + " of " + std::to_string(Count()));
}

const ListItem& ItemList::Item(int index) const {
  CheckIndex(index);
  return items_[index];
}

ListItem& ItemList::MutableItem(int index) {
  CheckIndex(index);
  return items_[index];
}

int ItemList::IndexOfCaption(std::string_view caption) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[i].caption == caption) return i;
  }
  return -1;
}

std::vector<int> ItemList::CheckedIndices() const {
  std::vector<int> checked;
  for (int i = 0; i < Count(); ++i) {
    if (items_[i].checked) checked.push_back(i);
  }
  return checked;
}

int ItemList::AddItem(std::string caption) {
  ListItem item;
  item.caption = std::move(caption);
  return AddItem(std::move(item));
}

// A sorted list puts the item after every item whose caption does not sort after it,
// comparing without regard to case, so items of equal caption keep their adding order.
int ItemList::AddItem(ListItem item) {
  int index = Count();
  if (sorted_) {
    index = 0;
    while (index < Count() && CompareNoCase(items_[index].caption, item.caption) <= 0) ++index;
  }
  items_.insert(items_.begin() + index, std::move(item));
  if (selected_ >= index) ++selected_;
  Notify(Change::kItemAdded, index);
  return index;
}

// Removing the selected item leaves nothing selected; no handler runs for that.
void ItemList::RemoveItem(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
  if (selected_ == index) {
    selected_ = -1;
  } else if (selected_ > index) {
    --selected_;
  }
  Notify(Change::kItemRemoved, index);
}

void ItemList::Clear() {
  if (items_.empty() && selected_ < 0) return;
  items_.clear();
  selected_ = -1;
  Notify(Change::kItemsCleared);
}

void ItemList::SetItemCaption(int index, std::string caption) {
  ListItem& item = MutableItem(index);
  if (item.caption == caption) return;
  item.caption = std::move(caption);
  Notify(Change::kItemChanged, index);
}

// Sub-items up to subIndex that do not exist yet are added empty.
void ItemList::SetSubItem(int index, int subIndex, std::string text) {
  if (subIndex < 0) throw std::out_of_range(Name() + ": sub-item " + std::to_string(subIndex));
  ListItem& item = MutableItem(index);
  if (subIndex < static_cast<int>(item.subItems.size()) && item.subItems[subIndex] == text) return;
  if (subIndex >= static_cast<int>(item.subItems.size())) item.subItems.resize(subIndex + 1);
  item.subItems[subIndex] = std::move(text);
  Notify(Change::kItemChanged, index);
}

void ItemList::AddSubItem(int index, std::string text) {
  MutableItem(index).subItems.push_back(std::move(text));
  Notify(Change::kItemChanged, index);
}

void ItemList::SetItemChecked(int index, bool checked) {
  ListItem& item = MutableItem(index);
  if (item.checked == checked) return;
  item.checked = checked;
  Notify(Change::kItemChanged, index);
}

void ItemList::SetItemEnabled(int index, bool enabled) {
  ListItem& item = MutableItem(index);
  if (item.enabled == enabled) return;
  item.enabled = enabled;
  Notify(Change::kItemChanged, index);
}

void ItemList::SetItemImage(int index, int imageIndex) {
  ListItem& item = MutableItem(index);
  if (item.imageIndex == imageIndex) return;
  item.imageIndex = imageIndex;
  Notify(Change::kItemChanged, index);
}

void ItemList::SetItemData(int index, std::string data) {
  ListItem& item = MutableItem(index);
  if (item.data == data) return;
  item.data = std::move(data);
  Notify(Change::kItemChanged, index);
}

void ItemList::SetItem(int index, ListItem item) {
  MutableItem(index) = std::move(item);
  Notify(Change::kItemChanged, index);
}

void ItemList::SetCheckBoxesShown(bool shown) {
  if (shown == checkBoxes_) return;
  checkBoxes_ = shown;
  Notify(Change::kStyle);
}

// -1 selects nothing.
void ItemList::Select(int index) { ChangeSelection(index, false); }

void ItemList::ChangeSelection(int index, bool byPerson) {
  if (index != -1) CheckIndex(index);
  if (index == selected_) return;
  int previous = selected_;
  selected_ = index;
  Notify(Change::kSelection, index);
  if (!byPerson || !onSelectItem) return;
  if (previous >= 0) onSelectItem(previous, false);
  if (index >= 0) onSelectItem(index, true);
}

// A person clicks an item: it becomes the selected one, then the list's onClick runs.
bool ItemList::ClickItem(int index) {
  if (!IsReachable() || index < 0 || index >= Count() || !items_[index].enabled) return false;
  ChangeSelection(index, true);
  if (onClick) onClick();
  return true;
}

// A person clicks an item's check box: the mark flips, onItemCheck runs, then the list's
// onClick, as the mouse button comes up over the list. The selection stays.
bool ItemList::ClickCheck(int index) {
  if (!IsReachable() || !checkBoxes_ || index < 0 || index >= Count() || !items_[index].enabled) return false;
  SetItemChecked(index, !items_[index].checked);
  if (onItemCheck) onItemCheck(index);
  if (onClick) onClick();
  return true;
}

void ComboBox::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Notify(Change::kText);
}

bool ComboBox::Choose(int index) {
  if (!IsReachable() || index < 0 || index >= Count() || !Item(index).enabled) return false;
  Select(index);
  SetText(Item(index).caption);
  if (onChange) onChange();
  return true;
}

}  // namespace sentrel
