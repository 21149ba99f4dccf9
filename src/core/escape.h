// A reversible printable form of 8-bit text, for tools that show data on a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

// Control bytes (below 0x20 and 0x7F) and bytes from 0x80 up become \xHH with two
// upper-case hexadecimal digits; a backslash becomes \\; every other byte stays.
std::string EscapeBytes(std::string_view text);

// The inverse of EscapeBytes. Accepts lower-case digits too; nothing for a backslash
// that is not followed by a second backslash or by x and two hexadecimal digits.
std::optional<std::string> UnescapeBytes(std::string_view text);

}  // namespace sentrel
