#include "app/autostart_command.h"

#include "core/exit_codes.h"
#include "core/json_text.h"
#include "engine/autostart_listing.h"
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

std::vector<std::string> Cells(const AutostartRow& row) {
  const AutostartFileFacts& file = row.file;
  std::string signature, signer;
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

}  // namespace

int AutostartListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  Format format = Format::kText;
  bool formatGiven = false;
  AutostartOptions options;
  for (const std::string& arg : args) {
    if ((arg == "--json" || arg == "--csv") && !formatGiven) {
      format = arg == "--json" ? Format::kJson : Format::kCsv;
      formatGiven = true;
    } else if (arg == "--verify") {
      options.verify = true;
    } else if (arg == "--hide-microsoft") {
      options.hideMicrosoft = true;
    } else {
      err << "sentrel-cli: autostart takes --json or --csv, --hide-microsoft and --verify, not " << arg << '\n';
      return exit_code::kUsage;
    }
  }
  const std::vector<AutostartRow> rows = ListAutostart(platform, options);

  if (format == Format::kJson) {
    out << "{\"autostart\": [";
    bool first = true;
    for (const AutostartRow& row : rows) {
      out << (first ? "\n  {" : ",\n  {");
      first = false;
      const std::vector<std::string> cells = Cells(row);
      for (size_t i = 0; i < kColumns.size(); ++i) {
        if (i > 0) out << ", ";
        out << '"' << kColumns[i] << "\": ";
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
