#include "remedy/fix_alerts.h"

#include "core/text.h"
#include "paths/file_info.h"
#include "platform/file_system.h"
#include "remedy/alert_selection.h"
#include "remedy/fix_timer.h"
#include "remedy/fixed_texts.h"
#include "scan/scan_context.h"
#include "scan/scan_view.h"
#include "sysinfo/autostart_locations.h"
#include "sysinfo/process_list.h"
#include "sysinfo/removal_recorder.h"
#include "sysinfo/startup_entries.h"

#include <cstdio>
#include <string_view>

namespace sentrel {
namespace {

// Past this many nominal seconds a file that will not go is given up.
constexpr double kRetrySeconds = 4.0;
constexpr std::string_view kStatisticsPrefix = "!Infected ";

class FixRun {
 public:
  FixRun(ScanContext& app, ScanView& view, FixTimer& timer, const std::function<bool(const TFileList&)>& keep,
         RemovalRecorder* recorder)
      : app_(app),
        view_(view),
        timer_(timer),
        keep_(keep),
        recorder_(recorder),
        files_(app.GetPlatform().GetFileSystem()),
        startTime_(app.GetPlatform().GetSystemInfo().FormatLongTime(app.GetPlatform().GetSystemInfo().Now())) {}

  FixOutcome Run() {
    Begin();
    const bool whole = FilePass() && FolderPass();
    if (whole) Summary();
    End(!whole);
    return {cleaned_, !whole, std::move(notCopied_), std::move(changed_)};
  }

 private:
  const std::string& Message(MessageId id) const { return app_.Message(id); }
  void Log(const std::string& text) { view_.AddLogLine(startTime_ + text); }

  void Begin() {
    view_.AddLogLine("");
    Log(": " + Message(MessageId::kCleaningWait));
    app_.abortRequested = false;
    view_.EnterBusyState();
  }

  // False when the run was aborted.
  bool FilePass() {
    for (const TFileList& item : app_.alerts.Items()) {
      if (app_.abortRequested) return false;
      if (!IsSelectedFile(item, view_)) continue;
      if (keep_ && keep_(item)) continue;
      if (!FixFile(item)) return false;
    }
    return true;
  }

  bool FixFile(const TFileList& item) {
    const bool hasLine = item.kind == AlertKind::kFile && item.lineIndex >= 0;
    view_.SetStatus(Message(MessageId::kCleaningStatus) + item.name);
    Log(Message(MessageId::kCleaningLog) + item.name);
    if (hasLine) view_.SetAlertLineText(item.lineIndex, Message(MessageId::kCleaningLine));
    timer_.Reset();
    timer_.Start();
    app_.PumpMessages();

    const bool locked = IsLockedAlert(item);
    // A file that cannot be looked at may still be there: it is tried like one that is.
    if (LookForFile(files_, item.path) != FilePresence::kAbsent) {
      if (app_.abortRequested) return false;
      if (!locked) {
        if (ChangedSinceScan(item)) return KeepChanged(item, hasLine);
        const Removal removal = DeleteFile(item.path);
        if (removal == Removal::kAborted) return false;
        if (removal == Removal::kNoCopy) return KeepUncopied(item, hasLine);
      }
    }
    std::string* statistics = app_.uploadOfferFlag ? FindStatisticsLine(item.path) : nullptr;
    timer_.Stop();

    // Cleaned only when the system says the file is not there.
    if (LookForFile(files_, item.path) == FilePresence::kAbsent) {
      ++cleaned_;
      if (hasLine)
        view_.SetAlertLineText(item.lineIndex, FormatCleanedLine(Message(MessageId::kCleanedLine), timer_.Seconds()));
      Log(Message(MessageId::kFileCleaned) + item.path);
      if (statistics != nullptr) *statistics += "Ok;";
      return true;
    }
    if (hasLine) view_.SetAlertLineText(item.lineIndex, std::string(fixed_text::kFixFailedLinePrefix) + item.path);
    Log(Message(MessageId::kCannotCleanLog));
    if (statistics != nullptr) *statistics += locked ? "Locked_Err;" : "Err;";
    view_.SetMainWindowEnabled(false);
    ShowTopmostBox(app_, {.text = Message(MessageId::kCannotCleanBox) + item.path + ".",
                          .caption = Message(MessageId::kErrorCaption),
                          .icon = MessageIcon::kError});
    view_.SetMainWindowEnabled(true);
    return true;
  }

  // The path must still hold what the scan found there: the same content (the digest the scan took),
  // reached through real folders alone. A file replaced since, or a folder on the way that became a
  // junction or a link, would steer the removal somewhere the scan never looked.
  bool ChangedSinceScan(const TFileList& item) {
    if (PathHasLink(item.path)) return true;
    return FileDigestText(files_, item.path) != item.digest;
  }

  bool PathHasLink(const std::string& path) {
    // From the first folder below the drive's root to the file itself.
    size_t at = path.find('\\');
    while (at != std::string::npos) {
      at = path.find('\\', at + 1);
      const std::string part = path.substr(0, at);
      const std::optional<uint32_t> attributes = files_.Attributes(part);
      if (attributes && (*attributes & file_attribute::kReparsePoint) != 0) return true;
    }
    return false;
  }

  bool KeepChanged(const TFileList& item, bool hasLine) {
    timer_.Stop();
    changed_.push_back(&item);
    if (hasLine) view_.SetAlertLineText(item.lineIndex, std::string(fixed_text::kChangedLinePrefix) + item.path);
    Log(std::string(fixed_text::kChangedLog) + item.path);
    return true;
  }

