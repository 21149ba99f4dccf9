/*
 * Turns the update list text into its lines and decides, from them, the local database date line
 * and the running program version, what an update should do. ParseUpdateList splits the text.
 * PlanUpdate refuses a list whose product line does not match. It then judges the program through
 * ProgramVersionOrder and the database through DatabaseIsNewer, which weighs the ", Upd " numbers
 * and the dates that PartialUpdateNumber and DatabaseLineDate read. A newer database comes as a
 * chain of partial pieces when the numbers allow it, and as the whole database otherwise.
 */
#include "update/update_plan.h"

#include <charconv>

namespace sentrel {
namespace {

// A decimal number made of digits alone; nothing for anything else or a number too big.
std::optional<int> ReadNumber(std::string_view text) {
  int number = 0;
  // A sign is no digit: "-4" names neither piece 4 nor a piece before the first.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // from_chars reports a number too big for int as an error, and the end check refuses trailing
  // text, so "12a" gives nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

void EraseAll(std::string& text, std::string_view what) {
  // The search resumes at the same index, because the erase moved the following characters down
  // onto it.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of `count` digits at `at`, or nothing when they are not all digits.
std::optional<int> DigitsAt(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A digit run starting at `at` that is not part of a longer one before it.
bool RunStartsAt(std::string_view text, size_t at) { return at == 0 || !IsDigit(text[at - 1]); }

}  // namespace

UpdateList ParseUpdateList(std::string_view text) {
  // Lines the text lacks stay empty, and lines after the sixth are ignored.
  std::string lines[6];
  size_t start = 0;
  for (std::string& line : lines) {
    if (start >= text.size()) break;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    line = std::string(text.substr(start, end - start));
    // Dropping a CR makes CR LF and LF files read the same.
    if (line.ends_with('\r')) line.pop_back();
    start = end + 1;
  }
  return UpdateList{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5]};
}

// Everything from the marker on, with spaces and dots removed, must be a bare number: ", Upd 1 2."
// becomes "12" and gives 12. Any other leftover text, or no marker, gives 0.
int PartialUpdateNumber(std::string_view dateLine) {
  constexpr std::string_view kMarker = ", Upd ";
  const size_t at = dateLine.find(kMarker);
  if (at == std::string_view::npos) return 0;
  std::string rest(dateLine.substr(at));
  EraseAll(rest, kMarker);
  EraseAll(rest, " ");
  EraseAll(rest, ".");
  return ReadNumber(rest).value_or(0);
}

// The first date found becomes year*10000+month*100+day, so the numbers order as the dates do. The
// parts are not checked as a calendar: "12.34.5678" gives 56783412, and yyyy-mm gives day 0.
std::optional<int64_t> DatabaseLineDate(std::string_view line) {
  for (size_t at = 0; at < line.size(); ++at) {
    // Starting only at the head of a digit run keeps "123.45.6789" from being read from its "23".
    if (!IsDigit(line[at]) || !RunStartsAt(line, at)) continue;
    // dd.mm.yyyy
    const auto day = DigitsAt(line, at, 2);
    if (day && at + 10 <= line.size() && line[at + 2] == '.' && line[at + 5] == '.') {
      const auto month = DigitsAt(line, at + 3, 2);
      const auto year = DigitsAt(line, at + 6, 4);
      if (month && year) return int64_t{*year} * 10000 + *month * 100 + *day;
    }
    // yyyy-mm-dd or yyyy-mm
    const auto year = DigitsAt(line, at, 4);
    if (year && at + 7 <= line.size() && line[at + 4] == '-') {
      const auto month = DigitsAt(line, at + 5, 2);
      if (!month) continue;
      int dayOfMonth = 0;
      if (at + 10 <= line.size() && line[at + 7] == '-') dayOfMonth = DigitsAt(line, at + 8, 2).value_or(0);
      return int64_t{*year} * 10000 + *month * 100 + dayOfMonth;
    }
  }
  return std::nullopt;
}

// The first " v" followed by a digit starts the major number. The build date number has at most
// eight digits, so multiplying the major by 100000000 lets the major decide first. For example, "
// v3" with no build date gives 300000000.
std::optional<int64_t> ProgramVersionOrder(std::string_view version) {
  size_t at = version.find(" v");
  while (at != std::string_view::npos && (at + 2 >= version.size() || !IsDigit(version[at + 2])))
    at = version.find(" v", at + 1);
  if (at == std::string_view::npos) return std::nullopt;
  int64_t major = 0;
  size_t end = at + 2;
  // The cap stops the loop once the major reaches a million, so a long run of digits cannot
  // overflow.
  for (; end < version.size() && IsDigit(version[end]) && major < 1000000; ++end)
    major = major * 10 + (version[end] - '0');
  int64_t built = 0;
  constexpr std::string_view kBuildDate = "Build date: ";
  const size_t dateAt = version.find(kBuildDate);
  if (dateAt != std::string_view::npos)
    built = DatabaseLineDate(version.substr(dateAt + kBuildDate.size())).value_or(0);
  return major * 100000000 + built;
}

bool DatabaseIsNewer(std::string_view serverDate, std::string_view localDate) {
  if (serverDate == localDate) return false;
  const int serverNumber = PartialUpdateNumber(serverDate);
  const int localNumber = PartialUpdateNumber(localDate);
  // A numbered database is only ever followed by a higher number.
  if (localNumber != 0 && serverNumber <= localNumber) return false;
  const auto serverDay = DatabaseLineDate(serverDate);
  const auto localDay = DatabaseLineDate(localDate);
  if (serverDay && localDay) {
    if (*serverDay < *localDay) return false;
    // Without numbers only the date can say which one is later.
    if (localNumber == 0 && serverNumber == 0 && *serverDay == *localDay) return false;
  }
  return true;
}

UpdatePlan PlanUpdate(const UpdateList& list, std::string_view localDate, std::string_view programVersion) {
  UpdatePlan plan;
  if (list.product != kUpdateListProduct) {
    plan.refusal = "the update list does not name the product";
    return plan;
  }
  plan.usable = true;
  plan.uploadOffer = list.uploadOffer == "1";
  if (list.programVersion != programVersion) {
    const auto offered = ProgramVersionOrder(list.programVersion);
    const auto running = ProgramVersionOrder(programVersion);
    if (offered && running && *offered > *running) {
      plan.newerProgram = true;
    } else {
      plan.programRefused = true;
      plan.refusal = "the update list names the program \"" + list.programVersion + "\", which is not later than \"" +
                     std::string(programVersion) + "\"";
    }
  }
  // An identical database line leaves the database step at its default.
  if (list.databaseDate == localDate) return plan;
  if (!DatabaseIsNewer(list.databaseDate, localDate)) {
    plan.database = DatabaseStep::kRefusedOlder;
    // A program refusal, when there is one, stays the reported reason.
    if (plan.refusal.empty()) {
      plan.refusal = "the update list names the database \"" + list.databaseDate + "\", which is not later than \"" +
                     std::string(localDate) + "\"";
    }
    return plan;
  }
  plan.database = DatabaseStep::kWholeDatabase;
  if (list.lowestPartial.empty()) return plan;
  const int64_t local = PartialUpdateNumber(localDate);
  const int64_t server = PartialUpdateNumber(list.databaseDate);
  const int64_t lowest = ReadNumber(list.lowestPartial).value_or(0);
  // For example, local piece 5, server 9 and lowest 3 give the chain 6 to 9, provided the gap of 4
  // is within kMaxPartialChain. Any other case keeps the whole download.
  if (local != 0 && server > local && lowest != 0 && lowest <= local && server - local <= kMaxPartialChain) {
    plan.database = DatabaseStep::kPartialChain;
    plan.from = local + 1;
    plan.to = server;
  }
  return plan;
}

}  // namespace sentrel
