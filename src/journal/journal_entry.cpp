/*
 * Converts an undo journal entry to and from its line-based text form, and derives day numbers
 * from entry times. FormatJournalEntry writes a fixed header, then the id, time, source and state
 * lines, an optional undone-items count, one line per item and a closing end line. Each line is
 * made of tab-separated fields that AddLine escapes, and each line ends with CR LF.
 * ParseJournalEntry runs the text through Parser, which splits each line on tabs, unescapes every
 * field and checks it against the same kStates and kKinds tables, so writing and reading agree on
 * words and field counts. A parse yields either an entry or a single error that names the line it
 * stopped on.
 */
#include "journal/journal_entry.h"

#include "core/escape.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace sentrel {
namespace {

constexpr std::string_view kHeader = "Sentrel undo journal 1";
constexpr std::string_view kEnd = "end";

// Maps each state to the word on the state line; StateOfWord and JournalStateWord search it in
// opposite directions, so a pair added here is both written and read.
constexpr std::pair<JournalState, std::string_view> kStates[] = {
    {JournalState::kRunning, "running"},
    {JournalState::kOpen, "open"},
    {JournalState::kUndoing, "undoing"},
    {JournalState::kUndone, "undone"},
};

std::optional<JournalState> StateOfWord(std::string_view word) {
  for (const auto& [state, name] : kStates) {
    if (name == word) return state;
  }
  return std::nullopt;
}

// fieldCount counts only the fields after the kind's name, so an item line has fieldCount + 2
// fields in all: for a folder, "item", "folder" and the path make 1 + 2 = 3.
struct KindName {
  JournalItemKind kind;
  std::string_view name;
  size_t fieldCount;  // after the kind's name
};

constexpr KindName kKinds[] = {
    {JournalItemKind::kFile, "file", 4},           {JournalItemKind::kFolder, "folder", 1},
    {JournalItemKind::kValue, "value", 6},         {JournalItemKind::kIniLine, "ini", 3},
    {JournalItemKind::kStartType, "starttype", 2}, {JournalItemKind::kRename, "rename", 2},
};

const KindName* FindKind(std::string_view name) {
  for (const KindName& kind : kKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

// A kind missing from kKinds falls back to the first entry, so it is written with the name "file".
const KindName& KindOf(JournalItemKind kind) {
  for (const KindName& known : kKinds) {
    if (known.kind == kind) return known;
  }
  return kKinds[0];
}

// Writes each byte as two lowercase digits, high nibble first, so the bytes 0x1F 0xA0 become
// "1fa0"; FromHex reverses this and also accepts uppercase digits.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Odd-length text or any non-hex character gives nullopt rather than a partial result; empty text
// gives an empty string.
std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// Accepts only decimal digits that fill the whole text and fit in 32 bits: "12" reads, while "",
// "12x", "-1" and "4294967296" all give nullopt.
std::optional<uint32_t> ParseNumber(std::string_view text) {
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

// The fields of a line, each escaped so that no tab or line break is left in it.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    // A line always yields at least one field and n tabs give n + 1 fields, so "a\t\tb" gives "a",
    // "" and "b"; Parse relies on this when it reads line[0] without a size check.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Escapes every field, joins them with tabs and ends the line with CR LF; NextLine reads CR LF and
// bare LF endings alike.
void AddLine(std::string& text, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) text += '\t';
    text += EscapeBytes(field);
    first = false;
  }
  text += "\r\n";
}

// Accepts only the 19-character year-month-day hour:minute:second form that FormatJournalTime
// writes; the month must be 1 to 12 and the day 1 to 31, but the day is not checked against its
// month and the clock fields are not range-checked.
std::optional<LocalTime> ParseTime(std::string_view text) {
  LocalTime time;
  char tail = 0;
  if (text.size() != 19) return std::nullopt;
  const std::string copy(text);
  // Widths are maxima, so a 19-character text with shorter numbers can leave characters over; the
  // trailing %c then reads one and the count becomes 7, which is rejected like any count other
  // than 6.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &time.year, &time.month, &time.day, &time.hour,
                  &time.minute, &time.second, &tail) != 6) {
    return std::nullopt;
  }
  if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31) return std::nullopt;
  return time;
}

