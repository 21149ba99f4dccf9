/*
 * Pairs each autostart entry with facts about its image file: whether it exists, its digests, its
 * company and description, and, when checking is on, its signer. Facts are cached by the
 * lower-cased image path, so entries that name the same file share one read. Hiding Microsoft
 * entries turns on signer checking, and each entry whose signer is Microsoft is dropped from the
 * rows.
 */
#include "engine/autostart_listing.h"

#include "core/text.h"
#include "paths/file_digests.h"
#include "paths/file_signer.h"

#include <map>

namespace sentrel {
namespace {

AutostartFileFacts ReadFacts(Platform& platform, const std::string& path, bool verify) {
  AutostartFileFacts facts;
  FileSystem& files = platform.GetFileSystem();
  std::optional<uint32_t> attributes = files.Attributes(path);
  // A path that names a folder counts as missing.
  facts.exists = attributes && (*attributes & file_attribute::kDirectory) == 0;
  if (!facts.exists) {
    // A default signature is set so that, with checking on, every row carries one, even for a
    // missing file.
    if (verify) facts.signature = FileSignature{};
    return facts;
  }
  // The digests stay empty when they cannot be read.
  if (std::optional<FileDigests> digests = FileDigestsOf(files, path)) {
    facts.md5 = std::move(digests->md5);
    facts.sha256 = std::move(digests->sha256);
  }
  // Asked one name at a time: the system stops at the first name a file lacks.
  SystemInfo& system = platform.GetSystemInfo();
  // Each name gets its own query, and only the first string returned is used.
  for (auto [name, slot] : {std::pair{"CompanyName", &facts.company}, {"FileDescription", &facts.description}}) {
    auto strings = system.FileVersionStrings(path, {name});
    if (!strings.empty()) *slot = strings.front().second;
  }
  if (verify) facts.signature = CheckFileSigner(platform, path);
  return facts;
}

}  // namespace

std::vector<AutostartRow> DescribeAutostartEntries(Platform& platform, std::vector<AutostartEntry> entries,
                                                   const AutostartOptions& options) {
  // Hiding Microsoft entries needs the signer, so it forces the check.
  const bool verify = options.verify || options.hideMicrosoft;
  std::map<std::string, AutostartFileFacts> byPath;  // lower-cased path: each file read once
  std::vector<AutostartRow> rows;
  rows.reserve(entries.size());
  for (AutostartEntry& entry : entries) {
    AutostartFileFacts facts;
    if (!entry.image.empty()) {
      const std::string key = ToLower1252(entry.image);
      auto found = byPath.find(key);
      // Read only when the path is missing from the cache; paths that differ only in case share
      // the first entry's read.
      if (found == byPath.end()) found = byPath.emplace(key, ReadFacts(platform, entry.image, verify)).first;
      // A copy, so each row owns its facts.
      facts = found->second;
    } else if (verify) {
      // An entry with no image still gets a default signature while checking is on.
      facts.signature = FileSignature{};
    }
    if (options.hideMicrosoft && facts.signature && IsSignedByMicrosoft(*facts.signature)) continue;
    rows.push_back({std::move(entry), std::move(facts)});
  }
  return rows;
}

std::vector<AutostartRow> ListAutostart(Platform& platform, const AutostartOptions& options) {
  return DescribeAutostartEntries(platform, GatherAutostartEntries(platform), options);
}

}  // namespace sentrel
