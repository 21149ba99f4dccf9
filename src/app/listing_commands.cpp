/*
 * Writes the processes, startup and services listings. Each accepts either no argument, for
 * tab-separated text, or just --json; anything else is a usage error. JSON is written by hand.
 * OpenArray starts a named array, the free Separate puts each element on its own indented line
 * with commas between, and a temporary JsonObject writes one object, opening the brace in its
 * constructor and closing it in its destructor. Startup values are first copied into
 * RegistryStartupValue so the text and JSON branches read the same fields. Only the services
 * listing can fail, when ListServiceRows returns false.
 */
#include "app/listing_commands.h"

#include "app/elevation_hint.h"
#include "core/json_text.h"
#include "core/tool_dispatch.h"
#include "engine/running_programs.h"
#include "sysinfo/machine_inventory.h"
#include "sysinfo/registry_roots.h"
#include "sysinfo/service_control.h"
#include "sysinfo/startup_base.h"
#include "sysinfo/startup_programs.h"

#include <optional>
#include <vector>

namespace sentrel {

namespace {

// Nothing for arguments the listings do not take; otherwise whether JSON was asked for.
std::optional<bool> JsonAsked(std::span<const std::string> args) {
  // No arguments give false and exactly {"--json"} gives true; {"--json", "--json"} or any other
  // word gives nullopt, which callers turn into kUsage.
  if (args.empty()) return false;
  if (args.size() == 1 && args[0] == "--json") return true;
  return std::nullopt;
}

// Writes the members of one JSON object: ", " between them.
class JsonObject {
 public:
  // Meant as a temporary: the chained calls write the members, and the closing brace is written
  // when the full expression ends.
  explicit JsonObject(std::ostream& out) : out_(out) { out_ << '{'; }
  ~JsonObject() { out_ << '}'; }
  JsonObject& Text(const char* name, std::string_view value) {
    Separate(name);
    // Values go through JsonString, but member names are written raw, so each name must be a
    // literal that needs no escaping.
    out_ << JsonString(value);
    return *this;
  }
  JsonObject& Number(const char* name, uint64_t value) {
    Separate(name);
    // Numbers are written unquoted.
    out_ << value;
    return *this;
  }
  JsonObject& Boolean(const char* name, bool value) {
    Separate(name);
    out_ << (value ? "true" : "false");
    return *this;
  }

 private:
  // first_ puts ", " only between members: the first call writes just the quoted name and colon,
  // each later call a comma before it.
  void Separate(const char* name) {
    if (!first_) out_ << ", ";
    first_ = false;
    out_ << '"' << name << "\": ";
  }
  std::ostream& out_;
  bool first_ = true;
};

void OpenArray(std::ostream& out, const char* name) { out << '"' << name << "\": ["; }
// Each array element starts on a new line indented two spaces; from the second on, a comma ends
// the previous element first. Callers reset first to true before each array.
void Separate(std::ostream& out, bool& first) {
  out << (first ? "\n  " : ",\n  ");
  first = false;
}

struct RegistryStartupValue {
  std::string root;
  std::string key;
  std::string name;
  std::string data;
};

}  // namespace

int ProcessesListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream&) {
  std::optional<bool> json = JsonAsked(args);
  if (!json) return exit_code::kUsage;
  const std::vector<RunningProgram> processes = ListRunningPrograms(platform, ProgramSelection::kEveryProcess);
  if (!*json) {
    for (const RunningProgram& process : processes) out << process.id << '\t' << process.path << '\n';
    return exit_code::kOk;
  }
  out << '{';
  OpenArray(out, "processes");
  bool first = true;
  for (const RunningProgram& process : processes) {
    Separate(out, first);
    JsonObject(out).Number("id", process.id).Text("path", process.path);
  }
  // The array closes on its own line, then the outer object; an empty list yields the opening
  // bracket with the closing one on the next line.
  out << "\n]}\n";
  return exit_code::kOk;
}

int StartupListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream&) {
  std::optional<bool> json = JsonAsked(args);
  if (!json) return exit_code::kUsage;
  std::vector<RegistryStartupValue> values;
  // When GatherStartupValues returns nothing, the registry part is just empty, not an error;
  // fields are moved because each source value is not read again.
  for (InventoryStartupValue& value : GatherStartupValues(platform).value_or(std::vector<InventoryStartupValue>())) {
    // RegistryRootName gives the root's printed name, so a text line reads root\key\name, a tab,
    // then the data.
    values.push_back({std::string(RegistryRootName(value.rootNumber)), std::move(value.keyPath), std::move(value.name),
                      std::move(value.data)});
  }
  const std::vector<StartupProgram> folderItems = GatherStartupFolderItems(platform);

  if (!*json) {
    out << "Registry:\n";
    for (const auto& value : values)
      out << value.root << '\\' << value.key << '\\' << value.name << '\t' << value.data << '\n';
    out << "Startup folders:\n";
    for (const auto& item : folderItems) out << item.code << '\t' << item.programFile << '\t' << item.command << '\n';
    return exit_code::kOk;
  }
  out << '{';
  OpenArray(out, "registry");
  bool first = true;
  for (const auto& value : values) {
    Separate(out, first);
    JsonObject(out).Text("root", value.root).Text("key", value.key).Text("name", value.name).Text("data", value.data);
  }
  // Ends the registry array and continues the same object with a second key, folders.
  out << "\n], ";
  OpenArray(out, "folders");
  first = true;
  for (const auto& item : folderItems) {
    Separate(out, first);
    JsonObject(out).Text("location", item.code).Text("file", item.programFile).Text("command", item.command);
  }
  out << "\n]}\n";
  return exit_code::kOk;
}

int ServicesListing(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<bool> json = JsonAsked(args);
  if (!json) return exit_code::kUsage;
  std::vector<ServiceRow> rows;
  // Every row is gathered before anything is printed, so a refused list writes nothing to out.
  if (!ListServiceRows(platform, nullptr, [&rows](ServiceRow row) { rows.push_back(std::move(row)); })) {
    err << "sentrel-cli: the services cannot be listed (the service manager refused the list)\n";
    HintElevation(platform, err);
    return exit_code::kReportedError;
  }
  // An index past the row's columns gives an empty view, so a short row prints empty fields
  // instead of reading past the vector.
  auto column = [](const ServiceRow& row, int index) -> std::string_view {
    return index < static_cast<int>(row.subItems.size()) ? std::string_view(row.subItems[index]) : std::string_view();
  };
  // A row without all its columns holds what went wrong in place of the path.
  auto complete = [](const ServiceRow& row) { return row.subItems.size() > kServiceKeyNameColumn; };

  // Text mode prints every row the same way, incomplete ones included.
  if (!*json) {
    for (const ServiceRow& row : rows) {
      out << row.caption << '\t' << column(row, kServiceStateColumn) << '\t' << column(row, kServiceStartTypeColumn)
          << '\t' << column(row, kServiceKeyNameColumn) << '\t' << column(row, kServicePathColumn) << '\n';
    }
    return exit_code::kOk;
  }
  out << '{';
  OpenArray(out, "services");
  bool first = true;
  for (const ServiceRow& row : rows) {
    Separate(out, first);
    // Incomplete rows get only name and error members, so a script can tell them by the missing
    // keyName.
    if (!complete(row)) {
      JsonObject(out).Text("name", row.caption).Text("error", column(row, kServicePathColumn));
      continue;
    }
    // nonMicrosoft is true only when the row's image equals kNonMicrosoftServiceImage.
    JsonObject(out)
        .Text("name", row.caption)
        .Text("keyName", column(row, kServiceKeyNameColumn))
        .Text("state", column(row, kServiceStateColumn))
        .Text("startType", column(row, kServiceStartTypeColumn))
        .Text("path", column(row, kServicePathColumn))
        .Boolean("nonMicrosoft", row.image == kNonMicrosoftServiceImage);
  }
  out << "\n]}\n";
  return exit_code::kOk;
}

}  // namespace sentrel
