// Controls that hold others: group boxes, panels, and page controls with their tab sheets.
// A control sits in a container by being added with it as parent (Form::Add).
#pragma once

#include "ui/control.h"

#include <functional>
#include <string>
#include <vector>

namespace sentrel {

class GroupBox : public Control {
 public:
  explicit GroupBox(std::string caption = {}) : Control(ControlKind::kGroupBox, std::move(caption)) {}
};

class Panel : public Control {
 public:
  explicit Panel(std::string caption = {}) : Control(ControlKind::kPanel, std::move(caption)) {}
};

// One page of a page control; its caption is the tab's text.
class TabSheet : public Control {
 public:
  explicit TabSheet(std::string caption = {}) : Control(ControlKind::kTabSheet, std::move(caption)) {}
  // Its place among its page control's pages; -1 outside a page control.
  int PageIndex() const;
};

// A stack of pages, one visible at a time. Its pages are the tab sheets added with it as
// parent, in creation order; the first is active until another is chosen. Without tabs
// only the program switches pages.
class PageControl : public Control {
 public:
  explicit PageControl(bool showTabs = true) : Control(ControlKind::kPageControl), showTabs_(showTabs) {}

  bool ShowTabs() const { return showTabs_; }
  std::vector<TabSheet*> Pages() const;
  int ActivePageIndex() const { return activePage_; }
  TabSheet* ActivePage() const;
  void SetActivePageIndex(int index);
  bool SelectPage(int index);

  // A person chose another page by its tab.
  std::function<void()> onChange;

 private:
  bool showTabs_;
  int activePage_ = 0;
};

}  // namespace sentrel
