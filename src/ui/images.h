// Pictures: an image control showing one picture, and image lists that list views draw
// their item images from.
#pragma once

#include "ui/control.h"

#include <string>
#include <vector>

namespace sentrel {

// A picture is one of the program's own (by resource name) or the first icon of a file.
struct ImageSource {
  std::string resource{};
  std::string iconOfFile{};
};

class Image : public Control {
 public:
  explicit Image(std::string resource = {}, bool stretch = false)
      : Control(ControlKind::kImage), resource_(std::move(resource)), stretch_(stretch) {}

  const std::string& Resource() const { return resource_; }
  bool Stretch() const { return stretch_; }

 private:
  std::string resource_;
  bool stretch_;
};

class ImageList : public Control {
 public:
  ImageList() : Control(ControlKind::kImageList) {}

  const std::vector<ImageSource>& Sources() const { return sources_; }
  int Count() const { return static_cast<int>(sources_.size()); }
  int AddResource(std::string resource);
  int AddIconOf(std::string filePath);

 private:
  int Append(ImageSource source);

  std::vector<ImageSource> sources_;
};

}  // namespace sentrel
