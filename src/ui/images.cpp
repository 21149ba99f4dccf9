#include "ui/images.h"

namespace sentrel {

// Each returns the index of the new image, the index items name it by.
int ImageList::AddResource(std::string resource) { return Append(ImageSource{std::move(resource), {}}); }

int ImageList::AddIconOf(std::string filePath) { return Append(ImageSource{{}, std::move(filePath)}); }

int ImageList::Append(ImageSource source) {
  sources_.push_back(std::move(source));
  Notify(Change::kImages, Count() - 1);
  return Count() - 1;
}

}  // namespace sentrel
