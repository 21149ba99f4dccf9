// A list view in report style: columns over the items and their sub-items, check boxes
// that can be shown or hidden while it runs, images from an image list, and row colours
// that a handler decides as each row is drawn.
#pragma once

#include "ui/item_list.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {

class ImageList;

struct ListColumn {
  std::string caption{};
  int width = 50;
};

struct ListViewOptions {
  bool checkBoxes = false;
  bool gridLines = false;
  bool rowSelect = false;
  bool readOnly = false;
  bool hotTrack = false;
  bool sortByCaption = false;
  bool columnHeaders = true;
  // Key presses are dropped, so the check marks and the selection change only by mouse.
  bool mouseOnly = false;
};

// 0xRRGGBB.
using Color = std::uint32_t;
inline constexpr Color kColorBlack = 0x000000;
inline constexpr Color kColorRed = 0xFF0000;
inline constexpr Color kColorBlue = 0x0000FF;
inline constexpr Color kColorYellow = 0xFFFF00;
inline constexpr Color kColorWhite = 0xFFFFFF;

// Nothing: the window system's own colour.
struct ItemColors {
  std::optional<Color> text{};
  std::optional<Color> background{};
};

class ListView : public ItemList {
 public:
  explicit ListView(ListViewOptions options = {});

  const ListViewOptions& Options() const { return options_; }
  const std::vector<ListColumn>& Columns() const { return columns_; }
  void AddColumn(std::string caption, int width);
  // A column outside the list is left alone.
  void SetColumnCaption(int index, std::string caption);
  void SetCheckBoxes(bool shown);
  ImageList* Images() const { return images_; }
  void SetImages(ImageList* images);
  ItemColors ColorsOf(int index) const;

  // Asked for the colours of a row each time the window draws it.
  std::function<ItemColors(int index)> onItemColors;

 private:
  ListViewOptions options_;
  std::vector<ListColumn> columns_;
  ImageList* images_ = nullptr;
};

}  // namespace sentrel
