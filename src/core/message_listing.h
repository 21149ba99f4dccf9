// The message table as text, one entry a line: the index, a tab and the escaped text.
#pragma once

#include "core/message_table.h"

#include <ostream>

namespace sentrel {

// Texts go through EscapeBytes, so every entry stays on its line and the listing
// gives back the exact bytes.
void WriteMessageListing(const MessageTable& table, std::ostream& out);

}  // namespace sentrel
