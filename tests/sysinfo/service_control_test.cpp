/*
 * Checks the service helpers against a simulated machine. It covers how a service command line is
 * cut down to its executable in two ways, and how states and start types become display texts.
 * ListServiceRows turns each service-table entry into a row with a caption, four sub-items and an
 * image. The image depends on the version strings of the service's file, so the tests set those
 * strings per path and trace which rows get the other image. A service whose configuration cannot
 * be read still gives a row, while a failed enumeration gives none.
 */
#include "sysinfo/service_control.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

// When arguments follow, the version-check form appends ".exe" to a first token not ending in
// lower-case ".exe", so "C:\\Apps\\SVC.EXE -x" becomes "C:\\Apps\\SVC.EXE.exe".
// "C:\\Drivers\\plain.sys" with no arguments stays as it is, and the properties form keeps the
// first token unchanged.
TEST(ServiceControlTest, ExecutableOfAServicePath) {
  struct Case {
    std::string path;
    std::string versionCheck;
    std::string properties;
  };
  // Quotes let a path hold spaces: the second case drops the surrounding blanks and quotes and
  // stops at the closing quote, not at the space in "Program Files". An empty path and a lone
  // quote both give empty strings in either form.
  const Case cases[] = {
      {"C:\\Windows\\system32\\svchost.exe -k netsvcs", "C:\\Windows\\system32\\svchost.exe",
       "C:\\Windows\\system32\\svchost.exe"},
      {"  \"C:\\Program Files\\App\\svc.exe\" /run  ", "C:\\Program Files\\App\\svc.exe",
       "C:\\Program Files\\App\\svc.exe"},
      {"C:\\Windows\\system32\\svchost -k netsvcs", "C:\\Windows\\system32\\svchost.exe",
       "C:\\Windows\\system32\\svchost"},
      {"C:\\Drivers\\plain.sys", "C:\\Drivers\\plain.sys", "C:\\Drivers\\plain.sys"},
      {"C:\\Apps\\SVC.EXE -x", "C:\\Apps\\SVC.EXE.exe", "C:\\Apps\\SVC.EXE"},
      {"", "", ""},
      {"\"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ServiceExecutableForVersionCheck(c.path), c.versionCheck) << c.path;
    EXPECT_EQ(ServiceExecutableForProperties(c.path), c.properties) << c.path;
  }
}

// Only Running and Paused keep their own text; Stopped and all four pending states read "Stopped",
// and a missing state reads "Unknown". Boot, System and Automatic all read "Automatic".
TEST(ServiceControlTest, StateAndStartTypeTexts) {
  EXPECT_EQ(ServiceStateText(ServiceState::Running), "Running");
  EXPECT_EQ(ServiceStateText(ServiceState::Paused), "Paused");
  for (ServiceState other : {ServiceState::Stopped, ServiceState::StartPending, ServiceState::StopPending,
                             ServiceState::ContinuePending, ServiceState::PausePending}) {
    EXPECT_EQ(ServiceStateText(other), "Stopped");
  }
  EXPECT_EQ(ServiceStateText(std::nullopt), "Unknown");
  EXPECT_EQ(ServiceStartTypeText(ServiceStartType::Disabled), "Disabled");
  EXPECT_EQ(ServiceStartTypeText(ServiceStartType::Manual), "Manual");
  for (ServiceStartType automatic : {ServiceStartType::Boot, ServiceStartType::System, ServiceStartType::Automatic}) {
    EXPECT_EQ(ServiceStartTypeText(automatic), "Automatic");
  }
}

TEST(ServiceControlTest, RowsMarkServicesWhoseFileIsNotMicrosofts) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  auto& services = machine.ServiceTable();
  auto service = [](std::string key, std::string display, std::string path, ServiceStartType start,
                    ServiceState state) {
    sim::SimService s;
    s.keyName = std::move(key);
    s.displayName = std::move(display);
    s.config.binaryPath = std::move(path);
    s.config.startType = start;
    s.state = state;
    return s;
  };
  // The path has no ".exe", so the version check reads svchost.exe, whose strings are set below.
  services.Add(service("wuauserv", "Windows Update", "C:\\Windows\\system32\\svchost -k netsvcs",
                       ServiceStartType::Automatic, ServiceState::Running));
  services.Add(service("envsvc", "Env Service", "%SystemRoot%\\System32\\svchost.exe -k netsvcs",
                       ServiceStartType::Manual, ServiceState::Stopped));
  services.Add(service("nopath", "No Path", "", ServiceStartType::Disabled, ServiceState::Paused));
  services.Add(service("third", "Third Party", "\"C:\\Program Files\\T\\t.exe\" -s", ServiceStartType::Boot,
                       ServiceState::StartPending));
  services.Add(service("undescribed", "Undescribed", "C:\\Program Files\\U\\u.exe", ServiceStartType::Manual,
                       ServiceState::Running));
  // Names are read up to the first one a file lacks, so a copyright after a missing
  // description is never seen.
  auto versionStrings = [](std::string description, std::string copyright) {
    std::vector<std::pair<std::string, std::string>> strings = {{"CompanyName", "Maker"},
                                                                {"FileDescription", description},
                                                                {"FileVersion", "1.0"},
                                                                {"InternalName", "x"},
                                                                {"LegalCopyright", copyright}};
    if (description.empty()) strings.erase(strings.begin() + 1);
    return strings;
  };
  machine.System().SetFileVersionStrings("C:\\Windows\\system32\\svchost.exe",
                                         versionStrings("Host", "(c) Microsoft Corporation. All rights reserved."));
  machine.System().SetFileVersionStrings("C:\\Program Files\\T\\t.exe", versionStrings("T", "(c) microsoft corp"));
  machine.System().SetFileVersionStrings("C:\\Program Files\\U\\u.exe",
                                         versionStrings("", "(c) Microsoft Corporation"));

  std::vector<ServiceRow> rows;
  // The pump callback runs once per listed service, so five services give five calls.
  int pumps = 0;
  ASSERT_TRUE(ListServiceRows(
      machine, [&] { ++pumps; }, [&](ServiceRow row) { rows.push_back(std::move(row)); }));

  EXPECT_EQ(pumps, 5);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].caption, "Windows Update");
  // Sub-items are the path as configured, the state text, the start-type text and the key name.
  EXPECT_EQ(rows[0].subItems, (std::vector<std::string>{"C:\\Windows\\system32\\svchost -k netsvcs", "Running",
                                                        "Automatic", "wuauserv"}));
  EXPECT_EQ(rows[0].image, kServiceImage);
  EXPECT_EQ(rows[1].image, kNonMicrosoftServiceImage) << "an environment variable names no file";
  EXPECT_EQ(rows[2].subItems, (std::vector<std::string>{"", "Paused", "Disabled", "nopath"}));
  EXPECT_EQ(rows[2].image, kServiceImage) << "an empty path is not looked at";
  // StartPending shows as "Stopped" and Boot as "Automatic", matching the text test above.
  EXPECT_EQ(rows[3].subItems[1], "Stopped");
  EXPECT_EQ(rows[3].subItems[2], "Automatic");
  EXPECT_EQ(rows[3].image, kNonMicrosoftServiceImage) << "the copyright is compared with regard to case";
  EXPECT_EQ(rows[4].image, kNonMicrosoftServiceImage) << "no description, so no copyright read";
}

