/*
 * Checks Form as the owner of its controls. It keeps them by name in creation order with their
 * parents, and refuses bad lookups and bad additions. The tests cover the hooks for Show, Close,
 * window messages and focus entering a container. The observer must be told of each real change of
 * state once and of nothing else.
 */
#include "ui/form.h"

#include "ui/controls.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

std::vector<std::string> NamesOf(const std::vector<Control*>& controls) {
  std::vector<std::string> names;
  for (const Control* control : controls) names.push_back(control->Name());
  return names;
}

// Copies the derived pointers into a Control* vector so the overload above does the work.
template <class T>
std::vector<std::string> NamesOf(const std::vector<T*>& controls) {
  return NamesOf(std::vector<Control*>(controls.begin(), controls.end()));
}

// A window with a control of every nesting the program's windows use.
class TNestedForm : public Form {
 public:
  // Twelve controls: a group with a label, a page control with two pages and a button on each, a
  // popup with a "-" separator, and one top-level button.
  TNestedForm() : Form("TNestedForm", "Nested") {
    auto& group = Add<GroupBox>("GroupBox1", "Welcome");
    Add<Label>(group, "Label2", "Last Update: ");
    auto& pages = Add<PageControl>("Note1", false);
    auto& first = Add<TabSheet>(pages, "Default");
    Add<Button>(first, "Button4", "Scan for viruses");
    auto& second = Add<TabSheet>(pages, "1");
    Add<Button>(second, "Button1", "Quick scan");
    auto& menu = Add<PopupMenu>("PopupMenu1");
    Add<MenuItem>(menu, "mnuInf", "&Detail Information");
    Add<MenuItem>(menu, "N1", "-");
    Add<MenuItem>(menu, "mnuDel", "&Remove from Startup List");
    Add<Button>("Button17", "Close");
  }
};

TEST(FormTest, KeepsControlsByNameInCreationOrderWithTheirParents) {
  TNestedForm form;

  std::vector<std::string> order;
  for (const Control& control : form.Controls()) order.push_back(control.Name());
  EXPECT_EQ(order, (std::vector<std::string>{"GroupBox1", "Label2", "Note1", "Default", "Button4", "1", "Button1",
                                             "PopupMenu1", "mnuInf", "N1", "mnuDel", "Button17"}));
  EXPECT_EQ(form.ControlCount(), 12);
  // ChildrenOf(nullptr) gives only the form's top-level controls, in creation order.
  EXPECT_EQ(NamesOf(form.ChildrenOf(nullptr)),
            (std::vector<std::string>{"GroupBox1", "Note1", "PopupMenu1", "Button17"}));
  EXPECT_EQ(form.Get<Label>("Label2").Parent(), &form.Get<GroupBox>("GroupBox1"));
  EXPECT_EQ(form.Get<Button>("Button1").Parent()->Name(), "1");
  EXPECT_EQ(NamesOf(form.Get<PageControl>("Note1").Pages()), (std::vector<std::string>{"Default", "1"}));
  EXPECT_EQ(form.Get<TabSheet>("1").PageIndex(), 1);
  EXPECT_EQ(NamesOf(form.Get<PopupMenu>("PopupMenu1").Items()), (std::vector<std::string>{"mnuInf", "N1", "mnuDel"}));
  EXPECT_TRUE(form.Get<MenuItem>("N1").IsSeparator());
  EXPECT_EQ(form.Get<Label>("Label2").GetForm(), &form);
  EXPECT_EQ(form.Get<Control>("Button17").Kind(), ControlKind::kButton);
}

TEST(FormTest, LookupAndAddingRefuseWhatTheDesignCannotHold) {
  TNestedForm form;
  TNestedForm other;

  EXPECT_EQ(form.Find("Button99"), nullptr);
  EXPECT_THROW(form.Get<Button>("Button99"), std::out_of_range);
  // Get throws for a missing name and also for a name whose control is of another kind.
  EXPECT_THROW(form.Get<Button>("Label2"), std::out_of_range);
  EXPECT_THROW(form.Click("Button99"), std::out_of_range);
  // A duplicate name, an empty name or a parent from another form throws logic_error, and none of
  // them adds a control, so the count stays 12.
  EXPECT_THROW(form.Add<Button>("Button1"), std::logic_error);
  EXPECT_THROW(form.Add<Button>(""), std::logic_error);
  EXPECT_THROW(form.Add<Button>(other.Get<GroupBox>("GroupBox1"), "Button50"), std::logic_error);
  EXPECT_EQ(form.ControlCount(), 12);
}

