// Small text operations the inspection tools share: trimming as the system's own
// tools trim, and ASCII lower-casing.
#pragma once

#include <string>
#include <string_view>

namespace sentrel {

// Without the blanks and control characters (every byte up to the space) at both ends.
std::string_view TrimBlanks(std::string_view text);
// Only the ASCII letters lower-cased; every other byte stays.
std::string LowerAscii(std::string_view text);

}  // namespace sentrel
