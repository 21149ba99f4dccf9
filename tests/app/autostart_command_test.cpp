/*
 * Tests the autostart listing and its console command on a simulated machine. The fixture puts two
 * files and five Run entries under the current user's Run key. The entries cover a quoted path
 * with arguments, the same file in other case, a missing file, a rundll32 line and a name needing
 * CSV quoting. The tests check that each file's facts are gathered once, the output formats and
 * the Microsoft filter, and disabling and enabling an entry by number.
 */
#include "app/autostart_command.h"

#include "core/exit_codes.h"
#include "core/json_reader.h"
#include "engine/autostart_listing.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <sstream>

namespace sentrel {
namespace {

// The Run key path under HKEY_CURRENT_USER that every entry of the fixture lives in.
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class AutostartCommandTest : public testing::Test {
 protected:
  // root_ is declared before machine_, so the scratch folder exists before the machine is built on
  // its path.
  AutostartCommandTest() : machine_(root_.Path()) {
    auto& files = machine_.Files();
    files.PutFile("C:\\Tools\\tray.exe", "abc");
    files.PutFile("C:\\Windows\\system32\\good.dll", "signed by Microsoft");
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kRunKey, KeyOpenMode::CreateIfMissing);
    key->WriteString("Tray", "\"C:\\Tools\\tray.exe\" /min");
    // The tray.exe path in other case with other arguments: the listing must treat it as the same
    // file.
    key->WriteString("Again", "C:\\TOOLS\\tray.exe -x");
    key->WriteString("Gone", "C:\\Gone\\gone.exe");
    // The image is not the launched program but the DLL rundll32 is given.
    key->WriteString("Good", "rundll32.exe good.dll,Run");
    // A comma and quotes in the name, so the CSV output must quote the field and double the
    // quotes.
    key->WriteString("Comma, \"quoted\"", "C:\\Tools\\tray.exe");
    machine_.System().SetFileVersionStrings("C:\\Tools\\tray.exe",
                                            {{"CompanyName", "Tray Co"}, {"FileDescription", "Tray"}});
    machine_.System().SetFileSignature("C:\\Tools\\tray.exe", {SignatureState::kUntrusted, "Tray Co", false});
    // A trusted Windows signer: the --hide-microsoft run must leave this entry out.
    machine_.System().SetFileSignature("C:\\Windows\\system32\\good.dll",
                                       {SignatureState::kTrusted, "Microsoft Windows", true});
  }

  // Clears both streams first, so each check sees only that run's output.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return AutostartListing(machine_, args, out_, err_);
  }

