/*
 * A page control finds its pages by asking the form for its children, so pages are never stored;
 * the active page is only an index, checked against that list on each use.
 */
#include "ui/containers.h"

#include "ui/form.h"

#include <algorithm>

namespace sentrel {

int TabSheet::PageIndex() const {
  const auto* pages = dynamic_cast<const PageControl*>(Parent());
  if (pages == nullptr) return -1;
  std::vector<TabSheet*> all = pages->Pages();
  auto it = std::ranges::find(all, this);
  return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

std::vector<TabSheet*> PageControl::Pages() const {
  std::vector<TabSheet*> pages;
  if (GetForm() == nullptr) return pages;
  for (Control* child : GetForm()->ChildrenOf(this)) {
    if (auto* page = dynamic_cast<TabSheet*>(child)) pages.push_back(page);
  }
  return pages;
}

TabSheet* PageControl::ActivePage() const {
  std::vector<TabSheet*> pages = Pages();
  // An index that names no page, such as one set before pages exist, gives no active page.
  if (activePage_ < 0 || activePage_ >= static_cast<int>(pages.size())) return nullptr;
  return pages[activePage_];
}

void PageControl::SetActivePageIndex(int index) {
  if (index == activePage_) return;
  activePage_ = index;
  Notify(Change::kActivePage);
}

// Only an existing page other than the active one is a change of page.
bool PageControl::SelectPage(int index) {
  // A page control out of reach, or one without tabs, refuses a person's choice.
  if (!IsReachable() || !showTabs_) return false;
  if (index < 0 || index >= static_cast<int>(Pages().size())) return false;
  if (index == activePage_) return true;
  SetActivePageIndex(index);
  if (onChange) onChange();
  return true;
}

}  // namespace sentrel
