// The scan page driven as a person drives it: a quick scan, Add to Quarantine with the fix
// question that follows it, and the fix, all through the main window's buttons.
#include "ui/scan_page_view.h"

#include "db/signature_database.h"
#include "engine/app.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_store.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"
#include "ui/welcome_window.h"
#include "update/update_check.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kDropper = "C:\\Windows\\Temp\\dropper.exe";

TEST(ScanPageViewTest, ScanQuarantineAndFixThroughTheMainWindow) {
  sim::ScratchRoot root;
  sim::SimMachine machine{root.Path()};
  StrictPrompter prompter;
  App app{machine, prompter};
  SignatureDatabase database;
  database.Stream().Assign("Sample database 2024-06-01, Upd 1\r\n[Start]\r\n[Trojan.Dropper]:" + std::string(kDropper) +
                           "\r\n_end\r\n");
  ASSERT_TRUE(database.Save(machine.GetFileSystem(), "C:\\Program Files\\Sentrel Pro\\files.dat"));
  ASSERT_TRUE(machine.Files().PutFile(kDropper, "more than ten bytes of program"));
  machine.Files().SetAttributes(kDropper, file_attribute::kReadOnly);

  ProgramWindows windows{app};
  ASSERT_TRUE(windows.Create());
  windows.ShowFirstWindow();
  ASSERT_TRUE(windows.Welcome().Click("xpButton2"));
  TForm1& main = windows.Main();
  PumpScript pumps(app);
  pumps.TickEachPump(main.Get<Timer>("Timer1"));
  auto& list1 = main.Get<CheckListBox>("List1");

  prompter.Answer(MessageAnswer::kYes);  // scan
  ASSERT_TRUE(main.Click("Button4"));
  ASSERT_EQ(list1.Count(), 1);
  EXPECT_EQ(list1.Item(0).caption, "Infected with Trojan.Dropper");
  EXPECT_TRUE(main.Get<Button>("xpButton5").Enabled());

  prompter.Answer(MessageAnswer::kYes);  // add to quarantine
  prompter.Answer(MessageAnswer::kYes);  // the fix question
  ASSERT_TRUE(main.Click("xpButton5"));

  ASSERT_EQ(windows.Quarantine().Entries().size(), 1u);
  EXPECT_EQ(windows.Quarantine().Entries()[0].sourcePath, kDropper);
  EXPECT_FALSE(IsFilePresent(machine.Files(), kDropper));
  EXPECT_EQ(list1.Item(0).caption, "Clean...[0.03 sec]");
  EXPECT_FALSE(main.Get<Timer>("Timer1").Running());
  EXPECT_EQ(main.Get<StatusBar>("sb1").PanelText(0), "Fix process finished.");
  EXPECT_FALSE(main.Get<Button>("Button2").Enabled() || main.Get<Button>("xpButton5").Enabled());
  EXPECT_TRUE(main.Get<Button>("Button1").Enabled() && main.Get<Button>("Button6").Visible());
  EXPECT_EQ(main.Get<Memo>("Memo2").Lines().back(), "If you wish Click on \"Quick Scan\" button to start scan again.");
  EXPECT_EQ(prompter.Requests().back().text, "1 alerts have been cleaned!");
}

// The log goes where the update comes from: a mirror named for the update takes it too,
// and once a list offered the upload, only the server of that list.
TEST(ScanPageViewTest, LogUploadGoesToTheUpdateServer) {
  struct Case {
    const char* configured;  // the UpdateServer value; nothing set when null
    const char* listServer;  // the server whose list offered the upload; none when null
    std::string url;
  };
  const Case cases[] = {
      {nullptr, nullptr, std::string(kDefaultUpdateServer) + "/uploads.php"},
      {"http://mirror.test:8080/", nullptr, "http://mirror.test:8080/uploads.php"},
      {"http://mirror.test:8080/", "http://lists.test", "http://lists.test/uploads.php"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    sim::ScratchRoot root;
    sim::SimMachine machine{root.Path()};
    if (c.configured != nullptr) {
      auto key = machine.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kUpdateOptionsKey),
                                               KeyOpenMode::CreateIfMissing);
      ASSERT_TRUE(key && key->WriteString(std::string(kUpdateServerValue), c.configured));
    }
    StrictPrompter prompter;
    App app{machine, prompter};
    ProgramWindows windows{app};
    ASSERT_TRUE(windows.Create());
    ScanPageView view(app, windows.Main());
    app.uploadOfferFlag = true;
    if (c.listServer != nullptr) app.uploadServer = c.listServer;
    view.StartLogUpload();
    ASSERT_EQ(machine.Web().Posts().size(), 1u);
    EXPECT_EQ(machine.Web().Posts()[0].url, c.url);
  }
}

}  // namespace
}  // namespace sentrel
