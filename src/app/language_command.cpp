/*
 * Runs the console language command. With no argument it prints the saved choice. With --list it
 * prints the Languages folder's files and stars the saved one. With a name it checks that file and
 * saves it under the current user's registry key. Show and List both fall back to kDefaultLanguage
 * when nothing, or an empty string, is saved. Choose resolves, reads and checks the file before
 * Save, which is the only step that writes; Default skips every file check.
 */
#include "app/language_command.h"

#include "core/exit_codes.h"
#include "core/text.h"
#include "db/scrambler.h"
#include "lang/language_file.h"
#include "lang/language_source.h"
#include "platform/file_system.h"
#include "platform/registry.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kTool = "sentrel-cli";

// The path is rebuilt from ProgramFolder on each call, so the listing, the lookup and the error
// message in Choose all name the same folder.
std::string LanguagesFolder(FileSystem& files) { return files.ProgramFolder() + std::string(kLanguagesFolder); }

// Collects the matches of "*" plus the language extension and sorts them ignoring case, so the
// order does not depend on Find or on letter case: names "beta" and "Alpha" come out as "Alpha",
// "beta".
std::vector<std::string> LanguageFiles(FileSystem& files) {
  std::vector<std::string> names;
  for (const FileEntry& entry : files.Find(LanguagesFolder(files) + "\\*" + std::string(kLanguageFileExtension))) {
    // A folder whose name happens to end in the extension is skipped.
    if (!entry.IsFolder()) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  return names;
}

int Show(Platform& platform, std::ostream& out) {
  std::optional<std::string> choice = ReadSavedLanguage(platform);
  // An empty saved string counts as no choice, so the default name is printed rather than a blank
  // line.
  out << (choice && !choice->empty() ? *choice : std::string(kDefaultLanguage)) << '\n';
  return exit_code::kOk;
}

int List(Platform& platform, std::ostream& out) {
  std::optional<std::string> choice = ReadSavedLanguage(platform);
  const std::string saved = choice && !choice->empty() ? *choice : std::string(kDefaultLanguage);
  std::vector<std::string> names = LanguageFiles(platform.GetFileSystem());
  // The built-in texts have no file, so their name is put first by hand, ahead of the sorted
  // files.
  names.insert(names.begin(), std::string(kDefaultLanguage));
  // The star goes on each name equal to the saved one ignoring case; a saved name with no file in
  // the folder stars nothing.
  for (const std::string& name : names) out << (EqualsNoCase(name, saved) ? "* " : "  ") << name << '\n';
  return exit_code::kOk;
}

int Save(Platform& platform, std::string value, std::ostream& out, std::ostream& err) {
  auto key = platform.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kLanguageOptionsKey),
                                            KeyOpenMode::CreateIfMissing);
  // A key that cannot be opened or created and a failed write give the same message and exit code,
  // and nothing is printed to out.
  if (!key || !key->WriteString(std::string(kLanguageValue), value)) {
    err << kTool << ": the choice cannot be saved under HKEY_CURRENT_USER\\" << kLanguageOptionsKey << '\n';
    return exit_code::kReportedError;
  }
  out << "Language: " << value << " (sentrel.exe shows it from its next start)\n";
  return exit_code::kOk;
}

int Choose(Platform& platform, std::string name, std::ostream& out, std::ostream& err) {
  // Default is matched ignoring case but always saved with the constant's own spelling, with no
  // file lookup.
  if (EqualsNoCase(name, kDefaultLanguage)) return Save(platform, std::string(kDefaultLanguage), out, err);
  FileSystem& files = platform.GetFileSystem();
  // The extension is added only when the name does not already end in it, ignoring case: "fr"
  // gains it, a name ending in it in capitals keeps its spelling. The size test runs first because
  // the subtraction below is unsigned and would wrap for a short name.
  if (name.size() < kLanguageFileExtension.size() ||
      !EqualsNoCase(std::string_view(name).substr(name.size() - kLanguageFileExtension.size()),
                    kLanguageFileExtension)) {
    name += kLanguageFileExtension;
  }
  // A name that LanguageFilePath does not turn into a path is refused before anything is read.
  std::optional<std::string> path = LanguageFilePath(files, name);
  if (!path) {
    err << kTool << ": " << name << ": give the name of a file in " << LanguagesFolder(files) << '\n';
    return exit_code::kReportedError;
  }
  // The path resolved but the read returned nothing, so the message points to --list.
  std::optional<std::string> bytes = files.ReadFile(*path);
  if (!bytes) {
    err << kTool << ": " << *path << ": no such language file (sentrel-cli language --list names them)\n";
    return exit_code::kReportedError;
  }
  // A file the program would read otherwise than written turns texts into "_end" or runs
  // two into one: refused here, naming the line, rather than shown wrong from the next start.
  if (std::optional<LanguageSourceProblem> problem = CheckLanguageFileAsRead(Decode(*bytes))) {
    err << kTool << ": " << *path << ": ";
    // A line number of zero or less means the problem is not tied to one line, so only the message
    // follows the path.
    if (problem->lineNumber > 0) err << "line " << problem->lineNumber << ": ";
    err << problem->message << '\n';
    return exit_code::kReportedError;
  }
  // The name as the folder spells it, as a person would see it listed.
  for (const std::string& listed : LanguageFiles(files)) {
    if (EqualsNoCase(listed, name)) name = listed;
  }
  return Save(platform, name, out, err);
}

}  // namespace

int LanguageCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Show(platform, out);
  if (args.size() != 1) return exit_code::kUsage;
  if (args[0] == "--list") return List(platform, out);
  if (args[0].starts_with("--")) return exit_code::kUsage;
  return Choose(platform, args[0], out, err);
}

}  // namespace sentrel