// Reads one text front to back with a single cursor; position_ and lineNumber_ are set only at
// construction, so each Parser serves one Parse call.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JournalParse Parse() {
    JournalEntry entry;
    std::optional<std::vector<std::string>> fields;
    // The first line must be exactly the header and nothing else; an empty text also fails here,
    // because NextLine returns false at once.
    if (!NextLine(fields) || fields->size() != 1 || (*fields)[0] != kHeader) return Fail("not an undo journal");
    bool ended = false;
    bool haveId = false, haveTime = false, haveState = false;
    // Keys may come in any order and a repeated key overwrites the earlier value, while item lines
    // append in file order, the order from whose end undoneItems counts.
    while (NextLine(fields)) {
      const std::vector<std::string>& line = *fields;
      const std::string& key = line[0];
      // Reading stops at the first end line, so nothing after it is looked at.
      if (key == kEnd && line.size() == 1) {
        ended = true;
        break;
      }
      if (key == "id" && line.size() == 2) {
        const std::optional<uint32_t> id = ParseNumber(line[1]);
        // The id must be 1 to 0x7FFFFFFF so that it fits the entry's int and is never 0, the
        // entry's default.
        if (!id || *id == 0 || *id > 0x7FFFFFFF) return Fail("the id is not a number");
        entry.id = static_cast<int>(*id);
        haveId = true;
      } else if (key == "time" && line.size() == 2) {
        const std::optional<LocalTime> time = ParseTime(line[1]);
        if (!time) return Fail("the time is not a date and time");
        entry.time = *time;
        haveTime = true;
      } else if (key == "source" && line.size() == 2) {
        entry.source = line[1];
      } else if (key == "state" && line.size() == 2 && StateOfWord(line[1])) {
        entry.state = *StateOfWord(line[1]);
        haveState = true;
      } else if (key == "undone-items" && line.size() == 2) {
        const std::optional<uint32_t> count = ParseNumber(line[1]);
        if (!count || *count > 0x7FFFFFFF) return Fail("the count of undone items is not a number");
        entry.undoneItems = static_cast<int>(*count);
      } else if (key == "item" && line.size() >= 2) {
        std::optional<JournalItem> item = ParseItem(line);
        if (!item) return Fail(itemError_);
        entry.items.push_back(std::move(*item));
      } else {
        return Fail("a line of an unknown kind");
      }
    }
    // NextLine leaves fields holding the previous line when the text runs out and resets it only
    // on a broken escape, so an empty fields here means the loop stopped on a bad field.
    if (!fields) return Fail(fieldError_);
    if (!ended) return Fail("the journal ends before its last line");
    if (!haveId || !haveTime || !haveState) return Fail("the id, the time or the state is missing");
    // An undo cannot have put back more items than the entry lists; equal means every item was
    // handled.
    if (entry.undoneItems > static_cast<int>(entry.items.size())) return Fail("more items undone than it holds");
    return {std::move(entry), {}};
  }

 private:
  // False at the end of the text; fields empty (nullopt) when a field does not unescape.
  bool NextLine(std::optional<std::vector<std::string>>& fields) {
    // After a last line with no newline, position_ reaches text_.size() + 1, because it jumps past
    // a newline that is not there; the >= test covers both cases.
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(position_, end - position_);
    // Strips one CR so that CR LF and bare LF lines read the same; a text ending in a newline
    // gives no extra empty line, because position_ then equals the size.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    position_ = end + 1;
    // Counted before the fields are checked, so an error names the line that holds the broken
    // field.
    ++lineNumber_;
    std::vector<std::string> unescaped;
    for (std::string_view field : SplitFields(line)) {
      std::optional<std::string> text = UnescapeBytes(field);
      if (!text) {
        fieldError_ = "a field with a broken escape";
        fields.reset();
        return false;
      }
      unescaped.push_back(std::move(*text));
    }
    fields = std::move(unescaped);
    return true;
  }

  std::optional<JournalItem> ParseItem(const std::vector<std::string>& line) {
    // line[1] exists because Parse calls this only for lines of at least two fields.
    const KindName* kind = FindKind(line[1]);
    if (kind == nullptr) return ItemFail("an item of an unknown kind");
    // For example, a file item needs 4 + 2 = 6 fields: item, file, path, attributes, copy and
    // reason.
    if (line.size() != kind->fieldCount + 2) return ItemFail("an item with the wrong number of fields");
    JournalItem item;
    item.kind = kind->kind;
    // field(0) is the first field after the kind's name.
    const auto field = [&line](size_t i) -> const std::string& { return line[i + 2]; };
    item.path = field(0);
    switch (item.kind) {
      case JournalItemKind::kFile: {
        const std::optional<uint32_t> attributes = ParseNumber(field(1));
        if (!attributes) return ItemFail("a file's attributes are not a number");
        item.number = *attributes;
        item.copy = field(2);
        item.reason = field(3);
        // A copy name is a bare name in the entry's folder, never a way out of it.
        if (item.copy.find_first_of("\\/:") != std::string::npos || item.copy == "." || item.copy == "..") {
          return ItemFail("a file's copy is not a bare name");
        }
        break;
      }
      case JournalItemKind::kFolder:
        break;
      case JournalItemKind::kValue: {
        // For a value, field(0) is the root, not a path, so the path set above is replaced by
        // field(1) below; the root must be 0 to 4 and the replaced flag exactly "0" or "1".
        const std::optional<uint32_t> root = ParseNumber(field(0));
        const std::optional<uint32_t> type = ParseNumber(field(3));
        const std::optional<std::string> data = FromHex(field(4));
        if (!root || *root > 4 || !type || !data || (field(5) != "0" && field(5) != "1")) {
          return ItemFail("a registry value that does not read");
        }
        item.root = static_cast<RegistryRoot>(*root);
        item.path = field(1);
        item.name = field(2);
        item.type = static_cast<RegistryValueType>(*type);
        item.data = *data;
        item.replaced = field(5) == "1";
        break;
      }
      case JournalItemKind::kIniLine:
        item.name = field(1);
        item.data = field(2);
        break;
      case JournalItemKind::kStartType: {
        const std::optional<uint32_t> type = ParseNumber(field(1));
        if (!type || *type > 4) return ItemFail("a start type that does not read");
        item.number = *type;
        break;
      }
      case JournalItemKind::kRename:
        item.name = field(1);
        break;
    }
    // Checked after the switch, so for a value it tests the key path from field(1) rather than the
    // root.
    if (item.path.empty()) return ItemFail("an item that names nothing");
    return item;
  }

  // Keeps the message for Parse to hand to Fail, since the optional result has no room for it.
  std::optional<JournalItem> ItemFail(std::string text) {
    itemError_ = std::move(text);
    return std::nullopt;
  }

  JournalParse Fail(const std::string& what) const {
    return {std::nullopt, "line " + std::to_string(lineNumber_) + ": " + what};
  }

  std::string_view text_;
  size_t position_ = 0;
  int lineNumber_ = 0;
  std::string itemError_;
  std::string fieldError_;
};

}  // namespace

