// The autostart listing against reading its files once, on a simulated machine over a real
// folder tree: 400 entries in Run values, debugger values, services and scheduled tasks that
// name 200 distinct files of 1 MiB (each file named by two entries, in other letter case).
// The reference reads each distinct file once and digests it (MD5 and SHA-256), the least
// any listing with digests must do. Targets: the listing takes at most 1.3 x the reference
// time, and with the signers checked (--verify) at most 1.5 x.
//
// Each side runs in alternating rounds and its best round counts, on the wall clock. Exits
// with 1 when a ratio misses its target.
#include "bench_support.h"
#include "engine/autostart_listing.h"
#include "paths/file_digests.h"
#include "platform/sim/sim_machine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kFileCount = 200;
constexpr size_t kFileLength = size_t{1} << 20;
constexpr int kRounds = 3;
constexpr double kTarget = 1.3;
constexpr double kVerifyTarget = 1.5;

namespace fs = std::filesystem;

double Timed(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct AutostartMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  std::vector<std::string> files;

  void Put(const std::string& windowsPath, int n) {
    std::string relative = windowsPath.substr(3);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path host = machine.Root() / "C" / relative;
    fs::create_directories(host.parent_path());
    std::string bytes(kFileLength, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + n * 7) & 0xFF);
    std::ofstream(host, std::ios::binary) << bytes;
    files.push_back(windowsPath);
  }

  AutostartMachine() {
    using sentrel::KeyOpenMode;
    using sentrel::RegistryRoot;
    auto& registry = machine.GetRegistry();
    auto run = registry.OpenKey(RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                KeyOpenMode::CreateIfMissing);
    for (int n = 0; n < kFileCount; ++n) {
      const std::string number = std::to_string(1000 + n);
      const std::string path = "C:\\Program Files\\App " + number + "\\app.exe";
      Put(path, n);
      std::string upper = path;
      std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
      switch (n % 4) {
        case 0:
          run->WriteString("a" + number, "\"" + path + "\" /tray");
          run->WriteString("b" + number, upper);
          break;
        case 1:
          registry
              .OpenKey(
                  RegistryRoot::LocalMachine,
                  "Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\p" + number + ".exe",
                  KeyOpenMode::CreateIfMissing)
              ->WriteString("Debugger", path);
          run->WriteString("c" + number, "cmd.exe /c \"" + upper + "\"");
          break;
        case 2: {
          auto service =
              registry.OpenKey(RegistryRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\svc" + number,
                               KeyOpenMode::CreateIfMissing);
          service->WriteExpandString("ImagePath", "\"" + path + "\" -k");
          run->WriteString("d" + number, upper + " -x");
          break;
        }
        default:
          machine.Files().PutFile("C:\\Windows\\system32\\Tasks\\Task" + number,
                                  "<Task><Actions><Exec><Command>" + path +
                                      "</Command><Arguments>-s</Arguments>"
                                      "</Exec></Actions></Task>");
          run->WriteString("e" + number, "rundll32.exe \"" + upper + "\",Run");
          break;
      }
    }
  }
};

}  // namespace

int main() {
  AutostartMachine bench;
  std::printf("%zu files of %zu KiB written\n", bench.files.size(), kFileLength / 1024);
  double bestReference = 1e30, bestListing = 1e30, bestVerified = 1e30;
  size_t rows = 0;
  for (int round = 0; round < kRounds; ++round) {
    const double reference = Timed([&] {
      for (const std::string& path : bench.files) {
        if (!sentrel::FileDigestsOf(bench.machine.Files(), path)) std::exit(2);
      }
    });
    const double listing = Timed([&] { rows = sentrel::ListAutostart(bench.machine, {}).size(); });
    const double verified = Timed([&] { sentrel::ListAutostart(bench.machine, {.verify = true}); });
    bestReference = std::min(bestReference, reference);
    bestListing = std::min(bestListing, listing);
    bestVerified = std::min(bestVerified, verified);
    std::printf("round %d: files once %.2f s, listing %.2f s, with --verify %.2f s\n", round + 1, reference, listing,
                verified);
  }
  std::printf("%zu rows\n", rows);
  const bool met = bench_support::ReportAtMost("listing / files once", bestListing, bestReference, kTarget);
  const bool verifiedMet =
      bench_support::ReportAtMost("listing --verify / files once", bestVerified, bestReference, kVerifyTarget);
  return met && verifiedMet ? 0 : 1;
}
