/*
 * Checks the helpers the update check relies on, each through a table of inputs: reading the
 * partial update number from a date line, reading the list file, choosing the update server from
 * the registry, merging one partial update into the database stream, and recognising whole
 * database text.
 */
#include "platform/sim/sim_machine.h"
#include "update/update_check.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

// Dots and spaces inside the number are passed over, so "1.275" is 1275 and "4 . 2." is 42, and a
// second marker after the first digits still gives 42. A missing marker or number, a lower-case or
// comma-joined marker, a sign, a trailing letter and a value too large for the result all give 0.
TEST(PartialUpdateNumber, ReadsWhatFollowsTheFirstUpdMarker) {
  struct Case {
    const char* dateLine;
    int number;
  };
  const Case cases[] = {
      {"Signatures 13.12.2026, Upd 1.275", 1275},
      {"Signatures 13.12.2026, Upd 41   ", 41},
      {"Signatures 13.12.2026, Upd 4, Upd 2", 42},
      {"Signatures 13.12.2026, Upd 4 . 2.", 42},
      {"Signatures 13.12.2026", 0},
      {"Signatures 13.12.2026, Upd ", 0},
      {"Signatures 13.12.2026, Upd 41a", 0},
      {"Signatures 13.12.2026, Upd -4", 0},
      {"Signatures 13.12.2026, Upd +4", 0},
      {"Signatures 13.12.2026,Upd 41", 0},
      {"Signatures 13.12.2026, upd 41", 0},
      {"Signatures 13.12.2026, Upd 99999999999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PartialUpdateNumber(c.dateLine), c.number) << c.dateLine;
}

// Lines split on CR LF or a bare LF, lines after the sixth are ignored, missing lines stay empty,
// and a file that is not there gives no list.
TEST(UpdateListFile, ReadsSixLinesAndMissingOnesAsEmpty) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  const std::string path = "C:\\list.htm";
  machine.Files().PutFile(path, "Sentrel Pro\r\ndate line\r\nversion\r\nx\r\n1\r\n41\r\nmore\r\n");
  auto list = ReadUpdateList(machine.Files(), path);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->product, "Sentrel Pro");
  EXPECT_EQ(list->databaseDate, "date line");
  EXPECT_EQ(list->programVersion, "version");
  EXPECT_EQ(list->uploadOffer, "1");
  EXPECT_EQ(list->lowestPartial, "41");

  machine.Files().PutFile(path, "Sentrel Pro\ndate line");
  list = ReadUpdateList(machine.Files(), path);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->databaseDate, "date line");
  EXPECT_EQ(list->programVersion, "");
  EXPECT_EQ(list->lowestPartial, "");
  EXPECT_FALSE(ReadUpdateList(machine.Files(), "C:\\absent.htm"));
}

TEST(UpdateBaseUrl, OnlyTheAdministratorsOptionsValueNamesTheServer) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  EXPECT_EQ(UpdateBaseUrl(machine), std::string(kDefaultUpdateServer));
  auto key = machine.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kUpdateOptionsKey),
                                           KeyOpenMode::CreateIfMissing);
  struct Case {
    const char* value;
    std::string url;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8081", "http://127.0.0.1:8081"},
      {"http://mirror.example/", "http://mirror.example"},
      {"mirror.example:8080", "http://mirror.example:8080"},
      {"https://mirror.example:443", "https://mirror.example:443"},
      {"", std::string(kDefaultUpdateServer)},
      // Anything but a plain http or https server is not taken: the built-in one is used.
      {"file://C:/evil", std::string(kDefaultUpdateServer)},
      {"ftp://mirror.example", std::string(kDefaultUpdateServer)},
      {"javascript:alert(1)", std::string(kDefaultUpdateServer)},
      {"http://mirror.example/path", std::string(kDefaultUpdateServer)},
      {"http://user@mirror.example", std::string(kDefaultUpdateServer)},
      {"http://mirror.example:99999", std::string(kDefaultUpdateServer)},
      {"http://mirror.example:", std::string(kDefaultUpdateServer)},
      {"http://", std::string(kDefaultUpdateServer)},
      {"http://mirror.example?x=1", std::string(kDefaultUpdateServer)},
  };
  for (const Case& c : cases) {
    key->WriteString(std::string(kUpdateServerValue), c.value);
    EXPECT_EQ(UpdateBaseUrl(machine), c.url) << c.value;
  }
  // The user's own Options key, which any program the user runs can write, is not read.
  key->WriteString(std::string(kUpdateServerValue), "");
  auto user = machine.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kUpdateOptionsKey),
                                            KeyOpenMode::CreateIfMissing);
  user->WriteString(std::string(kUpdateServerValue), "http://attacker.example");
  EXPECT_EQ(UpdateBaseUrl(machine), std::string(kDefaultUpdateServer));
}

// The piece's date line and CR LF replace the database's, and the rest of the piece replaces the
// "_end" line.
TEST(MergePartialUpdate, ReplacesTheDateLineAndTheClosingLine) {
  const std::string date40 = "Signatures 13.12.2026, Upd 40    ";
  const std::string date41 = "Signatures 14.12.2026, Upd 41    ";
  struct Case {
    const char* name;
    std::string update;
    std::string merged;
  };
  // In the no-CR case the first 35 characters of the piece, "Z" and 34 z, overwrite the
  // 33-character date line and its CR LF.
  const Case cases[] = {
      {"lines after CR LF", date41 + "\r\nline two\r\n_end\r\n", date41 + "\r\nline one\r\nline two\r\n_end\r\n"},
      // Without a CR the whole piece takes the closing line's place, and its start still
      // replaces the date line.
      {"no CR", "Z" + std::string(40, 'z'), "Z" + std::string(34, 'z') + "line one\r\n" + "Z" + std::string(40, 'z')},
  };
  for (const Case& c : cases) {
    MemoryStream database(date40 + "\r\nline one\r\n_end\r\n");
    MergePartialUpdate(database, c.update);
    EXPECT_EQ(database.Bytes(), c.merged) << c.name;
  }
}

// True only for a date line of exactly the header length followed by CR LF, CR LF line ends
// throughout and a final "_end" line with its CR LF. A date line one longer or one shorter, a bare
// LF, a missing last CR LF and empty text are all refused.
TEST(IsWholeDatabaseText, WantsTheDateLineAndTheClosingLine) {
  const std::string date = "Signatures 13.12.2026, Upd 40    ";
  struct Case {
    std::string text;
    bool whole;
  };
  const Case cases[] = {
      {date + "\r\nline\r\n_end\r\n", true},   {date + "\r\n_end\r\n", true},
      {date + "\r\nline\r\n_end", false},      {date + "\r\nline\r\nlonger\r\n", false},
      {date + "x\r\nline\r\n_end\r\n", false}, {date.substr(1) + "\r\n\r\nline\r\n_end\r\n", false},
      {date + "\r\nline\n_end\r\n", false},    {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWholeDatabaseText(c.text), c.whole) << c.text;
}

}  // namespace
}  // namespace sentrel
