// Fuzzes the quarantine's list file, Quarantine.info: its records of five lines with
// any line ends, and the test of the paths a record names. The list is written back from
// what was read, so writing it must keep every record, and reading and writing it again
// must give every record back as it was, the unusable ones too.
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
  // Writing blanks the control characters a field may hold, so that no field can start a line of its
  // own: the written list holds exactly as many records, and from then on it reads back as it was written.
  const sentrel::ParsedQuarantineList written =
      sentrel::ParseQuarantineList(sentrel::FormatQuarantineList(parsed.records));
  if (written.records.size() != parsed.records.size()) __builtin_trap();
  const sentrel::ParsedQuarantineList again =
      sentrel::ParseQuarantineList(sentrel::FormatQuarantineList(written.records));
  if (again.records != written.records) __builtin_trap();
  if (again.unusable.size() != written.unusable.size()) __builtin_trap();
  for (size_t i = 0; i < written.unusable.size(); ++i) {
    if (again.unusable[i].lineNumber != written.unusable[i].lineNumber ||
        again.unusable[i].sourcePath != written.unusable[i].sourcePath) {
      __builtin_trap();
    }
  }
  return 0;
}