  // The first row with exactly that name, or nullptr.
  const AutostartRow* Row(const std::vector<AutostartRow>& rows, std::string_view name) {
    for (const AutostartRow& row : rows) {
      if (row.entry.name == name) return &row;
    }
    return nullptr;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(AutostartCommandTest, EachFileIsReadOnceWithItsFacts) {
  const std::vector<AutostartRow> rows = ListAutostart(machine_, {.verify = true});
  // Three entries name tray.exe, but it is checked once, plus good.dll once. Gone's file does not
  // exist, so no check is made for it.
  EXPECT_EQ(machine_.System().SignatureChecks(), 2) << "tray.exe and good.dll; a missing file is not asked about";
  const AutostartRow* tray = Row(rows, "Tray");
  ASSERT_TRUE(tray);
  EXPECT_TRUE(tray->file.exists);
  EXPECT_EQ(tray->file.md5, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(tray->file.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(tray->file.company, "Tray Co");
  EXPECT_EQ(tray->file.description, "Tray");
  ASSERT_TRUE(tray->file.signature);
  EXPECT_EQ(tray->file.signature->state, SignatureState::kUntrusted);
  // Same hashes as Tray: the upper-case path resolved to the same file.
  EXPECT_EQ(Row(rows, "Again")->file.md5, tray->file.md5) << "named in another case: the same file";
  const AutostartRow* gone = Row(rows, "Gone");
  EXPECT_FALSE(gone->file.exists);
  // A missing file still gets a signature, in the kNotCheckable state, rather than none.
  EXPECT_EQ(gone->file.signature->state, SignatureState::kNotCheckable);
  // The rundll32 line's image resolves to the DLL's full path in system32.
  EXPECT_EQ(Row(rows, "Good")->entry.image, "C:\\Windows\\system32\\good.dll");

  // Without verify the count stays 2: no new signature check is made.
  const std::vector<AutostartRow> unverified = ListAutostart(machine_, {});
  EXPECT_FALSE(Row(unverified, "Tray")->file.signature) << "not checked unless asked";
  EXPECT_EQ(machine_.System().SignatureChecks(), 2);
}

TEST_F(AutostartCommandTest, TheFormatsAndTheFilter) {
  ASSERT_EQ(Run({"--json", "--verify"}), 0);
  JsonReadResult json = ReadJson(out_.str());
  ASSERT_TRUE(json.value) << json.error;
  const JsonValue* list = json.value->Find("autostart");
  ASSERT_TRUE(list);
  // One JSON object for each listed row.
  EXPECT_EQ(list->items.size(), ListAutostart(machine_, {}).size()) << "one object per row";
  auto named = [](const JsonValue& items, std::string_view name) -> const JsonValue* {
    for (const JsonValue& item : items.items) {
      if (item.Find("name") && item.Find("name")->text == name) return &item;
    }
    return nullptr;
  };
  ASSERT_TRUE(named(*list, "Tray"));
  const JsonValue& first = *named(*list, "Tray");
  EXPECT_EQ(first.Find("image")->text, "C:\\Tools\\tray.exe");
  EXPECT_EQ(first.Find("signature")->text, "untrusted");
  EXPECT_EQ(first.Find("signer")->text, "Tray Co");
  EXPECT_TRUE(first.Find("exists")->boolean);

  ASSERT_EQ(Run({"--json"}), 0);
  json = ReadJson(out_.str());
  ASSERT_TRUE(json.value);
  ASSERT_TRUE(named(*json.value->Find("autostart"), "Tray"));
  // Without --verify the signature field is present but JSON null.
  EXPECT_EQ(named(*json.value->Find("autostart"), "Tray")->Find("signature")->type, JsonValue::Type::kNull);

  ASSERT_EQ(Run({"--csv", "--hide-microsoft"}), 0);
  const std::string csv = out_.str();
  EXPECT_TRUE(
      csv.starts_with("category,location,name,launch,image,exists,md5,sha256,company,description,signature,"
                      "signer\r\n"));
  // The comma name quoted, with each inner quote doubled.
  EXPECT_NE(csv.find(",\"Comma, \"\"quoted\"\"\","), std::string::npos) << csv;
  EXPECT_EQ(csv.find("good.dll"), std::string::npos) << "signed by Microsoft, hidden";
  EXPECT_NE(csv.find(",untrusted,Tray Co\r\n"), std::string::npos);

  ASSERT_EQ(Run({}), 0);
  // The default format is tab-separated: category, location, name, launch, image, then "no" for a
  // missing file.
  EXPECT_NE(out_.str().find("Run\tHKEY_CURRENT_USER\\" + std::string(kRunKey) +
                            "\tGone\tC:\\Gone\\gone.exe\t"
                            "C:\\Gone\\gone.exe\tno\t"),
            std::string::npos)
      << out_.str();

  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"--json", "--csv"}, {"--json", "--json"}}) {
    // An unknown option, two formats, or one format twice all exit with the usage code.
    EXPECT_EQ(Run(bad), exit_code::kUsage);
  }
}

TEST_F(AutostartCommandTest, DisablesAndEnablesAnEntryByItsPlaceAndName) {
  const std::string location = "HKEY_CURRENT_USER\\" + std::string(kRunKey);
  // The name matches whatever its case: "gone" disables the Gone entry, which gets disabled number
  // 1.
  ASSERT_EQ(Run({"--disable", location, "gone"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Disabled as 1: Gone = C:\\Gone\\gone.exe\n");
  ASSERT_EQ(Run({"--disabled"}), 0);
  EXPECT_EQ(out_.str(), "1\tRun\t" + location + "\tGone\tC:\\Gone\\gone.exe\n");
  ASSERT_EQ(Run({}), 0);
  EXPECT_EQ(out_.str().find("\tGone\t"), std::string::npos);

  // The value has left the Run key, so the same request now matches 0 entries.
  EXPECT_EQ(Run({"--disable", location, "Gone"}), exit_code::kReportedError) << "no longer there";
  EXPECT_NE(err_.str().find("0 entries match"), std::string::npos);
  // An unknown number is a reported error; a non-number is a usage error.
  EXPECT_EQ(Run({"--enable", "7"}), exit_code::kReportedError);
  EXPECT_EQ(Run({"--enable", "x"}), exit_code::kUsage);
  ASSERT_EQ(Run({"--enable", "1"}), 0) << err_.str();
  ASSERT_EQ(Run({"--disabled"}), 0);
  EXPECT_EQ(out_.str(), "");
  // Enabling writes the original value back under its original name.
  EXPECT_EQ(machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kRunKey)->ReadString("Gone"),
            "C:\\Gone\\gone.exe");
}

}  // namespace
}  // namespace sentrel
