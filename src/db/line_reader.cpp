#include "db/line_reader.h"

#include <algorithm>
#include <cstring>

namespace sentrel {
namespace {

constexpr size_t kWindowLength = kMaxLineLength + 1;

size_t FindCarriageReturn(std::string_view bytes, size_t from, size_t to) {
  const void* found = std::memchr(bytes.data() + from, '\r', to - from);
  if (!found) return std::string_view::npos;
  return static_cast<const char*>(found) - bytes.data();
}

}  // namespace

std::string ReadNextLine(MemoryStream& stream) {
  const std::string_view bytes = stream.Bytes();
  const size_t start = stream.Position();
  if (start >= bytes.size()) return std::string(kEndOfData);

  const size_t windowEnd = start + std::min(kWindowLength, bytes.size() - start);
  size_t lineEnd = FindCarriageReturn(bytes, start, windowEnd);
  size_t next;
  if (lineEnd != std::string_view::npos) {
    next = lineEnd + 2;
  } else {
    // No CR within reach: deliver the window and skip the rest of the line, so that
    // its tail never reads as a line of its own (an empty tail would name a root folder).
    lineEnd = windowEnd;
    const size_t carriageReturn = FindCarriageReturn(bytes, windowEnd, bytes.size());
    next = carriageReturn == std::string_view::npos ? bytes.size() : carriageReturn + 2;
  }
  stream.SetPosition(next);
  if (next >= bytes.size()) return std::string(kEndOfData);
  return std::string(bytes.substr(start, lineEnd - start));
}

std::vector<std::string_view> SplitAtCarriageReturns(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t cr = text.find('\r', start);
    if (cr == std::string_view::npos) cr = text.size();
    lines.push_back(text.substr(start, cr - start));
    start = cr + 2;
  }
  return lines;
}

}  // namespace sentrel
