/*
 * Checks the item-holding controls through their shared list behaviour. The tests cover sorted
 * insertion, a selection that follows its item, click and check events with their order, item
 * parts that report only real changes, colours asked of a handler per row, and a combo box whose
 * choice sets its text.
 */
#include "ui/item_list.h"

#include "ui/controls.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace sentrel {
namespace {

std::vector<std::string> CaptionsOf(const ItemList& list) {
  std::vector<std::string> captions;
  for (const ListItem& item : list.Items()) captions.push_back(item.caption);
  return captions;
}

class ControlItemListTest : public testing::Test {
 protected:
  // The form is shown first because clicks reach controls only on a shown window.
  ControlItemListTest() : form_("TFormList", "Lists") { form_.Show(); }
  Form form_;
};

TEST_F(ControlItemListTest, SortedListPlacesEachNewItemByItsCaption) {
  auto& services = form_.Add<ListView>("ListView2", ListViewOptions{.sortByCaption = true});
  for (const char* name : {"Workstation", "audio", "Beep", "Audio"}) services.AddItem(name);
  auto& unsorted = form_.Add<ListBox>("ListBox1");
  for (const char* name : {"b", "a"}) unsorted.AddItem(name);

  // Sorting ignores case, and a caption equal to an earlier one goes after it, so "Audio" follows
  // "audio". AddItem returns the landing index: Zeta goes at the end (4) and apple at the front
  // (0).
  EXPECT_EQ(CaptionsOf(services), (std::vector<std::string>{"audio", "Audio", "Beep", "Workstation"}));
  EXPECT_EQ(services.AddItem("Zeta"), 4);
  EXPECT_EQ(services.AddItem("apple"), 0);
  EXPECT_EQ(CaptionsOf(unsorted), (std::vector<std::string>{"b", "a"}));
}

TEST_F(ControlItemListTest, SelectionStaysOnItsItemWhileOthersComeAndGo) {
  struct Case {
    std::string change;
    std::function<void(ListView&)> apply;
    int selectedAfter;
  };
  // The list holds a, b, c, d with c selected (index 2) before each change.
  const std::vector<Case> cases = {
      {"remove an item above", [](ListView& l) { l.RemoveItem(0); }, 1},
      {"remove an item below", [](ListView& l) { l.RemoveItem(3); }, 2},
      {"remove the selected item", [](ListView& l) { l.RemoveItem(2); }, -1},
      {"clear", [](ListView& l) { l.Clear(); }, -1},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh list of a, b, c, d because the changes remove rows.
    Form form("TForm9", "Quarantine Manager");
    auto& list = form.Add<ListView>("List1");
    for (const char* caption : {"a", "b", "c", "d"}) list.AddItem(caption);
    list.Select(2);

    c.apply(list);

    EXPECT_EQ(list.SelectedIndex(), c.selectedAfter) << c.change;
  }
  auto& sorted = form_.Add<ListBox>("ListBox1", true);
  sorted.AddItem("m");
  sorted.Select(0);
  sorted.AddItem("a");
  // The second argument sorts the box. "a" lands above "m", so the selection moves to index 1 and
  // stays on "m".
  EXPECT_EQ(sorted.SelectedItem()->caption, "m") << "an item sorted in before the selection";
}

TEST_F(ControlItemListTest, ClickingAnItemMovesTheSelectionAndTellsBothItems) {
  auto& list = form_.Add<ListView>("ListView2");
  for (const char* caption : {"Beep", "Halvorix", "Workstation"}) list.AddItem(caption);
  std::vector<std::pair<int, bool>> selections;
  int clicks = 0;
  list.onSelectItem = [&](int index, bool selected) { selections.emplace_back(index, selected); };
  list.onClick = [&] { ++clicks; };
  // This Select comes from the program and runs no onSelectItem. The first ClickItem then reports
  // 0 deselected and 1 selected. The second click reports no selection change but still runs
  // onClick. Index 3 is past the rows and is refused.
  list.Select(0);

  ASSERT_TRUE(list.ClickItem(1));
  ASSERT_TRUE(list.ClickItem(1));
  EXPECT_FALSE(list.ClickItem(3));

  EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}))
      << "the program's Select runs no handler; clicking the selected item moves nothing";
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(list.SelectedItem()->caption, "Halvorix");
}

