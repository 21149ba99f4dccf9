// The update against the work it cannot avoid, each measured in one run, best of several rounds,
// on the wall clock (the transfers run on worker threads).
//
// - chain: a partial chain of 100 pieces of 1,000 lines each onto a database of 10 MiB of text,
//   served by the simulated network, from the list's arrival to files.dat written, against
//   unscrambling the same pieces, appending them to the text and one save. Target: at most 1.5 x.
// - full: the signature check, test-load and atomic replace of a downloaded 10 MiB database (what
//   the download's done event does) against loading the same file alone. Target: at most 1.3 x.
// - memory: the peak resident memory during the chain above the process before the database was
//   loaded, against the text the chain ends with. Target: at most 2 x.
// Exits with 1 when a ratio misses its target.
#include "bench_support.h"
#include "core/scripted_prompter.h"
#include "db/bzip2_container.h"
#include "db/database_source.h"
#include "db/scrambler.h"
#include "db/signature_database.h"
#include "platform/sim/sim_machine.h"
#include "update/update_check.h"
#include "update/update_signature.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kTextLength = size_t{10} << 20;
constexpr int kPieces = 100;
constexpr int kLinesPerPiece = 1000;
constexpr int kFirstNumber = 1000;
constexpr int kRounds = 5;
constexpr double kChainTarget = 1.5;
constexpr double kFullTarget = 1.3;
constexpr double kMemoryTarget = 2.0;
constexpr const char* kServer = "http://bench.test";

std::string DateLine(int number) {
  std::string line = "Bench database 2026-12, Upd " + std::to_string(number);
  line.resize(sentrel::kHeaderLineLength, ' ');
  return line;
}

