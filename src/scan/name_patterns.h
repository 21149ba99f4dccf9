// Name patterns: file names of signatures that describe a family of files among the
// programs that run or start on this machine.
//
//   prefix<>rest          files of the folder whose path holds the prefix
//   prefix&set!tok!tok!   files of the folder named prefix, then characters of the set,
//                         with the tokens in this order ("x&0123456789!.exe!")
//   frag?frag?            files of the folder whose name holds the fragments in order
//   randomA               files named like another existing file with an "a" added
//                         before the extension (notepada.exe beside notepad.exe)
#pragma once

#include "paths/folder_listings.h"
#include "scan/resolved_index.h"
#include "scan/wildcard_list.h"

#include <functional>
#include <string>
#include <string_view>

namespace sentrel {

enum class NamePatternForm { kNone, kWildcardPrefix, kCharacterSet, kOrderedFragments, kLookAlike };

// The form that the file name of the path carries; the first that applies.
NamePatternForm PatternFormOf(std::string_view path);

// The paths that the pattern in the file name of the path describes; empty for a name
// without a pattern.
PathList NamePatterns(std::string_view path, ResolvedIndex& index, FolderListings& listings,
                      const std::function<void()>& pump);

// Whether a file name's remainder T (the prefix taken out) is made of the characters of
// the set S, with S's "!"-terminated tokens occurring in T in their order.
bool PassesRestTest(std::string_view remainder, std::string_view set);

}  // namespace sentrel
