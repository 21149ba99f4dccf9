// A flagged folder that holds junctions or symbolic links, through the scan, the quarantine and the
// fix: a link is an item of its own and goes as a link; what it leads to is never walked, stored or
// deleted.
#include "engine/app.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "remedy/fix_alerts.h"
#include "remedy/fix_timer.h"
#include "remedy/quarantine_alerts.h"
#include "remedy/quarantine_store.h"
#include "scan/quick_scan.h"
#include "scan/scan_view.h"
#include "support/fix_machine_test.h"
#include "support/machine_checks.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::kProgramBody;
constexpr const char* kSystemFile = "C:\\Windows\\system32\\kernel32.dll";

class FlaggedFolderLinksTest : public test_support::FixMachineTest {
 protected:
  FlaggedFolderLinksTest() { Put(kSystemFile); }

  void Put(const std::string& path) { ASSERT_TRUE(machine_.Files().PutFile(path, kProgramBody)); }
  void Link(const std::string& link, const std::string& target) {
    ASSERT_TRUE(machine_.Files().MakeFolderLink(link, target)) << link;
  }
  void ScanQuarantineAndFix(const std::string& signatureLine) {
    app_.Database().Stream().Assign("Test database 2024-06-01 ........\r\n[Win32Root]\r\n" + signatureLine +
                                    "\r\n_end\r\n");
    RunQuickScan(app_, view_);
    QuarantineSelectedAlerts(app_, view_, store_, nullptr);
    FixSelectedAlerts(app_, view_, timer_);
  }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (const auto& item : app_.alerts.Items()) items.push_back(item.path + (item.IsSubFolder() ? " (folder)" : ""));
    return items;
  }
  std::vector<std::string> Stored() {
    std::vector<std::string> paths;
    for (const auto& entry : store_.Entries()) paths.push_back(entry.sourcePath);
    return paths;
  }
  QuarantineStore store_{machine_.GetFileSystem(), machine_.GetSystemInfo(), nullptr};
};

// One link leads to system32, one back into the flagged folder: walking either would delete system
// files or never end.
TEST_F(FlaggedFolderLinksTest, LinksInsideAFlaggedFolderAreRemovedAsLinks) {
  Put("C:\\Windows\\Bad\\dropper.exe");
  Link("C:\\Windows\\Bad\\sys", "C:\\Windows\\system32");
  Link("C:\\Windows\\Bad\\again", "C:\\Windows\\Bad");
  ScanQuarantineAndFix("[Bad.Folder]:Bad\\\\");

  std::vector<std::string> items = Items();
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"C:\\Windows\\Bad", "C:\\Windows\\Bad\\again (folder)",
                                             "C:\\Windows\\Bad\\dropper.exe", "C:\\Windows\\Bad\\sys (folder)"}));
  EXPECT_EQ(Stored(), std::vector<std::string>{"C:\\Windows\\Bad\\dropper.exe"});
  EXPECT_EQ(machine_.Files().ReadFile(kSystemFile), kProgramBody);
  EXPECT_FALSE(Exists("C:\\Windows\\Bad"));
}

// A folder signature that names a link removes the link, and nothing of what it leads to.
TEST_F(FlaggedFolderLinksTest, AFlaggedFolderThatIsALinkIsNotWalked) {
  Link("C:\\Windows\\Bad", "C:\\Windows\\system32");
  ScanQuarantineAndFix("[Bad.Folder]:Bad\\\\");

  EXPECT_EQ(Items(), std::vector<std::string>{"C:\\Windows\\Bad"});
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(machine_.Files().ReadFile(kSystemFile), kProgramBody);
  EXPECT_FALSE(Exists("C:\\Windows\\Bad"));
}

}  // namespace
}  // namespace sentrel