// Each field is reduced modulo its width so that a non-negative value cannot spill past its
// digits; a five-digit year keeps only its last four.
std::string FormatJournalTime(const LocalTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year % 10000, time.month % 100, time.day % 100,
                time.hour % 100, time.minute % 100, time.second % 100);
  return text;
}

// Counted in the proleptic Gregorian calendar, in eras of 400 years so that leap days fall out exactly.
int64_t JournalDayNumber(const LocalTime& time) {
  // Counts months from March so that February, with its leap day, ends the shifted year; January
  // and February therefore belong to the previous year.
  const int64_t year = time.year - (time.month <= 2 ? 1 : 0);
  // Integer division truncates toward zero, so negative years are shifted down by 399 first to
  // round the era toward minus infinity.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t month = time.month;
  // Maps March to day 0 by the month-length pattern: January is shifted month 10, giving (153 * 10
  // + 2) / 5 = 306 days before it.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + time.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 is the number of days in 400 Gregorian years. For the header's epoch day: year 1969,
  // era 4, yearOfEra 369, dayOfYear 306, dayOfEra 134685 + 92 - 3 + 306 = 135080, and 4 * 146097 +
  // 135080 = 719468, minus 719468 gives 0.
  return era * 146097 + dayOfEra - 719468;
}

std::string FormatJournalEntry(const JournalEntry& entry) {
  std::string text;
  AddLine(text, {kHeader});
  AddLine(text, {"id", std::to_string(entry.id)});
  AddLine(text, {"time", FormatJournalTime(entry.time)});
  AddLine(text, {"source", entry.source});
  AddLine(text, {"state", JournalStateWord(entry.state)});
  // Written only once an undo began, so that a finished entry reads as it always did.
  if (entry.undoneItems > 0) AddLine(text, {"undone-items", std::to_string(entry.undoneItems)});
  for (const JournalItem& item : entry.items) {
    // Uses the same kKinds name that ParseItem looks up, so written and read kinds stay in step.
    const std::string_view kind = KindOf(item.kind).name;
    switch (item.kind) {
      case JournalItemKind::kFile:
        AddLine(text, {"item", kind, item.path, std::to_string(item.number), item.copy, item.reason});
        break;
      case JournalItemKind::kFolder:
        AddLine(text, {"item", kind, item.path});
        break;
      case JournalItemKind::kValue:
        // The root and type are written as numbers and the data as hex, so any bytes of a value
        // survive as text; the order matches ParseItem's field(0) to field(5).
        AddLine(text, {"item", kind, std::to_string(static_cast<int>(item.root)), item.path, item.name,
                       std::to_string(static_cast<uint32_t>(item.type)), Hex(item.data), item.replaced ? "1" : "0"});
        break;
      case JournalItemKind::kIniLine:
        AddLine(text, {"item", kind, item.path, item.name, item.data});
        break;
      case JournalItemKind::kStartType:
        AddLine(text, {"item", kind, item.path, std::to_string(item.number)});
        break;
      case JournalItemKind::kRename:
        AddLine(text, {"item", kind, item.path, item.name});
        break;
    }
  }
  AddLine(text, {kEnd});
  return text;
}

JournalParse ParseJournalEntry(std::string_view text) { return Parser(text).Parse(); }

std::string_view JournalStateWord(JournalState state) {
  for (const auto& [known, name] : kStates) {
    if (known == state) return name;
  }
  // A state missing from kStates is written as "open".
  return "open";
}

// Says "item" for exactly one item and "items" otherwise, including for none.
std::string DescribeJournalEntry(const JournalEntry& entry) {
  const size_t count = entry.items.size();
  return "fix " + std::to_string(entry.id) + " of " + FormatJournalTime(entry.time) + " by " + entry.source + ", " +
         std::to_string(count) + (count == 1 ? " item" : " items");
}

}  // namespace sentrel
