// Fuzzes the reading of an undo journal entry, the one file of the journal that is read back from
// the disk, where anything may have changed it. An entry that reads must write back to text that
// reads again to the same entry.
#include "journal/journal_entry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sentrel::JournalParse parse = sentrel::ParseJournalEntry(text);
  if (!parse.entry) {
    if (parse.error.empty()) std::abort();
    return 0;
  }
  const std::string written = sentrel::FormatJournalEntry(*parse.entry);
  const sentrel::JournalParse again = sentrel::ParseJournalEntry(written);
  if (!again.entry || sentrel::FormatJournalEntry(*again.entry) != written) std::abort();
  return 0;
}
