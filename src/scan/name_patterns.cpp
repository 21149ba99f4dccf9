/*
 * Expands a signature's pattern path into the real paths it stands for. PatternFormOf picks the
 * form from the file name, and NamePatterns dispatches to one matcher per form. Most matchers walk
 * the ResolvedIndex, skipping entries whose resolved path is empty. The character-set form first
 * tries a file-system search in the pattern's folder. The look-alike form checks the listings for
 * the imitated file.
 */
#include "scan/name_patterns.h"

#include "core/text.h"
#include "db/delimited_fields.h"
#include "paths/file_info.h"

#include <algorithm>

namespace sentrel {
namespace {

// Positions count from 1 and 0 means absent; a search for nothing finds nothing.
size_t Position(std::string_view text, std::string_view part) {
  // Returning at + 1 frees 0 to mean absent, so callers can compare positions against 0.
  if (part.empty()) return 0;
  const size_t at = text.find(part);
  return at == std::string_view::npos ? 0 : at + 1;
}

void RemoveFirst(std::string& text, std::string_view part) {
  if (part.empty()) return;
  const size_t at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
}

void RemoveAll(std::string& text, std::string_view part) {
  if (part.empty()) return;
  // Searching again from the erase point also catches an occurrence that directly follows the
  // removed one, so "aa" is removed twice from "aaaa", leaving it empty.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  // Resuming after the inserted text stops a replacement that contains the searched text from
  // being replaced again.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// From the last ".", or empty.
std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view FolderWithBackslash(std::string_view path) {
  return path.substr(0, path.size() - FileNamePart(path).size());
}

bool InFolder(std::string_view path, std::string_view folder) {
  return EqualsNoCase(FolderWithBackslash(path), folder);
}

struct PatternPath {
  std::string_view name;    // N, the file name
  std::string_view folder;  // F, with its trailing backslash
};

PathList WildcardPrefix(const PatternPath& at, ResolvedIndex& index) {
  PathList paths;
  // The prefix is everything before the first "<>"; a name starting with "<>" matches nothing.
  const std::string_view prefix = at.name.substr(0, at.name.find("<>"));
  if (prefix.empty()) return paths;
  for (size_t i = 0; i < index.Count(); ++i) {
    // The case-sensitive test on the index line comes first. The resolved path must then contain
    // the prefix in any case and lie directly in the pattern's folder.
    if (index.Line(i).find(prefix) == std::string::npos) continue;
    const std::string& resolved = index.Resolved(i);
    if (resolved.empty()) continue;
    if (ContainsNoCase(resolved, prefix) && InFolder(resolved, at.folder)) paths.push_back(resolved);
  }
  return paths;
}

PathList CharacterSet(const PatternPath& at, ResolvedIndex& index, FileSystem& files,
                      const std::function<void()>& pump) {
  PathList paths;
  // PatternFormOf guarantees a '&' here. For "ab&cd.exe" the prefix is "ab", the set is "cd.exe",
  // the extension is ".exe", and the search is F + "ab*.exe".
  const size_t amp = at.name.find('&');
  const std::string prefix(at.name.substr(0, amp));
  const std::string_view set = at.name.substr(amp + 1);
  std::string plainName(at.name);
  std::erase(plainName, '!');
  const std::string extension(ExtensionOf(plainName));
  const std::string folderAndPrefix = std::string(at.folder) + prefix;
  const std::string lowerPrefix = ToLower1252(prefix);

  if (!prefix.empty()) {
    const FindResult found = files.Search(folderAndPrefix + "*" + extension);
    const PathList listed = WildcardListOf(at.folder, found, pump);
    const bool fileMatched =
        std::any_of(found.entries.begin(), found.entries.end(), [](const FileEntry& e) { return !e.IsFolder(); });
    // Files that matched only through their short names do not carry the prefix in their
    // long names; those are looked for among the running and starting files instead.
    const bool onlyShortNames = fileMatched && !ContainsNoCase(JoinPathList(listed), folderAndPrefix);
    // When the listed long names carry the prefix, the search result decides and the index is not
    // consulted. Only the part after the first prefix occurrence is tested.
    if (!onlyShortNames) {
      for (const auto& entry : listed) {
        if (pump) pump();
        std::string rest = ToLower1252(FileNamePart(entry));
        RemoveFirst(rest, lowerPrefix);
        // The path is rebuilt from the folder, the prefix in its pattern case, and the lower-cased
        // rest.
        if (PassesRestTest(rest, set)) paths.push_back(folderAndPrefix + rest);
      }
      return paths;
    }
  }

  const std::string lowerFolderAndPrefix = ToLower1252(folderAndPrefix);
  // This is the fallback, and the only route when the prefix is empty. With no prefix, resolved
  // entries from any folder are tested. Here every prefix occurrence is removed from the rest, not
  // just the first.
  for (size_t i = 0; i < index.Count(); ++i) {
    if (!prefix.empty() && !ContainsNoCase(index.Line(i), lowerFolderAndPrefix)) continue;
    const std::string& resolved = index.Resolved(i);
    if (resolved.empty()) continue;
    if (!prefix.empty() && !ContainsNoCase(resolved, lowerFolderAndPrefix)) continue;
    std::string rest = ToLower1252(FileNamePart(resolved));
    RemoveAll(rest, lowerPrefix);
    if (PassesRestTest(rest, set)) paths.push_back(folderAndPrefix + rest);
  }
  return paths;
}

// Every fragment occurs in the name, and each first occurrence stands no earlier than
// the one before it.
bool FitsFragments(std::string_view fileName, const std::vector<std::string>& fragments) {
  const std::string lowerName = ToLower1252(fileName);
  size_t previous = 0;
  for (const auto& fragment : fragments) {
    const size_t position = Position(lowerName, fragment);
    // Equal positions pass, so fragments "ab" and "a" both sit at position 2 in "xab" and fit. An
    // empty fragment has position 0 and always fails.
    if (position == 0 || position < previous) return false;
    previous = position;
  }
  return true;
}

PathList OrderedFragments(const PatternPath& at, ResolvedIndex& index) {
  PathList paths;
  std::vector<std::string> fragments;
  const int count = FieldCount(at.name, '?');
  // Fields 0 to count-1 of the whole file name split at '?', lower-cased.
  for (int i = 0; i < count; ++i) fragments.push_back(ToLower1252(Field(at.name, i, '?')));
  for (size_t i = 0; i < index.Count(); ++i) {
    const std::string& resolved = index.Resolved(i);
    if (resolved.empty()) continue;
    if (FitsFragments(FileNamePart(resolved), fragments) && InFolder(resolved, at.folder)) paths.push_back(resolved);
  }
  return paths;
}

// A running or starting file named like an existing one with an "a" before its
// extension. Only the look-alike itself is reported, wherever it lies: the file it
// imitates is the genuine program, and reporting that would end every genuine process of
// its name and show a genuine file as infected.
PathList LookAlikes(ResolvedIndex& index, FolderListings& listings) {
  PathList paths;
  for (size_t i = 0; i < index.Count(); ++i) {
    const std::string& resolved = index.Resolved(i);
    if (resolved.empty()) continue;
    const std::string lowerName = ToLower1252(FileNamePart(resolved));
    const std::string extension(ExtensionOf(lowerName));
    const std::string added = "a" + extension;
    // This skips names without "a" plus the extension after their third character. "xa.exe"
    // (position 2) is skipped; "svchosta.exe" (position 8) is tested.
    if (Position(lowerName, added) <= 3) continue;
    std::string genuine = ToLower1252(resolved);
    // The replacement runs over the whole lower-cased path, so "c:\\w\\svchosta.exe" becomes
    // "c:\\w\\svchost.exe". That path must be a present file.
    ReplaceAll(genuine, added, extension);
    if (!listings.FilePresent(genuine)) continue;
    paths.push_back(resolved);
  }
  return paths;
}

}  // namespace

NamePatternForm PatternFormOf(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  // The checks run in order, so a name holding both "<>" and '&' takes the wildcard-prefix form.
  if (name.find("<>") != std::string_view::npos) return NamePatternForm::kWildcardPrefix;
  if (name.find('&') != std::string_view::npos) return NamePatternForm::kCharacterSet;
  if (name.find('?') != std::string_view::npos) return NamePatternForm::kOrderedFragments;
  if (name.find("randomA") != std::string_view::npos) return NamePatternForm::kLookAlike;
  return NamePatternForm::kNone;
}

PathList NamePatterns(std::string_view path, ResolvedIndex& index, FolderListings& listings,
                      const std::function<void()>& pump) {
  // The folder keeps its trailing backslash, matching what InFolder compares against.
  const PatternPath at{FileNamePart(path), FolderWithBackslash(path)};
  switch (PatternFormOf(path)) {
    case NamePatternForm::kWildcardPrefix:
      return WildcardPrefix(at, index);
    case NamePatternForm::kCharacterSet:
      return CharacterSet(at, index, listings.Files(), pump);
    case NamePatternForm::kOrderedFragments:
      return OrderedFragments(at, index);
    case NamePatternForm::kLookAlike:
      // This form ignores the pattern's own folder and name and scans the whole index.
      return LookAlikes(index, listings);
    case NamePatternForm::kNone:
      break;
  }
  return {};
}

// The set lists the characters the remainder may consist of, optionally with tokens in fields 1
// and up of the set split at '!'. Each token is removed once from the allowed characters. Without
// tokens, "123.exe" passes the set "0123456789.exe" because each of its characters is allowed.
bool PassesRestTest(std::string_view remainder, std::string_view set) {
  int count = 1;
  size_t previous = 0;
  std::string characters(set);
  std::string rest(remainder);
  int tokens = 0;
  if (set.find('!') != std::string_view::npos) {
    tokens = FieldCount(set, '!') - 1;
    for (int i = 1; i <= tokens; ++i) {
      const std::string token = Field(set, i, '!');
      const size_t position = Position(remainder, token);
      // A token found after the previous token's position adds to count and is removed once from
      // rest. A miss resets count to 0, and its position 0 resets previous.
      if (position > previous) {
        ++count;
        RemoveFirst(rest, token);
      } else {
        count = 0;
      }
      previous = position;
      RemoveFirst(characters, token);
    }
    std::erase(characters, '!');
  }
  // Any remaining character outside the allowed characters fails the test.
  for (char c : rest) {
    if (characters.find(c) == std::string::npos) return false;
  }
  // count starts at 1, and after any miss it can climb back to at most tokens - 1. So when tokens
  // are given, this passes only if every token's first occurrence stands after the one before.
  return !(characters != set && tokens > count);
}

}  // namespace sentrel
