#include "engine/program_entry.h"

#include "core/text.h"
#include "engine/fixed_texts.h"

namespace sentrel {
namespace {

std::string InProgramFolder(FileSystem& files, std::string_view name) {
  return files.ProgramFolder() + std::string(name);
}

// The handoff has no window to report on, so what goes wrong is left in a log file
// beside the program, one dated line per event.
void LogHandoffEvent(Platform& platform, const std::string& text) {
  FileSystem& files = platform.GetFileSystem();
  SystemInfo& system = platform.GetSystemInfo();
  const LocalTime now = system.Now();
  const std::string path = InProgramFolder(files, kHandoffLogFileName);
  std::string log = files.ReadFile(path).value_or("");
  log += system.FormatShortDate(now) + " " + system.FormatLongTime(now) + " " + text + "\r\n";
  files.WriteFile(path, log);
}

}  // namespace

// The name test is exact: "SENXT.EXE" is an ordinary start. Deleting the left-over
// upgrade may fail while its handoff process is still ending; it goes on the next start.
StartKind BeginStart(FileSystem& files) {
  files.SetCurrentFolder(files.ProgramFolder());
  if (FileNamePart(files.ProgramPath()) == kUpgradeFileName) return StartKind::kUpgradeHandoff;
  files.DeleteFile(InProgramFolder(files, kUpgradeFileName));
  return StartKind::kNormal;
}

// The image is read once and kept, so the copy does not depend on the file staying
// readable between attempts. The program it replaces is kept beside it as ".bak" (a
// version that does not start can be put back by hand), and the new one takes its name
// in one step: a failure half-way leaves the old program whole, never a cut one.
bool OwnImage::CopyTo(const std::string& path) {
  if (!bytes_) bytes_ = files_.ReadFile(files_.ProgramPath());
  if (!bytes_) return false;
  files_.SetCurrentFolder(files_.ProgramFolder());
  if (!backedUp_) backedUp_ = !files_.FileLength(path) || files_.CopyFile(path, path + ".bak", false);
  return files_.ReplaceFileAtomically(path, *bytes_);
}

// While the old version is still ending, its executable is locked and the copy fails;
// the copy is tried again after a pause. It gives up after the attempts allowed (half a
// minute by default) rather than spin for ever, and says so in the log; the old
// "sentrel.exe" is then left as it was and not started.
int RunUpgradeHandoff(Platform& platform, const Sleeper& sleep, HandoffTiming timing) {
  FileSystem& files = platform.GetFileSystem();
  const std::string target = InProgramFolder(files, kProgramFileName);
  OwnImage image(files);
  bool copied = false;
  for (int attempt = 1; attempt <= timing.attempts && !copied; ++attempt) {
    if (attempt > 1) sleep(timing.pauseMs);
    copied = image.CopyTo(target);
  }
  if (!copied) {
    LogHandoffEvent(platform, fixed_text::UpgradeNotWritten(target, timing.attempts));
    return 1;
  }
  if (!platform.GetShell().Open(target)) LogHandoffEvent(platform, fixed_text::UpgradeNotStarted(target));
  return 0;
}

}  // namespace sentrel
