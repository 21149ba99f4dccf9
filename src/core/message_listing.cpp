/*
 * Writes every index from 0 to kCount - 1, each with its escaped text on its own line.
 */
#include "core/message_listing.h"

#include "core/escape.h"

namespace sentrel {

void WriteMessageListing(const MessageTable& table, std::ostream& out) {
  for (int index = 0; index < MessageTable::kCount; ++index)
    out << index << '\t' << EscapeBytes(table.Get(index)) << '\n';
}

}  // namespace sentrel
