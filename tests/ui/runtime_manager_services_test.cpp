// The service list of both windows: the Runtime & Process Manager's service tab with its
// protection and startup type menu, the main window's services page, and the stop of a
// service by its path.
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/pump_script.h"
#include "ui/runtime_manager.h"
#include "ui/service_list_view.h"
#include "ui/services_page.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

// A minimal main window: a Note1 page control with one Service Manager tab that holds the
// ServicesPage.
class ServicesHost : public Form {
 public:
  explicit ServicesHost(App& app) : Form("TForm1", "host") {
    auto& pages = Add<PageControl>("Note1", false);
    page = std::make_unique<ServicesPage>(app, *this, Add<TabSheet>(pages, "Note1Services", "Service Manager"));
  }
  std::unique_ptr<ServicesPage> page;
};

sim::SimService MakeService(std::string key, std::string display, std::string path, ServiceStartType start,
                            ServiceState state) {
  sim::SimService service;
  service.keyName = std::move(key);
  service.displayName = std::move(display);
  service.config.binaryPath = std::move(path);
  service.config.startType = start;
  service.state = state;
  return service;
}

class ServiceListTest : public testing::Test {
 protected:
  // Five services cover every button state: spool is running, halv is the protected one, off is
  // disabled, agent has a quoted command with an argument, and stuck does not finish a stop. The
  // main window is shown before any manager exists.
  ServiceListTest() : machine_(root_.Path()), app_(machine_, prompter_), main_(app_) {
    auto& services = machine_.ServiceTable();
    services.Add(MakeService("spool", "Print Spooler", "C:\\Windows\\system32\\spoolsv.exe",
                             ServiceStartType::Automatic, ServiceState::Running));
    services.Add(
        MakeService("halv", "Halvorix", "C:\\Halvorix\\halv.exe", ServiceStartType::Automatic, ServiceState::Running));
    services.Add(MakeService("off", "Disabled One", "C:\\Windows\\system32\\svchost -k off", ServiceStartType::Disabled,
                             ServiceState::Stopped));
    services.Add(MakeService("agent", "Agent", "\"C:\\Program Files\\Agent\\agent.exe\" -service",
                             ServiceStartType::Manual, ServiceState::Stopped));
    sim::SimService stuck =
        MakeService("stuck", "Stuck", "C:\\Agent\\stuck.exe", ServiceStartType::Manual, ServiceState::Running);
    stuck.hangs = true;
    services.Add(stuck);
    main_.Show();
  }
  TfrmMain& Create() {
    // The manager is given the main page's list, so its fill is copied there.
    manager_ = std::make_unique<TfrmMain>(app_, &main_.page->ServiceList());
    manager_->Show();
    manager_->Get<PageControl>("PageControl1").SelectPage(1);
    // Links the main page back to the manager, so the main window's refresh also rebuilds the
    // manager's lists.
    main_.page->SetRuntimeManager(manager_.get());
    return *manager_;
  }
  // Selects the row of a display name in a list and returns its index.
  int SelectRow(ListView& list, const std::string& caption) {
    // Returns -1 and clicks nothing when no row has the caption.
    int row = list.IndexOfCaption(caption);
    EXPECT_GE(row, 0) << caption;
    if (row >= 0) {
      EXPECT_TRUE(list.ClickItem(row)) << caption;
    }
    return row;
  }
  // Four digits, 1 for enabled, in the order start, stop, restart, startup mode.
  std::string Buttons() {
    std::string states;
    for (const char* name : {"cmdServiceStart", "cmdServiceStop", "cmdServiceRestart", "cmdServiceChangeStartupMode"}) {
      states += manager_->Get<Button>(name).Enabled() ? '1' : '0';
    }
    return states;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  StrictPrompter prompter_;
  App app_;
  ServicesHost main_;
  std::unique_ptr<TfrmMain> manager_;
};

TEST_F(ServiceListTest, CreationFillsTheManagersListAndCopiesItToTheMainWindow) {
  TfrmMain& form = Create();
  ListView& own = form.ServiceList();
  ListView& mainList = main_.page->ServiceList();
  ASSERT_EQ(own.Count(), 5);
  std::vector<std::string> captions;
  for (const ListItem& item : own.Items()) captions.push_back(item.caption);
  // Rows are sorted by display name, not in the order the services were added.
  EXPECT_EQ(captions, (std::vector<std::string>{"Agent", "Disabled One", "Halvorix", "Print Spooler", "Stuck"}))
      << "sorted by name";
  EXPECT_EQ(mainList.Items().size(), own.Items().size());
  for (int i = 0; i < own.Count(); ++i) EXPECT_EQ(mainList.Item(i).subItems, own.Item(i).subItems);
  EXPECT_EQ(Buttons(), "0000") << "no row selected";
}

TEST_F(ServiceListTest, ButtonsFollowTheSelectedRowAndNeverReachTheProtectedService) {
  TfrmMain& form = Create();
  ListView& list = form.ServiceList();
  struct Case {
    const char* service;
    const char* buttons;  // start, stop, restart, startup mode
  };
  for (const Case& c :
       {Case{"Print Spooler", "0111"}, Case{"Agent", "1001"}, Case{"Disabled One", "0001"}, Case{"Halvorix", "0000"}}) {
    SelectRow(list, c.service);
    EXPECT_EQ(Buttons(), c.buttons) << c.service;
  }
  // Halvorix is still selected; clicking the disabled stop button does nothing.
  EXPECT_FALSE(form.Click("cmdServiceStop"));
  // Calling the menu handler directly still changes neither its startup type nor its state.
  form.mnuServiceStartupTypeClick(ServiceStartType::Disabled);
  EXPECT_EQ(machine_.ServiceTable().FindService("halv")->config.startType, ServiceStartType::Automatic);
  EXPECT_EQ(machine_.ServiceTable().FindService("halv")->state, ServiceState::Running);
}

TEST_F(ServiceListTest, StartAndStopWriteTheNewStateOnlyOnSuccess) {
  TfrmMain& form = Create();
  ListView& list = form.ServiceList();
  int agent = SelectRow(list, "Agent");
  ASSERT_TRUE(form.Click("cmdServiceStart"));
  // The second sub-item is the state text, written from the manager's result.
  EXPECT_EQ(list.Item(agent).subItems[1], "Running");
  EXPECT_EQ(machine_.ServiceTable().FindService("agent")->state, ServiceState::Running);
  EXPECT_EQ(Buttons(), "0111");
  EXPECT_TRUE(list.Enabled());
  EXPECT_EQ(form.Focused(), &list);
  EXPECT_EQ(form.Get<TabSheet>("TabSheet2").GetCursor(), Cursor::kDefault);

  int stuck = SelectRow(list, "Stuck");
  ASSERT_TRUE(form.Click("cmdServiceStop"));
  // The stuck service never finishes stopping, so the state text is left as it was.
  EXPECT_EQ(list.Item(stuck).subItems[1], "Running") << "a stop that does not finish keeps the old text";

  ASSERT_TRUE(form.Click("cmdServiceRestart"));
  EXPECT_EQ(list.Item(stuck).subItems[1], "Running");
}

TEST_F(ServiceListTest, TheStartupTypeMenuWritesTheTypeTheManagerAccepted) {
  TfrmMain& form = Create();
  ListView& list = form.ServiceList();
  int off = SelectRow(list, "Disabled One");
  ASSERT_TRUE(form.Click("cmdServiceChangeStartupMode"));
  EXPECT_EQ(form.Focused(), &list);

  // The third sub-item is the startup type; it changes only after the manager accepts the new
  // type.
  ASSERT_TRUE(form.Click("mnuManual"));
  EXPECT_EQ(list.Item(off).subItems[2], "Manual");
  EXPECT_EQ(machine_.ServiceTable().FindService("off")->config.startType, ServiceStartType::Manual);
  EXPECT_EQ(Buttons(), "1001") << "a manual service can be started";

  // Renaming the service in the table makes the next change fail for this row.
  machine_.ServiceTable().FindService("off")->keyName = "renamed";  // the manager no longer knows the row's key
  ASSERT_TRUE(form.Click("mnuAutomatic"));
  EXPECT_EQ(list.Item(off).subItems[2], "Manual");
}

TEST_F(ServiceListTest, DoubleClickShowsThePropertiesOfTheServiceFile) {
  TfrmMain& form = Create();
  ListView& list = form.ServiceList();
  SelectRow(list, "Agent");
  ASSERT_TRUE(list.DoubleClick());
  SelectRow(list, "Disabled One");
  ASSERT_TRUE(list.DoubleClick());
  // The properties are shown for the program without quotes or arguments; svchost keeps no
  // extension because its command has none.
  EXPECT_EQ(machine_.ShellTable().PropertiesShown(),
            (std::vector<std::string>{"C:\\Program Files\\Agent\\agent.exe", "C:\\Windows\\system32\\svchost"}));
}

TEST_F(ServiceListTest, TheMainPageControlsEveryServiceWithItsOwnTexts) {
  Create();
  ListView& list = main_.page->ServiceList();
  // Message 112 is replaced, and the main page's start then shows the new text, while the stop
  // still shows "Stopped".
  ASSERT_TRUE(app_.Messages().Replace(112, "Laeuft"));
  // Halvorix, which the manager never lets the user control, is stopped and started from the main
  // page.
  int halvorix = SelectRow(list, "Halvorix");
  ASSERT_TRUE(main_.Click("xpButton9"));
  EXPECT_EQ(list.Item(halvorix).subItems[1], "Stopped");
  ASSERT_TRUE(main_.Click("xpButton10"));
  EXPECT_EQ(list.Item(halvorix).subItems[1], "Laeuft");
  EXPECT_EQ(machine_.ServiceTable().FindService("halv")->state, ServiceState::Running);
  EXPECT_EQ(main_.GetCursor(), Cursor::kDefault);

  int spooler = SelectRow(list, "Print Spooler");
  // The table is set to stopped behind the list's back before the stop is clicked.
  machine_.ServiceTable().FindService("spool")->state = ServiceState::Stopped;
  ASSERT_TRUE(main_.Click("xpButton9"));
  EXPECT_EQ(list.Item(spooler).subItems[1], "Stopped") << "stopping a stopped service counts as done";
}

TEST_F(ServiceListTest, RefreshRebuildsBothListsAndTheManagersOtherLists) {
  TfrmMain& form = Create();
  machine_.ServiceTable().Add(
      MakeService("late", "Late", "C:\\late.exe", ServiceStartType::Manual, ServiceState::Stopped));
  machine_.Files().PutFile("C:\\Windows\\Win.ini", "[windows]\r\nload=late.exe\r\n");
  // Counts message pumps from here on.
  PumpScript pumps(app_);

  ASSERT_TRUE(main_.Click("xpButton12"));

  EXPECT_EQ(main_.page->ServiceList().Count(), 6);
  EXPECT_EQ(form.ServiceList().Count(), 6);
  // Six pumps for six services.
  EXPECT_EQ(pumps.Count(), 6) << "the windows stay alive between services";
  // The manager's Win.ini list is rescanned too, showing the line written just before.
  EXPECT_EQ(form.Get<ListView>("ListView5").Item(0).caption, "load=late.exe");

  // With enumeration failing, both lists are reduced to the single failure row.
  machine_.ServiceTable().FailEnumerate(true);
  ASSERT_TRUE(main_.Click("xpButton12"));
  for (ListView* list : {&main_.page->ServiceList(), &form.ServiceList()}) {
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(0).subItems, (std::vector<std::string>{"Can not get Service List!"}));
  }
}

