// Fuzzes the quarantine's list file, Quarantine.info: its records of five lines with
// any line ends, and the test of the paths a record names. The list is written back from
// what was read, so writing it and reading it again must give every record back as it
// was, the unusable ones too.
#include "remedy/quarantine_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sentrel::ParsedQuarantineList parsed = sentrel::ParseQuarantineList(text);
  // The restore and the removal test the paths of every record they act on.
  for (const sentrel::TQFileList& record : parsed.records) {
    sentrel::IsPlainFullPath(record.sourcePath);
    sentrel::IsPlainFullPath(record.storedPath);
    sentrel::IsPlainFolderPath(record.sourcePath);
  }
  const sentrel::ParsedQuarantineList again =
      sentrel::ParseQuarantineList(sentrel::FormatQuarantineList(parsed.records));
  if (again.records != parsed.records) __builtin_trap();
  if (again.unusable.size() != parsed.unusable.size()) __builtin_trap();
  for (size_t i = 0; i < parsed.unusable.size(); ++i) {
    if (again.unusable[i].lineNumber != parsed.unusable[i].lineNumber ||
        again.unusable[i].sourcePath != parsed.unusable[i].sourcePath) {
      __builtin_trap();
    }
  }
  return 0;
}
