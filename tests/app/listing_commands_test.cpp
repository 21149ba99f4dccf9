/*
 * Tests the processes, startup and services listing commands against a simulated machine. The
 * checks cover their exact text and JSON output, a failing service enumeration, and the rejection
 * of arguments they do not take. The fixture builds the same machine for every test: two
 * processes, a startup base file with a matching Run value, and two services, one of which cannot
 * report its configuration. Each test then calls a listing through Run. Run empties both streams
 * first, so every check sees only that call's output.
 */
#include "app/listing_commands.h"

#include "core/tool_dispatch.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <sstream>

namespace sentrel {
namespace {

class ListingCommandsTest : public testing::Test {
 protected:
  // machine_ is built from root_.Path() in the initializer list. This works only because root_ is
  // declared before machine_ and is therefore constructed first.
  ListingCommandsTest() : machine_(root_.Path()) {
    // Process 0 has no path. Both expected outputs show the listing printing it as "System Idle
    // Process", not as its table name.
    machine_.ProcessTable().Add({0, "[System Process]", std::nullopt});
    // The path holds the single byte \xE9. The text listing writes it unchanged, while the JSON
    // listing turns it into the two-byte UTF-8 sequence \xC3\xA9.
    machine_.ProcessTable().Add({4242, "tool.exe", "C:\\Program Files\\T\xE9st\\tool.exe"});
    machine_.Files().PutFile(machine_.Files().ProgramFolder() + "RegBase.rgk",
                             "1\r\n1\r\nSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\r\n\r\n");
    std::string error;
    // This uses EXPECT rather than ASSERT because a constructor cannot return early. A parse
    // failure still fails the test and prints the parser's message.
    EXPECT_TRUE(
        machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n"
                                            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\n"
                                            "\"Tray\"=\"\\\"C:\\\\Tray\\\\tray.exe\\\" /min\"\n",
                                            &error))
        << error;
    sim::SimService service;
    service.keyName = "agent";
    service.displayName = "Agent";
    service.config.binaryPath = "C:\\Agent\\agent.exe -s";
    service.config.startType = ServiceStartType::Manual;
    service.state = ServiceState::Running;
    machine_.ServiceTable().Add(service);
    // The broken service has no path, state or start type set, only a configuration error. The
    // listing has to print that error in place of the missing fields.
    sim::SimService broken;
    broken.keyName = "broken";
    broken.displayName = "Broken";
    broken.configError = ServiceConfigError::CannotGetLength;
    machine_.ServiceTable().Add(broken);
  }

  using Listing = int (*)(Platform&, std::span<const std::string>, std::ostream&, std::ostream&);
  int Run(Listing listing, std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return listing(machine_, args, out_, err_);
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(ListingCommandsTest, ProcessesAsTextAndAsJson) {
  ASSERT_EQ(Run(ProcessesListing, {}), exit_code::kOk);
  EXPECT_EQ(out_.str(), "0\tSystem Idle Process\n4242\tC:\\Program Files\\T\xE9st\\tool.exe\n");
  ASSERT_EQ(Run(ProcessesListing, {"--json"}), exit_code::kOk);
  EXPECT_EQ(out_.str(),
            "{\"processes\": [\n"
            "  {\"id\": 0, \"path\": \"System Idle Process\"},\n"
            "  {\"id\": 4242, \"path\": \"C:\\\\Program Files\\\\T\xC3\xA9st\\\\tool.exe\"}\n"
            "]}\n");
}

TEST_F(ListingCommandsTest, StartupValuesAndFolderItems) {
  machine_.Files().PutFile("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\run.bat", "@echo");
  std::string error;
  ASSERT_TRUE(machine_.RegistryTree().LoadRegText(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
      "\"Common Startup\"=\"C:\\\\ProgramData\\\\Microsoft\\\\Windows\\\\Start Menu\\\\Programs\\\\Startup\"\n",
      &error))
      << error;
  // The expected text line repeats this full path in both columns after the location LM.
  const std::string folder = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\run.bat";

  ASSERT_EQ(Run(StartupListing, {}), exit_code::kOk);
  EXPECT_EQ(out_.str(),
            "Registry:\n"
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Tray\t\"C:\\Tray\\tray.exe\" /min\n"
            "Startup folders:\n"
            "LM\t" +
                folder + "\t" + folder + "\n");
  ASSERT_EQ(Run(StartupListing, {"--json"}), exit_code::kOk);
  // The JSON form splits the registry entry into root, key, value name and data, with backslashes
  // and quotes escaped. The test searches for that one entry instead of comparing the whole
  // document.
  EXPECT_NE(out_.str().find("{\"root\": \"HKEY_CURRENT_USER\", \"key\": "
                            "\"Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run\", \"name\": \"Tray\", "
                            "\"data\": \"\\\"C:\\\\Tray\\\\tray.exe\\\" /min\"}"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("\"folders\": [\n  {\"location\": \"LM\""), std::string::npos) << out_.str();
}

TEST_F(ListingCommandsTest, ServicesWithTheirFailures) {
  ASSERT_EQ(Run(ServicesListing, {}), exit_code::kOk);
  // A service whose configuration cannot be read keeps the five-column layout. After its display
  // name, the state, start type and key name columns are empty, and the message fills the path
  // column.
  EXPECT_EQ(out_.str(),
            "Agent\tRunning\tManual\tagent\tC:\\Agent\\agent.exe -s\nBroken\t\t\t\tCan not get information!\n");
  ASSERT_EQ(Run(ServicesListing, {"--json"}), exit_code::kOk);
  EXPECT_EQ(out_.str(),
            "{\"services\": [\n"
            "  {\"name\": \"Agent\", \"keyName\": \"agent\", \"state\": \"Running\", \"startType\": \"Manual\", "
            "\"path\": \"C:\\\\Agent\\\\agent.exe -s\", \"nonMicrosoft\": true},\n"
            "  {\"name\": \"Broken\", \"error\": \"Can not get information!\"}\n"
            "]}\n");

  // From here on every enumeration fails. The listing must exit with kReportedError and write
  // nothing to out_.
  machine_.ServiceTable().FailEnumerate(true);
  EXPECT_EQ(Run(ServicesListing, {"--json"}), exit_code::kReportedError);
  EXPECT_EQ(out_.str(), "");
  // A list that fails for another reason than rights does not send the user to an elevated console.
  EXPECT_NE(err_.str().find("the services cannot be listed"), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("elevated"), std::string::npos) << err_.str();
}

TEST_F(ListingCommandsTest, ArgumentsTheListingsDoNotTakeAreAUsageError) {
  // Wrapping each function in Listing gives the braced list one element type, so it deduces as an
  // initializer_list of function pointers.
  for (Listing listing : {Listing(ProcessesListing), Listing(StartupListing), Listing(ServicesListing)}) {
    EXPECT_EQ(Run(listing, {"--xml"}), exit_code::kUsage);
    // A repeated --json is a usage error, just like an unknown option.
    EXPECT_EQ(Run(listing, {"--json", "--json"}), exit_code::kUsage);
    // Run cleared out_ before the second call, so this shows that the repeated --json call wrote
    // nothing.
    EXPECT_EQ(out_.str(), "");
  }
}

}  // namespace
}  // namespace sentrel
