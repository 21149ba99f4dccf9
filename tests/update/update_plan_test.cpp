/*
 * Tests the decision that turns a parsed update list, the local database date line and the running
 * program's version into an update plan, and the date-line comparison it uses, all as tables with
 * no machine or network.
 */
#include "update/update_plan.h"

#include "core/version.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

// Local database number 40, padded with spaces to the 33-character date line.
constexpr const char* kLocal = "Signatures 13.12.2026, Upd 40    ";

// A usable list for the product with upload offer "1"; by default it names the running program and
// a lowest partial of 30, below the local 40.
UpdateList List(std::string date, std::string version = std::string(kProgramVersionString), std::string lowest = "30") {
  return UpdateList{"Sentrel Pro", std::move(date), std::move(version), "", "1", std::move(lowest)};
}

// A chain runs from the local number plus one to the server's: 41 to 43, and 41 to 140 at the cap,
// while 141 or a lowest partial above 40 falls back to the whole database. A server number lower,
// equal with other text, or missing, or a server date earlier than the local one, is refused as
// older. A program is newer by a greater major version or, at the same one, a later build date.
TEST(PlanUpdate, OneDecisionFromTheListTheDatabaseAndTheVersion) {
  struct Case {
    const char* name;
    UpdateList list;
    bool usable;
    bool newerProgram;
    DatabaseStep database;
    int64_t from, to;
  };
  const Case cases[] = {
      {"nothing newer", List(kLocal), true, false, DatabaseStep::kNone, 0, 0},
      {"wrong product", UpdateList{"Sentrel", kLocal, "", "", "", ""}, false, false, DatabaseStep::kNone, 0, 0},
      {"partial chain", List("Signatures 15.12.2026, Upd 43"), true, false, DatabaseStep::kPartialChain, 41, 43},
      {"lowest above local", List("Signatures 15.12.2026, Upd 43", std::string(kProgramVersionString), "41"), true,
       false, DatabaseStep::kWholeDatabase, 0, 0},
      {"empty line 6", List("Signatures 15.12.2026, Upd 43", std::string(kProgramVersionString), ""), true, false,
       DatabaseStep::kWholeDatabase, 0, 0},
      {"chain at the cap", List("Signatures 15.12.2026, Upd 140"), true, false, DatabaseStep::kPartialChain, 41, 140},
      {"chain past the cap", List("Signatures 15.12.2026, Upd 141"), true, false, DatabaseStep::kWholeDatabase, 0, 0},
      {"a billion pieces", List("Signatures 15.12.2026, Upd 2000000000"), true, false, DatabaseStep::kWholeDatabase, 0,
       0},
      {"older number", List("Signatures 15.12.2026, Upd 39"), true, false, DatabaseStep::kRefusedOlder, 0, 0},
      {"same number, other text", List("Signatures 14.12.2026, Upd 40"), true, false, DatabaseStep::kRefusedOlder, 0,
       0},
      {"older date, higher number", List("Signatures 12.12.2026, Upd 41"), true, false, DatabaseStep::kRefusedOlder, 0,
       0},
      {"unnumbered server", List("Signatures 15.12.2026"), true, false, DatabaseStep::kRefusedOlder, 0, 0},
      {"greater program", List(kLocal, "Sentrel Pro v8 - SE (Build date: 01.01.2025)"), true, true, DatabaseStep::kNone,
       0, 0},
      {"later build", List(kLocal, "Sentrel Pro v7 - SE (Build date: 21.10.2011)"), true, true, DatabaseStep::kNone, 0,
       0},
      {"older program", List(kLocal, "Sentrel Pro v6 - SE (Build date: 01.01.2030)"), true, false, DatabaseStep::kNone,
       0, 0},
      {"earlier build", List(kLocal, "Sentrel Pro v7 - SE (Build date: 19.10.2011)"), true, false, DatabaseStep::kNone,
       0, 0},
      {"version without a number", List(kLocal, "Sentrel Pro vNext"), true, false, DatabaseStep::kNone, 0, 0},
      {"program and database", List("Signatures 15.12.2026, Upd 41", "Sentrel Pro v8"), true, true,
       DatabaseStep::kPartialChain, 41, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UpdatePlan plan = PlanUpdate(c.list, kLocal, kProgramVersionString);
    EXPECT_EQ(plan.usable, c.usable);
    EXPECT_EQ(plan.newerProgram, c.newerProgram);
    // A differing version that is not newer counts as refused.
    EXPECT_EQ(plan.programRefused, c.usable && c.list.programVersion != kProgramVersionString && !c.newerProgram);
    EXPECT_EQ(plan.database, c.database);
    EXPECT_EQ(plan.from, c.from);
    EXPECT_EQ(plan.to, c.to);
    // Whatever is not taken says why.
    const bool refused = !c.usable || plan.programRefused || plan.database == DatabaseStep::kRefusedOlder;
    EXPECT_EQ(!plan.refusal.empty(), refused) << plan.refusal;
  }
}

// With both numbered the server must be ahead: Upd 2 dated July over Upd 1 dated June is newer,
// the reverse is not, and identical text is never newer.
TEST(DatabaseIsNewer, NumbersAndDatesOnlyGoForward) {
  struct Case {
    const char* server;
    const char* local;
    bool newer;
  };
  const Case cases[] = {
      {"Sample database 2024-07-01, Upd 2", "Sample database 2024-06-01, Upd 1", true},
      {"Sample database 2024-06-01, Upd 1", "Sample database 2024-07-01, Upd 2", false},
      {"Published database 2026-12, Upd 8", "Published database 2026-12, Upd 7", true},
      // A local database without a number takes any later one, or one whose date says nothing.
      {"Signatures 14.12.2026, Upd 3", "Signatures 13.12.2026", true},
      {"Signatures 12.12.2026, Upd 3", "Signatures 13.12.2026", false},
      {"Signatures 14.12.2026", "Signatures 13.12.2026", true},
      {"Signatures 13.12.2026 ", "Signatures 13.12.2026", false},
      {"anything else", "Signatures 13.12.2026", true},
      {"same", "same", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DatabaseIsNewer(c.server, c.local), c.newer) << c.server << " / " << c.local;
}

// Lines may end in CR LF or a bare LF, and lines the text does not reach stay empty.
TEST(ParseUpdateList, MissingLinesAreEmpty) {
  const UpdateList list = ParseUpdateList("Sentrel Pro\r\ndate\nversion");
  EXPECT_EQ(list.product, "Sentrel Pro");
  EXPECT_EQ(list.databaseDate, "date");
  EXPECT_EQ(list.programVersion, "version");
  EXPECT_EQ(list.uploadOffer, "");
  EXPECT_EQ(list.lowestPartial, "");
}

}  // namespace
}  // namespace sentrel
