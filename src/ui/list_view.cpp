/*
 * Column, check-box, image-list and row-colour operations of a list view built on ItemList; each
 * change that alters the display is reported through Notify, with the column index where one
 * applies.
 */
#include "ui/list_view.h"

namespace sentrel {

// Check boxes and caption sorting are handed to ItemList, which stores the check state and places
// sorted items.
ListView::ListView(ListViewOptions options)
    : ItemList(ControlKind::kListView, options.checkBoxes, options.sortByCaption), options_(options) {}

void ListView::AddColumn(std::string caption, int width) {
  columns_.push_back(ListColumn{std::move(caption), width});
  Notify(Change::kColumns, static_cast<int>(columns_.size()) - 1);
}

void ListView::SetColumnCaption(int index, std::string caption) {
  if (index < 0 || index >= static_cast<int>(columns_.size()) || columns_[index].caption == caption) return;
  columns_[index].caption = std::move(caption);
  Notify(Change::kColumns, index);
}

// options_ is updated first so Options() agrees with CheckBoxes(); SetCheckBoxesShown notifies
// only on a real change.
void ListView::SetCheckBoxes(bool shown) {
  options_.checkBoxes = shown;
  SetCheckBoxesShown(shown);
}

void ListView::SetImages(ImageList* images) {
  if (images == images_) return;
  images_ = images;
  Notify(Change::kImages);
}

// With no handler, or an index outside the list, both colours stay empty, so the window system's
// own colours are used.
ItemColors ListView::ColorsOf(int index) const {
  if (!onItemColors || index < 0 || index >= Count()) return {};
  return onItemColors(index);
}

}  // namespace sentrel
