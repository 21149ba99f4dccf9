/*
 * Runs the sentrel-db publish command. It parses options and paths, reads and parses the minisign
 * secret key, reads each source and the optional program, and passes them to PublishUpdateTree.
 * The returned files are written under the target folder, with updr2/list.htm last. Every read,
 * parse or write failure stops the run with kFailure and a message naming the file. On success it
 * prints the list path, the partial update numbers, each skipped step with its reason, and the
 * lowest partial.
 */
#include "app/publish_command.h"

#include "app/host_file_output.h"
#include "core/exit_codes.h"
#include "update/update_check.h"
#include "update/update_publish.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace sentrel {
namespace {

constexpr const char* kTool = "sentrel-db";

// Always returns kFailure, so callers return its result directly.
int Fail(std::ostream& err, const std::string& what, const std::string& message) {
  err << kTool << ": " << what << ": " << message << '\n';
  return exit_code::kFailure;
}

}  // namespace

int PublishCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> sourcePaths;
  std::optional<std::string> programPath;
  std::optional<std::string> keyPath;
  PublishOptions options;
  options.programVersion = std::string(kProgramVersionString);
  // An option that takes a value consumes the next argument; given last without one, it falls to
  // the "--" branch and gives kUsage.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--upload-offer") {
      options.uploadOffer = true;
    } else if (args[i] == "--program" && i + 1 < args.size()) {
      programPath = args[++i];
    } else if (args[i] == "--key" && i + 1 < args.size()) {
      keyPath = args[++i];
    } else if (args[i] == "--program-version" && i + 1 < args.size()) {
      options.programVersion = args[++i];
    } else if (args[i].starts_with("--")) {
      return exit_code::kUsage;
    } else {
      sourcePaths.push_back(args[i]);
    }
  }
  // The folder comes last, after the sources, as a copy names its target.
  if (sourcePaths.size() < 2) return exit_code::kUsage;
  // With "a.txt b.txt out" the folder is "out" and the sources are a.txt and b.txt; at least one
  // source and the folder are needed.
  const std::string folder = sourcePaths.back();
  sourcePaths.pop_back();

  // The program takes no unsigned file, so a tree without signatures serves nobody.
  if (!keyPath)
    return Fail(err, "publish", "--key <minisign secret key> is needed: the program takes no unsigned file");
  // The key is read and parsed before any source, so a bad key fails before the sources are
  // touched; keyError carries the parser's message.
  std::optional<std::string> keyText = ReadHostFile(*keyPath);
  if (!keyText) return Fail(err, *keyPath, "cannot read the file");
  std::string keyError;
  options.key = minisign::ParseSecretKey(*keyText, &keyError);
  if (!options.key) return Fail(err, *keyPath, keyError);

  std::vector<PublishSource> sources;
  for (const std::string& path : sourcePaths) {
    std::optional<std::string> text = ReadHostFile(path);
    if (!text) return Fail(err, path, "cannot read the file");
    sources.push_back({path, std::move(*text)});
  }
  if (programPath) {
    options.program = ReadHostFile(*programPath);
    if (!options.program) return Fail(err, *programPath, "cannot read the file");
  }
  // A result without files means no tree was built; nothing has been written to the folder at this
  // point.
  PublishResult published = PublishUpdateTree(sources, options);
  if (!published.files) {
    err << kTool << ": " << published.error << '\n';
    return exit_code::kFailure;
  }
  std::error_code error;
  // Makes folder/updr2/upd and every folder above it in one call; folders that already exist are
  // no error.
  std::filesystem::create_directories(std::filesystem::path(folder) / "updr2" / "upd", error);
  if (error) return Fail(err, folder, "cannot make the folders of the tree");
  // The list goes last: a server that serves the folder while it is written names only
  // files that are already there.
  std::vector<std::pair<std::string, std::string>> order(published.files->begin(), published.files->end());
  // stable_partition keeps the other files in their given order and moves only updr2/list.htm to
  // the end.
  std::stable_partition(order.begin(), order.end(), [](const auto& file) { return file.first != "updr2/list.htm"; });
  for (const auto& [name, bytes] : order) {
    const std::string target = (std::filesystem::path(folder) / name).string();
    // The lambda succeeds only if the stream took every byte. A failure stops the loop with
    // earlier files written and the list not yet written.
    const HostWrite written = WriteHostFileWhole(target, [&bytes](std::ostream& stream) {
      return static_cast<bool>(stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
    });
    if (written != HostWrite::kDone) return Fail(err, target, "cannot write the file");
  }
  out << "list: " << folder << "/updr2/list.htm\n";
  out << "partial updates:";
  // With no partials the line reads "partial updates: none", otherwise for instance "partial
  // updates: 3 4".
  if (published.partialNumbers.empty()) out << " none";
  for (int n : published.partialNumbers) out << ' ' << n;
  out << '\n';
  for (const SkippedStep& step : published.skipped) {
    out << "no partial update for " << step.number << ": " << step.reason << '\n';
  }
  out << "lowest partial: " << (published.lowestPartial.empty() ? "(none)" : published.lowestPartial) << '\n';
  return exit_code::kOk;
}

}  // namespace sentrel
