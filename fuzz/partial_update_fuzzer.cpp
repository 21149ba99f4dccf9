// Fuzzes a downloaded piece of a partial chain: its unscrambling, the test that it is a
// whole piece with the number asked for, and its merge onto a small database, as the
// database download's done event takes it. A piece that is not taken leaves the database
// as it was; one that is taken keeps every line the database had, and the text stays a
// whole database. Memory and disk are the same database afterwards. The piece is served
// signed, so the input gets past the signature.
//
// The first byte chooses how the rest is taken. Bit 0 set: as the piece's text before
// scrambling, so the fuzzer reaches the test and the merge directly; clear: as the file's
// bytes. Bit 1 set: the piece is the chain's last, so the merged database is saved.
#include "db/scrambler.h"
#include "update_fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz_support::UpdateMachine& m = fuzz_support::SharedMachine();
  fuzz_support::BitPrompter prompter(0);
  sentrel::UpdateContext context(m.machine, prompter);
  sentrel::NullUpdateView view;
  m.Reset(context);
  std::string piece(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) piece = sentrel::Encode(piece);
  const std::string piecePath = m.machine.Files().ProgramFolder() + "Upd.dat";
  m.machine.Files().PutFile(piecePath, piece);
  context.partialMode = true;
  context.currentPartialNumber = 42;
  context.lastPartialNumber = (data[0] & 2) ? 42 : 43;
  const std::string pieceUrl = "http://fuzz.test/updr2/upd/42.htm";
  fuzz_support::ServeSignature(m.machine, pieceUrl, piece, sentrel::PartialSignatureComment(42));
  {
    sentrel::UpdateCheck check(context, view);
    check.FileDownload().url = pieceUrl;
    check.FileDownloadDone(piecePath, piece.size());
  }

  const std::string& before = fuzz_support::SmallDatabaseText();
  const std::string_view after = context.Database().Text();
  if (after != before) {
    constexpr size_t kClosing = sentrel::kTerminatorLineLength + 2;
    // The date line is the piece's; the lines before the closing line all stay.
    const std::string_view kept(before.data() + sentrel::kHeaderLineLength,
                                before.size() - sentrel::kHeaderLineLength - kClosing);
    if (after.substr(sentrel::kHeaderLineLength, kept.size()) != kept) __builtin_trap();
    if (!sentrel::IsWholeDatabaseText(after)) __builtin_trap();
    if (sentrel::PartialUpdateNumber(after.substr(0, sentrel::kHeaderLineLength)) != 42) __builtin_trap();
  }
  if (data[0] & 2) {
    if (!m.DiskMatchesMemory(context)) __builtin_trap();
  } else {
    // Before the chain's last piece nothing is written.
    sentrel::SignatureDatabase onDisk;
    if (!onDisk.Load(m.machine.GetFileSystem(), m.databasePath).loaded || onDisk.Text() != before) __builtin_trap();
  }
  return 0;
}
