// What an update list means for this installation, decided without touching anything: the
// window's check, the console's update and its --check all act on the same plan, and the
// update tells its front end what came of it as an outcome value rather than as texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

// What the first line of a usable update list says.
inline constexpr std::string_view kUpdateListProduct = "Sentrel Pro";

// A chain of more partial updates than this takes the whole database instead: each piece
// is a request and a merge, and a list could name billions of them.
inline constexpr int64_t kMaxPartialChain = 100;

// The six lines of an update list as it was read; a missing line is empty.
struct UpdateList {
  std::string product;
  std::string databaseDate;
  std::string programVersion;
  std::string ignored;
  std::string uploadOffer;
  std::string lowestPartial;
};

// The lines of a list's text, split at LF with a CR before it dropped.
UpdateList ParseUpdateList(std::string_view text);

// The partial update number of a date line: what follows its first ", Upd ", read as a
// number once every ", Upd ", blank and full stop is taken out; 0 when there is none.
int PartialUpdateNumber(std::string_view dateLine);

// The calendar date a database date line carries ("13.12.2026", "2026-12-13" or "2026-12",
// the first found) as yyyymmdd (a missing day reads as 0); nothing when it carries none.
std::optional<int64_t> DatabaseLineDate(std::string_view dateLine);

// A program version text ("Sentrel Pro v7 - SE (Build date: 20.10.2011)") as a value that
// orders releases: its "v" number, then its build date; nothing when it names no "v" number.
std::optional<int64_t> ProgramVersionOrder(std::string_view version);

// Whether the database the server names is later than the local one: its ", Upd " number
// is greater (when the local one has a number), and its date, when both lines carry one,
// is not earlier. The date lines being equal is not later.
bool DatabaseIsNewer(std::string_view serverDate, std::string_view localDate);

enum class DatabaseStep {
  kNone,           // the list names the database already here
  kPartialChain,   // fetch the pieces from..to and merge them
  kWholeDatabase,  // fetch the whole database
  kRefusedOlder,   // the list names a database that is not later than this one
};

struct UpdatePlan {
  // Line 1 names the product; nothing else of the plan counts otherwise.
  bool usable = false;
  bool uploadOffer = false;
  // Line 3 names a greater program version.
  bool newerProgram = false;
  // Line 3 differs but does not name a greater version: not offered.
  bool programRefused = false;
  DatabaseStep database = DatabaseStep::kNone;
  int64_t from = 0;  // the first and last piece of a partial chain
  int64_t to = 0;
  // Why a program or database the list names is not taken.
  std::string refusal;
};

UpdatePlan PlanUpdate(const UpdateList& list, std::string_view localDate, std::string_view programVersion);

// What one update check came to, for the front ends to render.
enum class UpdateOutcomeKind {
  kNone,          // no check has ended yet
  kCurrent,       // nothing newer is named
  kUpdated,       // the database was replaced or brought forward
  kAvailable,     // a newer database is named and was not taken (the person said No)
  kNewerProgram,  // a newer program is named (its upgrade started, or was declined)
  kRefused,       // the list or a download was not taken; why says what
  kFailed,        // the list or a download could not be fetched or stored; why says what
};

struct UpdateOutcome {
  UpdateOutcomeKind kind = UpdateOutcomeKind::kNone;
  std::string why;
};

}  // namespace sentrel