TEST_F(ServiceListTest, CreationWithoutServicesShowsTheFixedFailureRow) {
  machine_.ServiceTable().FailEnumerate(true);
  // Replacing message 111 does not change the failure row, which keeps its fixed English text.
  ASSERT_TRUE(app_.Messages().Replace(111, "translated"));
  TfrmMain& form = Create();
  EXPECT_EQ(form.ServiceList().Item(0).subItems[0], "Can not get Service List!");
  EXPECT_EQ(main_.page->ServiceList().Item(0).subItems[0], "Can not get Service List!");
}

// A service is stopped, by its key name, only when its own program is the file: never the first one
// whose command merely starts like it, nor one of several that share a program.
TEST_F(ServiceListTest, StopByImageStopsTheOneServiceThatRunsTheFile) {
  machine_.ServiceTable().Add(MakeService("host1", "Host One", "C:\\Windows\\system32\\svchost.exe -k one",
                                          ServiceStartType::Automatic, ServiceState::Running));
  machine_.ServiceTable().Add(MakeService("host2", "Host Two", "C:\\Windows\\system32\\svchost.exe -k two",
                                          ServiceStartType::Automatic, ServiceState::Running));
  struct Case {
    const char* path;
    const char* stopped;  // the key name of the service stopped; nothing stops for an empty one
  };
  const Case cases[] = {
      {"C:\\Program Files\\Agent\\agent.exe", "agent"},  // a quoted command with arguments
      {"c:\\HALVORIX\\halv.exe", "halv"},
      {"C:\\Halvorix\\", ""},                      // a folder: no service's program
      {"C:\\Halvorix\\halv", ""},                  // the start of a path is not the path
      {"C:\\Windows\\system32\\svchost.exe", ""},  // shared by two services: neither is stopped
      {"spoolsv.exe", ""},                         // a bare name names no file
      {"", ""},
  };
  // States are compared for these five services. stuck and off are left out because stop never
  // reaches them here.
  const char* keys[] = {"spool", "halv", "agent", "host1", "host2"};
  TfrmMain& form = Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Every service is set to Running again, so each case starts from the same states.
    for (const char* key : keys) machine_.ServiceTable().FindService(key)->state = ServiceState::Running;
    // The result is true only in the cases that name a service to stop.
    EXPECT_EQ(StopServiceOfImage(app_, form.ServiceList(), c.path), *c.stopped != '\0');
    for (const char* key : keys) {
      EXPECT_EQ(machine_.ServiceTable().FindService(key)->state,
                std::string(key) == c.stopped ? ServiceState::Stopped : ServiceState::Running)
          << key;
    }
  }
}

}  // namespace
}  // namespace sentrel