TEST_F(ControlItemListTest, ClickCheckFlipsTheMarkWhereCheckBoxesShow) {
  auto& registry = form_.Add<ListView>("ListView1", ListViewOptions{.checkBoxes = true});
  registry.AddItem("No startup program found!");
  auto& alerts = form_.Add<CheckListBox>("List1", 18);
  alerts.AddItem("Infected with Win32.Test");
  alerts.AddItem("Infected with Win32.Other");
  alerts.SetItemEnabled(1, false);
  std::vector<std::string> events;
  alerts.onItemCheck = [&](int index) { events.push_back("check " + std::to_string(index)); };
  alerts.onClick = [&] { events.push_back("click"); };

  // With its boxes hidden a list refuses ClickCheck, and Options() reflects the change.
  registry.SetCheckBoxes(false);
  EXPECT_FALSE(registry.ClickCheck(0)) << "check boxes hidden";
  EXPECT_FALSE(registry.Options().checkBoxes);
  // A successful check runs onItemCheck before onClick and leaves the selection at -1. A disabled
  // item refuses the check.
  EXPECT_TRUE(alerts.ClickCheck(0));
  EXPECT_FALSE(alerts.ClickCheck(1)) << "disabled item";

  EXPECT_TRUE(alerts.Item(0).checked);
  EXPECT_FALSE(alerts.Item(1).checked);
  EXPECT_EQ(alerts.CheckedIndices(), std::vector<int>{0});
  EXPECT_EQ(alerts.SelectedIndex(), -1) << "checking does not select";
  EXPECT_EQ(events, (std::vector<std::string>{"check 0", "click"}));
  // The CheckListBox's second constructor argument is the item height.
  EXPECT_EQ(alerts.ItemHeight(), 18);
}

TEST_F(ControlItemListTest, ItemPartsChangeOneByOneAndEachChangeIsReported) {
  auto& services = form_.Add<ListView>("ListView2");
  int row = services.AddItem("Beep");
  std::vector<ChangeNotice> notices;
  form_.SetObserver([&](const ChangeNotice& n) { notices.push_back(n); });

  services.AddSubItem(row, "Can not open service!");
  // Setting index 3 pads the missing sub-items with empty strings. The following SetSubItem on
  // index 1 and the unchanged caption therefore send nothing, leaving four notices: the added
  // sub-item, index 3, the image and the data.
  services.SetSubItem(row, 3, "Beep");
  services.SetSubItem(row, 1, "");
  services.SetItemImage(row, 6);
  services.SetItemData(row, "C:\\Windows\\x.exe");
  services.SetItemCaption(row, "Beep");

  const ListItem& item = services.Item(row);
  EXPECT_EQ(item.subItems, (std::vector<std::string>{"Can not open service!", "", "", "Beep"}));
  EXPECT_EQ(item.imageIndex, 6);
  EXPECT_EQ(item.data, "C:\\Windows\\x.exe");
  ASSERT_EQ(notices.size(), 4u) << "unchanged parts report nothing";
  for (const ChangeNotice& n : notices) {
    EXPECT_EQ(n.what, Change::kItemChanged);
    EXPECT_EQ(n.index, row);
  }
  // The list has only row 0.
  EXPECT_THROW(services.SetItemCaption(1, "x"), std::out_of_range);
  EXPECT_EQ(services.IndexOfCaption("Beep"), 0);
  // Caption lookup is case-sensitive and returns -1 when nothing matches.
  EXPECT_EQ(services.IndexOfCaption("beep"), -1);
}

TEST_F(ControlItemListTest, RowColoursComeFromTheHandlerAsEachRowIsDrawn) {
  auto& list = form_.Add<ListView>("List1", ListViewOptions{.checkBoxes = true});
  list.AddItem("C:\\a.exe");
  list.AddItem("C:\\b.exe");
  EXPECT_FALSE(list.ColorsOf(0).background.has_value()) << "no handler: the system's colours";
  // ColorsOf asks the handler each time a row is drawn, so the colour follows the row's current
  // check mark.
  list.onItemColors = [&](int index) {
    ItemColors colors;
    if (list.Item(index).checked) colors.background = kColorYellow;
    return colors;
  };

  ASSERT_TRUE(list.ClickCheck(1));

  EXPECT_FALSE(list.ColorsOf(0).background.has_value());
  EXPECT_EQ(list.ColorsOf(1).background, kColorYellow);
  // An index past the rows gives empty colours.
  EXPECT_FALSE(list.ColorsOf(5).background.has_value());
}

TEST_F(ControlItemListTest, ComboBoxChoiceSetsTheText) {
  auto& combo = form_.Add<ComboBox>("ComboBox1");
  combo.AddItem("English.vlng");
  combo.AddItem("Deutsch.vlng");
  int changes = 0;
  combo.onChange = [&] { ++changes; };

  // Choose sets both the text and the index, and runs onChange once.
  ASSERT_TRUE(combo.Choose(1));

  EXPECT_EQ(combo.Text(), "Deutsch.vlng");
  EXPECT_EQ(combo.SelectedIndex(), 1);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace sentrel