TEST(FormTest, ShowRunsOnShowEachTimeTheWindowAppears) {
  Form form("TForm9", "Quarantine Manager");
  int shown = 0;
  form.onShow = [&] { ++shown; };

  form.Show();
  // A second Show while visible does not run onShow; only the Show after Hide counts.
  form.Show();
  EXPECT_EQ(shown, 1);
  form.Hide();
  form.Show();
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(form.Visible());
}

TEST(FormTest, CloseAsksOnCloseQueryBeforeOnClose) {
  for (bool allowed : {false, true}) {
    Form form("TForm4", "Upgrading...");
    form.Show();
    int closed = 0;
    form.onCloseQuery = [&] { return allowed; };
    form.onClose = [&] { ++closed; };

    // Close returns what onCloseQuery answered. onClose runs and the window hides only when it
    // allowed.
    EXPECT_EQ(form.Close(), allowed);

    EXPECT_EQ(closed, allowed ? 1 : 0);
    EXPECT_EQ(form.Visible(), !allowed);
  }
}

TEST(FormTest, WindowMessagesGoToOnWindowMessage) {
  Form form("TfrmMain", "Runtime & Process Manager");
  // With no handler the message counts as unhandled. Once a handler is set, every message reaches
  // it, and its return value is the result.
  EXPECT_FALSE(form.DeliverMessage(1033)) << "nothing handles it yet";
  std::vector<unsigned> seen;
  form.onWindowMessage = [&](unsigned message) {
    seen.push_back(message);
    return message == 1033;
  };

  EXPECT_TRUE(form.DeliverMessage(1033));
  EXPECT_FALSE(form.DeliverMessage(1034));
  EXPECT_EQ(seen, (std::vector<unsigned>{1033, 1034}));
}

TEST(FormTest, FocusEnteringAContainerFromOutsideRunsItsOnEnter) {
  TNestedForm form;
  auto& pages = form.Get<PageControl>("Note1");
  std::vector<std::string> entered;
  for (Control& control : form.Controls()) {
    control.onEnter = [&entered, &control] { entered.push_back(control.Name()); };
  }

  form.SetFocus(form.Get<Button>("Button17"));
  form.SetFocus(form.Get<Button>("Button4"));
  form.SetFocus(form.Get<Button>("Button1"));
  form.SetFocus(pages);
  form.SetFocus(pages);

  // Button17 enters itself only. Button4 enters Note1, Default and Button4. Button1 enters "1" and
  // Button1 but not Note1, because focus was already inside it. Focusing Note1 from its own child,
  // or twice, runs nothing more.
  EXPECT_EQ(entered, (std::vector<std::string>{"Button17", "Note1", "Default", "Button4", "1", "Button1"}));
  EXPECT_EQ(form.Focused(), &pages);
}

TEST(FormTest, ShowingAShownWindowRaisesItWithoutShowingItAgain) {
  TNestedForm form;
  int shown = 0;
  form.onShow = [&] { ++shown; };
  std::vector<Change> notices;
  form.SetObserver([&](const ChangeNotice& notice) { notices.push_back(notice.what); });
  form.Show();
  form.Show();
  EXPECT_EQ(shown, 1);
  // The second Show raises the window: it sends kRaise instead of kVisible and does not run onShow
  // again.
  EXPECT_EQ(notices, (std::vector<Change>{Change::kVisible, Change::kRaise}));
}

TEST(FormTest, ObserverHearsEachChangeOnceAndNothingForUnchangedState) {
  TNestedForm form;
  std::vector<ChangeNotice> notices;
  form.SetObserver([&](const ChangeNotice& notice) { notices.push_back(notice); });
  auto& label = form.Get<Label>("Label2");

  label.SetCaption("Last Update: 01.01.2013");
  // Repeating a caption, enabling an enabled label and giving the form its current caption send
  // nothing. That leaves four notices.
  label.SetCaption("Last Update: 01.01.2013");
  label.SetEnabled(true);
  label.SetVisible(false);
  form.SetCaption("Nested");
  form.SetEnabled(false);
  form.Get<PageControl>("Note1").SetActivePageIndex(1);

  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(notices[0].control, &label);
  EXPECT_EQ(notices[0].what, Change::kCaption);
  EXPECT_EQ(notices[1].what, Change::kVisible);
  // A change to the form itself has a null control.
  EXPECT_EQ(notices[2].control, nullptr);
  EXPECT_EQ(notices[2].what, Change::kEnabled);
  EXPECT_EQ(notices[3].what, Change::kActivePage);
  for (const ChangeNotice& notice : notices) EXPECT_EQ(notice.form, &form);
}

}  // namespace
}  // namespace sentrel
