/*
 * Counts and extracts the fields of delimiter-terminated text. FieldCount compares characters
 * through LowerChar1252, while Field splits on the delimiter byte exactly as given.
 */
#include "db/delimited_fields.h"

#include "core/text.h"

namespace sentrel {

int FieldCount(std::string_view text, char delimiter) {
  const char lowered = LowerChar1252(delimiter);
  int count = 0;
  for (char c : text) {
    if (LowerChar1252(c) == lowered) ++count;
  }
  return count;
}

std::string Field(std::string_view text, int index, char delimiter) {
  if (index < 0) return {};
  size_t start = 0;
  for (int i = 0;; ++i) {
    const size_t end = text.find(delimiter, start);
    // Text after the last delimiter is never returned: Field("a;b", 1, ';') is empty.
    if (end == std::string_view::npos) return {};
    if (i == index) return std::string(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace sentrel
