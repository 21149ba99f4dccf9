/*
 * Runs the autostart command: --disable, --enable and --disabled go to their own handlers, and
 * anything else lists every autostart row as tab-separated text, CSV or JSON. Cells flattens each
 * row into twelve strings in the order of kColumns, so the text and CSV writers walk both arrays
 * by index and the JSON writer pairs each value with its column name. Disable and Enable leave the
 * switching to DisableAutostartEntry and EnableAutostartEntry, and SwitchText turns a result other
 * than kDone into a message.
 */
#include "app/autostart_command.h"

#include "core/exit_codes.h"
#include "core/json_text.h"
#include "core/text.h"
#include "engine/autostart_listing.h"
#include "engine/autostart_switch.h"
#include "platform/file_signature.h"

#include <array>
#include <vector>

namespace sentrel {
namespace {

enum class Format { kText, kJson, kCsv };

// The columns, in their order: the README describes each.
constexpr std::array<const char*, 12> kColumns = {"category", "location",    "name",      "launch",
                                                  "image",    "exists",      "md5",       "sha256",
                                                  "company",  "description", "signature", "signer"};

// Must yield exactly kColumns.size() values in kColumns' order, because the JSON writer looks up
// cells by column position.
std::vector<std::string> Cells(const AutostartRow& row) {
  const AutostartFileFacts& file = row.file;
  std::string signature, signer;
  // Without a signature check result, signature and signer stay empty strings, and the JSON form
  // writes null for them instead.
  if (file.signature) {
    signature = std::string(SignatureStateName(file.signature->state));
    signer = file.signature->signer;
  }
  return {row.entry.category,         row.entry.location, row.entry.name, row.entry.launch, row.entry.image,
          file.exists ? "yes" : "no", file.md5,           file.sha256,    file.company,     file.description,
          std::move(signature),       std::move(signer)};
}

// A field in quotes when it holds a separator, a quote or a line end, its quotes doubled.
std::string CsvField(std::string_view text) {
  // Converted to UTF-8 before the quoting test, so the test sees the bytes that are written; e.g.
  // a"b,c holds a quote and a comma and comes out as "a""b,c".
  const std::string utf8 = Utf8From1252(text);
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// In the text form a tab or line end inside a value would break its row, so they show as blanks.
std::string TextField(std::string_view text) {
  std::string field(text);
  for (char& c : field) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

// kFailed leaves the switch and takes the last return, as would any value the switch does not
// name.
std::string_view SwitchText(AutostartSwitch result) {
  switch (result) {
    case AutostartSwitch::kDone:
      return "done";
    case AutostartSwitch::kNotSupported:
      return "this kind of entry is not switched here";
    case AutostartSwitch::kGone:
      return "it is no longer there";
    case AutostartSwitch::kTaken:
      return "something else stands where it was";
    case AutostartSwitch::kFailed:
      break;
  }
  return "the registry or the disk refused (run from an elevated console)";
}

// --disable LOCATION NAME [LAUNCH]: the one entry at that place of that name (and launch
// string, for a list value of several programs).
int Disable(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // args no longer holds --disable: only LOCATION NAME or LOCATION NAME LAUNCH are accepted; any
  // other count is a usage error.
  if (args.size() < 2 || args.size() > 3) return exit_code::kUsage;
  std::vector<AutostartEntry> matches;
  for (AutostartEntry& entry : GatherAutostartEntries(platform)) {
    // Location and name compare without regard to case, the launch string exactly as listed.
    if (EqualsNoCase(entry.location, args[0]) && EqualsNoCase(entry.name, args[1]) &&
        (args.size() < 3 || entry.launch == args[2]))
      matches.push_back(std::move(entry));
  }
  // Zero matches and several matches are both refused, so at most one entry is ever disabled; the
  // count tells the user whether to add LAUNCH.
  if (matches.size() != 1) {
    err << "sentrel-cli: " << matches.size() << " entries match; name the location, the name and, for a list, "
        << "the launch string as the listing shows them\n";
    return exit_code::kReportedError;
  }
  int id = 0;
  // id receives the number the entry was set aside under, which is what --enable takes back.
  const AutostartSwitch result = DisableAutostartEntry(platform, matches[0], &id);
  if (result != AutostartSwitch::kDone) {
    err << "sentrel-cli: not disabled: " << SwitchText(result) << '\n';
    return exit_code::kReportedError;
  }
  out << "Disabled as " << id << ": " << matches[0].name << " = " << matches[0].launch << '\n';
  return exit_code::kOk;
}

int Enable(Platform& platform, const std::string& idText, std::ostream& out, std::ostream& err) {
  int id = 0;
  for (char c : idText) {
    // Any non-digit is a usage error; the test before each step stops once id exceeds 100000000,
    // so id * 10 + 9 stays below 2^31; e.g. "123" gives 1, 12, 123.
    if (c < '0' || c > '9' || id > 100000000) return exit_code::kUsage;
    id = id * 10 + (c - '0');
  }
  // An empty string passes the loop with id 0, so it is refused here.
  if (idText.empty()) return exit_code::kUsage;
  const AutostartSwitch result = EnableAutostartEntry(platform, id);
  if (result != AutostartSwitch::kDone) {
    err << "sentrel-cli: " << id << " not enabled: " << SwitchText(result) << '\n';
    return exit_code::kReportedError;
  }
  out << "Enabled " << id << '\n';
  return exit_code::kOk;
}

}  // namespace

int AutostartListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // --disable takes all remaining arguments whatever their count; --enable and --disabled only in
  // their exact forms, otherwise they reach the option loop below and end as usage errors.
  if (!args.empty() && args[0] == "--disable") return Disable(platform, args.subspan(1), out, err);
  if (args.size() == 2 && args[0] == "--enable") return Enable(platform, args[1], out, err);
  if (args.size() == 1 && args[0] == "--disabled") {
    for (const DisabledAutostartEntry& disabled : ListDisabledAutostart(platform)) {
      out << disabled.id << '\t' << TextField(disabled.entry.category) << '\t' << TextField(disabled.entry.location)
          << '\t' << TextField(disabled.entry.name) << '\t' << TextField(disabled.entry.launch) << '\n';
    }
    return exit_code::kOk;
  }
  Format format = Format::kText;
  bool formatGiven = false;
  AutostartOptions options;
  for (const std::string& arg : args) {
    // Only the first of --json or --csv sets the format; a second one fails the formatGiven test
    // and falls to the usage error, like any unknown argument.
    if ((arg == "--json" || arg == "--csv") && !formatGiven) {
      format = arg == "--json" ? Format::kJson : Format::kCsv;
      formatGiven = true;
    } else if (arg == "--verify") {
      options.verify = true;
    } else if (arg == "--hide-microsoft") {
      options.hideMicrosoft = true;
    } else {
      return exit_code::kUsage;
    }
  }
  const std::vector<AutostartRow> rows = ListAutostart(platform, options);

  if (format == Format::kJson) {
    out << "{\"autostart\": [";
    bool first = true;
    for (const AutostartRow& row : rows) {
      // A comma goes before every object but the first, so the array has no trailing comma.
      out << (first ? "\n  {" : ",\n  {");
      first = false;
      const std::vector<std::string> cells = Cells(row);
      for (size_t i = 0; i < kColumns.size(); ++i) {
        if (i > 0) out << ", ";
        out << '"' << kColumns[i] << "\": ";
        // exists is written as a JSON boolean rather than the "yes" or "no" text Cells gives it.
        if (kColumns[i] == std::string_view("exists")) {
          out << (row.file.exists ? "true" : "false");
        } else if (!row.file.signature && (i + 2 >= kColumns.size())) {
          out << "null";  // not checked: neither signed nor unsigned
        } else {
          out << JsonString(cells[i]);
        }
      }
      out << ", \"wow32\": " << (row.entry.wow32 ? "true" : "false") << '}';
    }
    out << "\n]}\n";
    return exit_code::kOk;
  }
  // Text and CSV share one loop: a header of column names, then a line per row; CSV quotes fields
  // and ends lines with CR LF, text blanks tabs and line breaks and ends with LF.
  const char separator = format == Format::kCsv ? ',' : '\t';
  const char* lineEnd = format == Format::kCsv ? "\r\n" : "\n";
  for (size_t i = 0; i < kColumns.size(); ++i) out << (i > 0 ? std::string(1, separator) : "") << kColumns[i];
  out << lineEnd;
  for (const AutostartRow& row : rows) {
    const std::vector<std::string> cells = Cells(row);
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out << separator;
      out << (format == Format::kCsv ? CsvField(cells[i]) : TextField(cells[i]));
    }
    out << lineEnd;
  }
  return exit_code::kOk;
}

}  // namespace sentrel