// Every file is served signed with the repository's test key, as the update takes no other.
const sentrel::minisign::SecretKey& TestKey() {
  static const sentrel::minisign::SecretKey key = [] {
    std::ifstream file(SENTREL_TEST_KEY_FILE, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return *sentrel::minisign::ParseSecretKey(text);
  }();
  return key;
}

void ServeSigned(sentrel::sim::SimMachine& machine, const std::string& url, const std::string& bytes,
                 const std::string& comment) {
  machine.Web().Serve(url, bytes);
  machine.Web().Serve(url + std::string(sentrel::kSignatureSuffix),
                      sentrel::minisign::Sign(TestKey(), bytes, comment, "bench"));
}

std::string SignatureLine(int n) {
  return "[Bench.Sample." + std::to_string(n) + "]:%%WinTemp%%\\bench" + std::to_string(n) + "\\dropper.exe";
}

const std::string& BaseText() {
  static const std::string text = [] {
    std::string t = DateLine(kFirstNumber) + "\r\n[Start]\r\n";
    for (int n = 0; t.size() < kTextLength - 8; ++n) t += SignatureLine(n) + "\r\n";
    t.resize(kTextLength - 6);
    t.erase(t.rfind("\r\n") + 2);
    return t + "_end\r\n";
  }();
  return text;
}

// Piece i (from 1) as served: its date line, 1,000 new lines, the closing line; scrambled.
const std::vector<std::string>& Pieces() {
  static const std::vector<std::string> pieces = [] {
    std::vector<std::string> p;
    for (int i = 1; i <= kPieces; ++i) {
      std::string text = DateLine(kFirstNumber + i) + "\r\n";
      for (int l = 0; l < kLinesPerPiece; ++l) text += SignatureLine(10000000 + i * kLinesPerPiece + l) + "\r\n";
      p.push_back(sentrel::Encode(text + "_end\r\n"));
    }
    return p;
  }();
  return pieces;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Bench {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  sentrel::ScriptedPrompter prompter;
  sentrel::UpdateContext context{machine, prompter};
  sentrel::NullUpdateView view;
  std::string databasePath = sentrel::DatabasePath(machine.GetFileSystem());
  std::string packed = *sentrel::PackDatabaseSource(BaseText()).fileBytes;

  Bench() {
    auto key =
        machine.GetRegistry().OpenKey(sentrel::RegistryRoot::LocalMachine, std::string(sentrel::kUpdateOptionsKey),
                                      sentrel::KeyOpenMode::CreateIfMissing);
    key->WriteString(std::string(sentrel::kUpdateServerValue), kServer);
    for (int i = 1; i <= kPieces; ++i) {
      ServeSigned(machine, std::string(kServer) + "/updr2/upd/" + std::to_string(kFirstNumber + i) + ".htm",
                  Pieces()[static_cast<size_t>(i - 1)], sentrel::PartialSignatureComment(kFirstNumber + i));
    }
    const std::string list = "Sentrel Pro\r\n" + DateLine(kFirstNumber + kPieces) + "\r\n" +
                             std::string(sentrel::kProgramVersionString) + "\r\n\r\n0\r\n1\r\n";
    ServeSigned(machine, std::string(kServer) + "/updr2/list.htm", list,
                sentrel::ListSignatureComment(sentrel::ParseUpdateList(list)));
    ServeSigned(machine, std::string(kServer) + "/updr2/files2.htm", packed,
                sentrel::DatabaseSignatureComment(DateLine(kFirstNumber)));
  }

  // files.dat as delivered, loaded.
  void Reset() {
    machine.Files().PutFile(databasePath, packed);
    context.Database().Load(machine.GetFileSystem(), databasePath);
  }

  // One whole check: the list, the chain and the save.
  double Chain() {
    sentrel::UpdateCheck check(context, view);
    prompter.Answer(sentrel::MessageAnswer::kYes);
    return Seconds([&] {
      check.StartUpdateCheck();
      // The whole chain runs inside the list's done event, in the pump; once it has run
      // there is nothing more to wait for.
      for (context.PumpMessages(); check.ListDownloadRunning(); context.PumpMessages()) {
        context.WaitForPosted(std::chrono::milliseconds(10));
      }
    });
  }

  // The same bytes without the update: unscrambled, appended, saved once.
  double Reference() {
    return Seconds([&] {
      sentrel::MemoryStream& text = context.Database().Stream();
      for (const std::string& piece : Pieces()) {
        const std::string plain = sentrel::Decode(piece);
        const size_t lines = plain.find("\r\n") + 2;
        text.WriteAt(0, std::string_view(plain).substr(0, lines));
        text.WriteAt(text.Size() - 6, std::string_view(plain).substr(lines));
      }
      context.Database().Save(machine.GetFileSystem(), databasePath);
    });
  }
};

}  // namespace

int main() {
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  Bench bench;
  const std::string chainEnd = [&] {
    std::string text = BaseText();
    text.resize(text.size() - 6);
    for (const std::string& piece : Pieces()) {
      const std::string plain = sentrel::Decode(piece);
      text += plain.substr(plain.find("\r\n") + 2);
      text.resize(text.size() - 6);
    }
    text.replace(0, sentrel::kHeaderLineLength, DateLine(kFirstNumber + kPieces));
    return text + "_end\r\n";
  }();

  double chain = 1e9, reference = 1e9, full = 1e9, load = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    bench.Reset();
    chain = std::min(chain, bench.Chain());
    sentrel::SignatureDatabase written;
    written.Load(bench.machine.GetFileSystem(), bench.databasePath);
    if (written.Text() != chainEnd || bench.context.Database().Text() != chainEnd) {
      std::fprintf(stderr, "the chain did not end with the database it should\n");
      return 1;
    }
    bench.Reset();
    reference = std::min(reference, bench.Reference());

    // The full download's done event: test-load of filess.dat, then the replace.
    bench.Reset();
    const std::string download = bench.machine.Files().ProgramFolder() + "filess.dat";
    bench.machine.Files().PutFile(download, bench.packed);
    sentrel::UpdateCheck check(bench.context, bench.view);
    bench.context.partialMode = false;
    // As the list's arrival sets them: the download's address (its signature is fetched
    // beside it) and the database it must be.
    check.FileDownload().url = std::string(kServer) + "/updr2/files2.htm";
    check.ExpectDatabase(DateLine(kFirstNumber));
    full = std::min(full, Seconds([&] { check.FileDownloadDone(download, bench.packed.size()); }));
    if (bench.machine.Files().FileLength(download) || bench.context.Database().Text() != BaseText()) {
      std::fprintf(stderr, "the full download was not taken\n");
      return 1;
    }
    load = std::min(load, Seconds([&] {
                      sentrel::SignatureDatabase alone;
                      alone.Load(bench.machine.GetFileSystem(), bench.databasePath);
                    }));
  }

  // Last, since it changes how the allocator gives memory back.
  bench.machine.Files().PutFile(bench.databasePath, bench.packed);
  bench.context.Database() = sentrel::SignatureDatabase();
  const long before = bench_support::StartPeakMemory();
  bench.context.Database().Load(bench.machine.GetFileSystem(), bench.databasePath);
  bench.Chain();
  const long peak = bench_support::PeakBytesAbove(before);

  std::printf("database text %zu bytes, %d pieces of %d lines (%zu bytes of text after the chain); best of %d\n",
              BaseText().size(), kPieces, kLinesPerPiece, chainEnd.size(), kRounds);
  std::printf("chain: %.1f ms, unscramble + append + one save: %.1f ms\n", chain * 1e3, reference * 1e3);
  std::printf("full download's test-load and replace: %.1f ms, load alone: %.1f ms\n", full * 1e3, load * 1e3);
  if (peak >= 0) std::printf("peak memory of the database during the chain: %.1f MiB\n", peak / 1048576.0);
  const bool chainMet =
      bench_support::ReportAtMost("chain / unscramble + append + save", chain, reference, kChainTarget);
  const bool fullMet = bench_support::ReportAtMost("test-load + replace / load alone", full, load, kFullTarget);
  const bool memoryMet = bench_support::ReportAtMost("peak memory during the chain / text", static_cast<double>(peak),
                                                     static_cast<double>(chainEnd.size()), kMemoryTarget);
  return chainMet && fullMet && memoryMet ? 0 : 1;
}