  // A file no copy of which could be kept is never removed: it stays, and its line says why.
  bool KeepUncopied(const TFileList& item, bool hasLine) {
    timer_.Stop();
    notCopied_.push_back(&item);
    if (hasLine) view_.SetAlertLineText(item.lineIndex, std::string(fixed_text::kNotCopiedLinePrefix) + item.path);
    Log(std::string(fixed_text::kNotCopiedLog) + item.path);
    return true;
  }

  // One try: end the programs running from the file (they hold it open), let
  // them go, and delete the file without its read-only mark. The first try lets the
  // recorder copy the file once no program of its own holds it any more; false when the
  // recorder refused it.
  bool Attempt(const std::string& path, bool first = false) {
    TerminateProcessesOfImage(app_.GetPlatform().GetProcesses(), path);
    app_.PumpMessages();
    if (first && recorder_ != nullptr && !recorder_->BeforeFileRemoval(path)) return false;
    files_.SetAttributes(path, 0);
    files_.DeleteFile(path);
    return true;
  }

  enum class Removal { kTried, kAborted, kNoCopy };

  // Tries until the file is gone or the retry time has passed.
  Removal DeleteFile(const std::string& path) {
    if (!Attempt(path, /*first=*/true)) return Removal::kNoCopy;
    DeleteStartupValuesForFile(files_, app_.GetPlatform().GetRegistry(), path, recorder_);
    RemoveAutostartEntriesForFile(app_.GetPlatform(), path, recorder_);
    do {
      Attempt(path);
      if (app_.abortRequested) return Removal::kAborted;
      if (timer_.Seconds() > kRetrySeconds) break;
    } while (LookForFile(files_, path) != FilePresence::kAbsent);
    return Removal::kTried;
  }

  // The file's line in the statistics list, by its name part; the list becomes unsorted
  // so that the marks added to its lines do not move them.
  std::string* FindStatisticsLine(const std::string& path) {
    InfectionStatistics& statistics = app_.infectionStatistics;
    statistics.MakeUnsorted();
    const std::string wanted = std::string(kStatisticsPrefix) + ToLower1252(FileNamePart(path));
    for (std::string& line : statistics.Lines()) {
      const std::string_view namePart = std::string_view(line).substr(0, line.find('='));
      if (EqualsNoCase(namePart, wanted)) return &line;
    }
    return nullptr;
  }

  // Backwards, so that sub-folders (listed after their parents) go first.
  bool FolderPass() {
    const auto& items = app_.alerts.Items();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      app_.PumpMessages();
      if (app_.abortRequested) return false;
      if (!item->IsFolderAlert() && !item->IsSubFolder()) continue;
      const bool hasLine = item->IsFolderAlert() && item->lineIndex >= 0;
      if (files_.RemoveFolder(item->path)) {
        if (recorder_ != nullptr) recorder_->FolderRemoved(item->path);
        ++cleaned_;
        Log(Message(MessageId::kFolderRemoved) + item->path);
        if (hasLine) view_.SetAlertLineText(item->lineIndex, Message(MessageId::kFolderCleanLine));
        continue;
      }
      Log(Message(MessageId::kCannotRemoveFolder) + item->path);
      if (hasLine) view_.SetAlertLineText(item->lineIndex, std::string(fixed_text::kFolderFixFailedLine));
    }
    return true;
  }

  void Summary() {
    Log(Message(MessageId::kCleaningFinished));
    view_.SetMainWindowEnabled(false);
    ShowTopmostBox(app_, {.text = std::to_string(cleaned_) + Message(MessageId::kAlertsCleaned),
                          .caption = Message(MessageId::kInformationCaption),
                          .icon = MessageIcon::kInformation});
    if (app_.uploadOfferFlag) {
      const MessageAnswer answer = ShowTopmostBox(app_, {.text = Message(MessageId::kFixUploadQuestion),
                                                         .caption = Message(MessageId::kQuestionCaption),
                                                         .icon = MessageIcon::kQuestion,
                                                         .buttons = MessageButtons::kYesNo});
      if (answer == MessageAnswer::kYes) view_.StartLogUpload();
    }
    view_.SetMainWindowEnabled(true);
  }

  void End(bool aborted) {
    // An abort in the middle of a file leaves the counter running otherwise.
    timer_.Stop();
    if (aborted) Log(Message(MessageId::kCleaningAborted));
    view_.AddLogLine(Message(MessageId::kScanAgain));
    view_.LeaveBusyState(/*fixEnabled=*/false);
    view_.SetStatus(Message(aborted ? MessageId::kFixAborted : MessageId::kFixFinished));
  }

  ScanContext& app_;
  ScanView& view_;
  FixTimer& timer_;
  const std::function<bool(const TFileList&)>& keep_;
  RemovalRecorder* recorder_;
  FileSystem& files_;
  const std::string startTime_;
  int cleaned_ = 0;
  std::vector<const TFileList*> notCopied_;
  std::vector<const TFileList*> changed_;
};

}  // namespace

FixOutcome FixSelectedAlerts(ScanContext& app, ScanView& view, FixTimer& timer,
                             const std::function<bool(const TFileList&)>& keep, RemovalRecorder* recorder) {
  return FixRun(app, view, timer, keep, recorder).Run();
}

std::string FormatCleanedLine(const std::string& text, double seconds) {
  const size_t at = text.find("%f");
  if (at == std::string::npos) return text;
  char number[32];
  std::snprintf(number, sizeof number, "%.2f", seconds);
  return text.substr(0, at) + number + text.substr(at + 2);
}

bool IsGone(FileSystem& files, const std::string& path) {
  return !files.Attributes(path) && LookForFile(files, path) == FilePresence::kAbsent;
}

}  // namespace sentrel
