// Texts in which every field is followed by its delimiter ("a;b;"): the path lists of
// the name patterns and the bounds of a name range are written this way.
#pragma once

#include <string>
#include <string_view>

namespace sentrel {

// How many characters of the text equal the delimiter, without regard to case; for a
// delimiter-terminated text, the number of its fields.
int FieldCount(std::string_view text, char delimiter);

// The field with that index, counting from 0: what stands before the delimiter that ends
// it. Empty when the text has fewer terminated fields; the text after the last delimiter
// is not a field.
std::string Field(std::string_view text, int index, char delimiter);

}  // namespace sentrel
