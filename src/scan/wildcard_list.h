// The files of a folder that a signature's file name with "<>" describes:
// "%%wt%%\dropper<>.tmp" names every dropper*.tmp of the temporary folder.
#pragma once

#include "platform/file_system.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// Full paths in the order in which they were found.
using PathList = std::vector<std::string>;

// The list as one text, each path followed by ";".
std::string JoinPathList(const PathList& paths);

// Whether a file time (100-ns intervals since 1601) lies in the years 1980 to 2107 that a
// DOS date and time can hold.
bool HasDosDateTime(uint64_t fileTime);

// Replaces the first "<>" of the path by "*" and lists the files that match. The list is
// empty when nothing matches, or when the first match is a folder ("." among them) or
// carries a date that a DOS date cannot hold; later folders and such files are passed over. pump runs between
// entries, so a large folder does not freeze the windows.
PathList WildcardList(FileSystem& files, std::string_view path, const std::function<void()>& pump);

// The same over a search already made for the folder part and its pattern.
PathList WildcardListOf(std::string_view folder, const FindResult& found, const std::function<void()>& pump);

}  // namespace sentrel
