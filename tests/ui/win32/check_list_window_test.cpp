// A check list's disabled line in a real list view: greyed and without a check box a click
// could flip, while the enabled lines keep theirs; and the icons every form window carries.
#include "test_window_context.h"
#include "ui/controls.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace sentrel::win32 {
namespace {

class TCheckListForm : public Form {
 public:
  TCheckListForm() : Form("TCheckListForm", "Check list", {.clientWidth = 300, .clientHeight = 200}) {
    auto& list = Add<CheckListBox>("List1", 18);
    list.SetBounds({8, 8, 280, 180});
    list.AddItem(ListItem{.caption = "Infected with Demo.Dropper", .checked = true});
    list.AddItem(ListItem{.caption = "Infected with Demo.Wildcard", .checked = false, .enabled = false});
  }
};

UINT StateImage(HWND list, int index) {
  return (static_cast<UINT>(::SendMessageA(list, LVM_GETITEMSTATE, index, LVIS_STATEIMAGEMASK)) >> 12);
}

TEST(CheckListWindowTest, DisabledLineShowsNoCheckBoxUntilItIsEnabled) {
  TestWindowContext windows;
  TCheckListForm form;
  FormWindow window(form, windows.context);
  ASSERT_TRUE(window.Create());
  form.Show();
  HWND list = ::FindWindowExA(window.Handle(), nullptr, WC_LISTVIEWA, nullptr);
  ASSERT_NE(list, nullptr);

  EXPECT_EQ(StateImage(list, 0), 2u) << "the enabled, checked line shows its check box checked";
  EXPECT_EQ(StateImage(list, 1), 0u) << "the disabled line shows no check box";

  // A check mark forced onto the disabled line by the list view is taken back.
  ListView_SetItemState(list, 1, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  EXPECT_FALSE(form.Get<CheckListBox>("List1").Item(1).checked);
  EXPECT_EQ(StateImage(list, 1), 0u);

  form.Get<CheckListBox>("List1").SetItemEnabled(1, true);
  EXPECT_EQ(StateImage(list, 1), 1u) << "enabled again, it gets its check box back, unchecked";
}

// Every form window carries the program's icons, large for Alt+Tab and the task bar and
// small for its caption (a test program has no icon of its own: the system's stands in).
TEST(CheckListWindowTest, FormWindowCarriesLargeAndSmallIcons) {
  TestWindowContext windows;
  TCheckListForm form;
  FormWindow window(form, windows.context);
  ASSERT_TRUE(window.Create());
  EXPECT_NE(::SendMessageA(window.Handle(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageA(window.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

}  // namespace
}  // namespace sentrel::win32
