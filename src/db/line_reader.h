// Reading a memory stream line by line, as every reader of the data files does.
#pragma once

#include "db/memory_stream.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// What a read returns at the end of the data. The last line of a text is never
// delivered: the line whose CR LF ends the data reads as this text instead.
inline constexpr std::string_view kEndOfData = "_end";

// The longest line that is delivered whole.
inline constexpr size_t kMaxLineLength = 254;

// Reads the line at the stream's position and moves past its CR LF. A line is the
// bytes before the first CR; a LF or NUL before it stays part of the line. A line
// longer than kMaxLineLength is delivered cut to its first kMaxLineLength + 1
// characters, and the reader goes on after its CR LF.
std::string ReadNextLine(MemoryStream& stream);

// The whole text as lines split the way ReadNextLine splits them, for the tools that look
// at every line: each line ends at a CR and the byte after the CR (the LF of a well-formed
// text) is passed over. Long lines stay whole and the last line is kept.
std::vector<std::string_view> SplitAtCarriageReturns(std::string_view text);

}  // namespace sentrel
