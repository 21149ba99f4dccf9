// Fuzzes what the program does with the bytes of files.dat: loading (unscrambling,
// bzip2), reading lines, walking section markers and parsing signature lines with
// their folder macros, and what the maintainer's lint makes of the same text.
//
// The first byte chooses how the rest is taken: odd, as the text (or bzip2 data)
// before scrambling, so the fuzzer reaches the parser directly; even, as the file's
// bytes as they lie on the disk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/scrambler.h"
#include "db/signature_database.h"
#include "db/signature_lint.h"
#include "db/signature_reader.h"
#include "paths/system_folders.h"
#include "platform/sim/sim_machine.h"

namespace {

// One machine for the whole run; its folders are asked for once.
struct FuzzMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  sentrel::SystemFolders folders{machine};
};

FuzzMachine& Machine() {
  static FuzzMachine m;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool beforeScrambling = (data[0] & 1) != 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (beforeScrambling) bytes = sentrel::Encode(bytes);

  sentrel::SignatureDatabase database;
  database.LoadFileBytes(std::move(bytes));
  sentrel::SignatureReader reader(database, Machine().folders);
  size_t lines = 0;
  while (auto entry = reader.Next()) {
    // Every record field comes from the line, the root or a folder; none can be longer than all of them.
    if (entry->record.Name.size() > entry->line.size() + 6) __builtin_trap();
    ++lines;
  }
  if (lines > database.Text().size()) __builtin_trap();
  sentrel::LintDatabaseSource(database.Text());
  return 0;
}
