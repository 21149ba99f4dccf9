// Finds the lines of a database source that the scanner would read differently from
// how they look to the person who wrote them.
#pragma once

#include "db/database_source.h"

#include <string_view>
#include <vector>

namespace sentrel {

// The layout problems of the text and every line whose reading surprises: over-long
// lines, a name not at the start, markers in a row that are not both honoured,
// targets that name the root folder itself, digest prefixes that are not 32
// lower-case hex digits, and the like. The text is taken with its line ends
// normalized, as pack takes it.
std::vector<SourceProblem> LintDatabaseSource(std::string_view source);

}  // namespace sentrel
