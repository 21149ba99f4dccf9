// The window "Autostart locations" as a person uses it: the entries with their images,
// sorted by a chosen column, filtered, checked for their signers, Microsoft's hidden.
#include "ui/autostart_window.h"

#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

class AutostartWindowTest : public testing::Test {
 protected:
  // Zeta's image exists, Alpha's path has no file, and Ms is a bare name whose file in system32 is
  // marked trusted and signed by Microsoft Corporation.
  AutostartWindowTest() {
    machine_.Files().PutFile("C:\\Apps\\zeta.exe", "zeta");
    machine_.Files().PutFile("C:\\Windows\\system32\\ms.exe", "microsoft");
    auto run = machine_.GetRegistry().OpenKey(
        RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", KeyOpenMode::CreateIfMissing);
    run->WriteString("Zeta", "C:\\Apps\\zeta.exe");
    run->WriteString("Alpha", "C:\\Gone\\alpha.exe");
    run->WriteString("Ms", "ms.exe");
    machine_.System().SetFileSignature("C:\\Windows\\system32\\ms.exe",
                                       {SignatureState::kTrusted, "Microsoft Corporation", false});
  }

  // Takes each row's name from its first sub-item; at() throws if a row has none.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const ListItem& item : form_.Get<ListView>("List1").Items()) names.push_back(item.subItems.at(0));
    return names;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_{machine_, prompter_};
  // Members are built in declaration order, so root_, machine_, prompter_ and app_ all exist
  // before the form that uses them.
  TFormA form_{app_};
};

TEST_F(AutostartWindowTest, SortsFiltersAndMarksTheEntries) {
  form_.Show();
  ListView& list = form_.Get<ListView>("List1");
  ASSERT_EQ(list.Count(), 3);
  ComboBox& sort = form_.Get<ComboBox>("SortBox");
  // The first choice of a column sorts ascending.
  ASSERT_TRUE(sort.Choose(TFormA::kName));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Ms", "Zeta"}));
  ASSERT_TRUE(sort.Choose(TFormA::kName));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Zeta", "Ms", "Alpha"})) << "the same column again reverses";

  // After the descending sort the rows are Zeta, Ms, Alpha, so Alpha is row 2 and Zeta is row 0.
  const int alpha = 2;
  EXPECT_EQ(list.ColorsOf(alpha).text, kColorRed) << "its image is missing";
  EXPECT_FALSE(list.ColorsOf(0).background) << "not marked before the signers are checked";
  ASSERT_TRUE(form_.Get<Button>("btnVerify").Click());
  // Only zeta.exe is counted: Ms is trusted, and Alpha is missing rather than unsigned.
  EXPECT_EQ(list.ColorsOf(0).background, kColorYellow) << "zeta.exe is unsigned";
  EXPECT_NE(form_.Get<StatusBar>("Bar1").Text().find("1 unsigned or untrusted"), std::string::npos);

  ASSERT_TRUE(form_.Get<Edit>("FilterEdit").Type("zeta"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Zeta"}));
  ASSERT_TRUE(form_.Get<Edit>("FilterEdit").Type(""));
  // The filter is cleared first, so hiding Microsoft's entry leaves the other two in their
  // still-descending order.
  ASSERT_TRUE(form_.Get<CheckBox>("HideMicrosoft").Click());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Zeta", "Alpha"}));
}

}  // namespace
}  // namespace sentrel