TEST(ServiceControlTest, RowsOfServicesWhoseConfigurationCannotBeRead) {
  struct Case {
    ServiceConfigError error;
    std::vector<std::string> subItems;
  };
  // Open and length failures give a single message sub-item; a failed read adds the key name after
  // the message. The caption still comes from the display name.
  const Case cases[] = {{ServiceConfigError::CannotOpen, {"Can not open service!"}},
                        {ServiceConfigError::CannotGetLength, {"Can not get information!"}},
                        {ServiceConfigError::CannotRead, {"Can not query information!", "key"}}};
  for (const Case& c : cases) {
    sim::ScratchRoot caseRoot;
    sim::SimMachine caseMachine(caseRoot.Path());
    sim::SimService service;
    service.keyName = "key";
    service.displayName = "Shown";
    service.configError = c.error;
    caseMachine.ServiceTable().Add(service);
    std::vector<ServiceRow> rows;
    // The pump may be nullptr and listing still succeeds.
    ASSERT_TRUE(ListServiceRows(caseMachine, nullptr, [&](ServiceRow row) { rows.push_back(std::move(row)); }));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].caption, "Shown");
    EXPECT_EQ(rows[0].subItems, c.subItems);
    EXPECT_EQ(rows[0].image, kServiceImage);
  }
}

TEST(ServiceControlTest, NoRowsWhenTheServicesCannotBeListed) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  sim::SimService service;
  service.keyName = "a";
  service.displayName = "A";
  machine.ServiceTable().Add(service);
  // Enumeration fails even though a service is present, so the call returns false and the row
  // callback is never reached.
  machine.ServiceTable().FailEnumerate(true);
  int rows = 0;
  EXPECT_FALSE(ListServiceRows(machine, nullptr, [&](ServiceRow) { ++rows; }));
  EXPECT_EQ(rows, 0);
}

}  // namespace
}  // namespace sentrel
