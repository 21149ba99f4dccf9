// Fuzzes what the update check makes of a downloaded list.htm: its lines, the product
// and version tests, the ", Upd " numbers of the date lines and line 6, and the choice
// of the partial chain or the full download (the update plan), with the questions
// answered from the input. The list is served signed, so the input gets past the
// signature; the server serves nothing else, so every download the list starts fails:
// the database, on disk and in memory, must come out of it as it went in.
//
// The first byte answers the questions (bit n: the n-th question, Yes when set); the rest
// is the list file.
#include "update_fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz_support::UpdateMachine& m = fuzz_support::SharedMachine();
  fuzz_support::BitPrompter prompter(data[0]);
  sentrel::UpdateContext context(m.machine, prompter);
  sentrel::NullUpdateView view;
  m.Reset(context);
  const std::string listPath = m.machine.Files().ProgramFolder() + "list.htm";
  const std::string list(reinterpret_cast<const char*>(data + 1), size - 1);
  m.machine.Files().PutFile(listPath, list);
  const std::string listUrl = "http://fuzz.test/updr2/list.htm";
  const sentrel::UpdateList parsed = sentrel::ParseUpdateList(list);
  fuzz_support::ServeSignature(m.machine, listUrl, list, sentrel::ListSignatureComment(parsed));
  // The plan on its own: a chain is never longer than its cap, and only goes forward.
  const sentrel::UpdatePlan plan =
      sentrel::PlanUpdate(parsed, context.Database().ReadDatabaseDate(), sentrel::kProgramVersionString);
  if (plan.database == sentrel::DatabaseStep::kPartialChain &&
      (plan.from > plan.to || plan.to - plan.from >= sentrel::kMaxPartialChain || plan.from <= 0)) {
    __builtin_trap();
  }
  {
    sentrel::UpdateCheck check(context, view);
    check.ListDownload().url = listUrl;
    check.ProcessList(listPath, list.size());
  }
  if (context.Database().Text() != fuzz_support::SmallDatabaseText()) __builtin_trap();
  if (!m.DiskMatchesMemory(context)) __builtin_trap();
  const auto code = context.updateResultCode;
  if (code != sentrel::UpdateResult::kCurrent && code != sentrel::UpdateResult::kNewer &&
      code != sentrel::UpdateResult::kUnusable) {
    __builtin_trap();
  }
  return 0;
}
