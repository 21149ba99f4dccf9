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

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace sentrel {
namespace {

// Past this many nominal seconds a file that will not go is given up.
constexpr double kRetrySeconds = 4.0;
constexpr std::string_view kStatisticsPrefix = "!Infected ";
// The files copied into the journal together before any of them goes: the entry is then written once
// for the group. Bounded so that a run killed in the middle leaves little copied that was not
// removed, and the window is not kept from its messages for long.
constexpr size_t kGroupFiles = 64;
constexpr uint64_t kGroupBytes = uint64_t{8} << 20;
constexpr auto kGroupTime = std::chrono::milliseconds(250);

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
        images_(app.GetPlatform().GetProcesses()),
        startupValues_(files_, app.GetPlatform().GetRegistry()),
        startTime_(app.GetPlatform().GetSystemInfo().FormatLongTime(app.GetPlatform().GetSystemInfo().Now())) {}

  FixOutcome Run() {
    Begin();
    const bool whole = FilePass() && FolderPass();
    if (whole) Summary();
    End(!whole);
    return {cleaned_, !whole, std::move(notCopied_), std::move(changed_)};
  }

 private:
  // What the look ahead of a file's removal found.
  enum class Prepared {
    kNothing,  // absent, or locked for a person to judge: nothing to remove
    kReady,    // what the scan saw, with its copy recorded when there is a recorder
    kChanged,  // not what the scan saw, or reached through a link
    kNoCopy,   // no copy of it could be kept
  };
  struct Step {
    const TFileList* item;
    bool present;
    Prepared state;
  };

  const std::string& Message(MessageId id) const { return app_.Message(id); }
  void Log(const std::string& text) { view_.AddLogLine(startTime_ + text); }

  void Begin() {
    view_.AddLogLine("");
    Log(": " + Message(MessageId::kCleaningWait));
    app_.abortRequested = false;
    view_.EnterBusyState();
  }

  // False when the run was aborted. The files go in groups: each group is looked at and copied first,
  // then recorded at once, then removed file by file, each with its lines as before.
  bool FilePass() {
    std::vector<const TFileList*> selected;
    for (const TFileList& item : app_.alerts.Items()) {
      if (!IsSelectedFile(item, view_)) continue;
      if (keep_ && keep_(item)) continue;
      selected.push_back(&item);
    }
    size_t next = 0;
    while (next < selected.size()) {
      if (app_.abortRequested) return false;
      const std::vector<Step> group = PrepareGroup(selected, next);
      for (size_t index = 0; index < group.size(); ++index) {
        if (app_.abortRequested || !FixFile(group[index])) {
          WithdrawLeftCopies(group, index);
          return false;
        }
      }
    }
    return true;
  }

  // Without a journal nothing is gained by a group, and the look stays right before each removal.
  std::vector<Step> PrepareGroup(const std::vector<const TFileList*>& selected, size_t& next) {
    const size_t limit = recorder_ != nullptr ? kGroupFiles : 1;
    const auto start = std::chrono::steady_clock::now();
    std::vector<Step> group;
    uint64_t bytes = 0;
    while (next < selected.size() && group.size() < limit) {
      if (!group.empty() && (bytes >= kGroupBytes || std::chrono::steady_clock::now() - start >= kGroupTime)) break;
      group.push_back(Prepare(*selected[next++], bytes));
    }
    // Named by the entry, flushed, before any of them goes; an entry that cannot be written keeps them all.
    if (recorder_ != nullptr && !recorder_->CommitCopies()) {
      for (Step& step : group) {
        if (step.state == Prepared::kReady) step.state = Prepared::kNoCopy;
      }
    }
    return group;
  }

  Step Prepare(const TFileList& item, uint64_t& bytes) {
    // A file that cannot be looked at may still be there: it is tried like one that is.
    const bool present = LookForFile(files_, item.path) != FilePresence::kAbsent;
    if (!present || IsLockedAlert(item)) return {&item, present, Prepared::kNothing};
    return {&item, true, Look(item, bytes)};
  }

  // The path must still hold what the scan found there: the same content (the digest the scan took),
  // reached through real folders alone. A file replaced since, or a folder on the way that became a
  // junction or a link, would steer the removal somewhere the scan never looked. The copy for the
  // journal is made from the same reading the digest is taken from, so what goes is what was copied.
  Prepared Look(const TFileList& item, uint64_t& bytes) {
    if (PathHasLink(item.path)) return Prepared::kChanged;
    if (recorder_ == nullptr) return SameAsScanned(item) ? Prepared::kReady : Prepared::kChanged;
    // A program of a file changed since the scan is not the one the scan found: it is looked at before
    // its programs end. They end before the copy, so that the copy is of the file as it goes.
    if (images_.Runs(item.path)) {
      if (!SameAsScanned(item)) return Prepared::kChanged;
      EndPrograms(item.path);
    }
    const RemovalRecorder::FileCopy copy = recorder_->CopyBeforeRemoval(item.path);
    if (!copy.kept) return SameAsScanned(item) ? Prepared::kNoCopy : Prepared::kChanged;
    bytes += copy.bytes;
    if (copy.digest.empty() ? SameAsScanned(item) : copy.digest == item.digest) return Prepared::kReady;
    recorder_->WithdrawCopies({item.path});
    return Prepared::kChanged;
  }

  bool SameAsScanned(const TFileList& item) { return FileDigestText(files_, item.path) == item.digest; }

  // Each folder on the way is looked at once per fix; the file itself every time.
  bool PathHasLink(const std::string& path) {
    // From the first folder below the drive's root to the file itself.
    size_t at = path.find('\\');
    while (at != std::string::npos) {
      at = path.find('\\', at + 1);
      const std::string part = path.substr(0, at);
      const bool folder = at != std::string::npos;
      std::string lower;
      if (folder) {
        lower = ToLower1252(part);
        if (realFolders_.count(lower) > 0) continue;
      }
      const std::optional<uint32_t> attributes = files_.Attributes(part);
      if (attributes && (*attributes & file_attribute::kReparsePoint) != 0) return true;
      if (folder && attributes) realFolders_.insert(std::move(lower));
    }
    return false;
  }

  // A run stopped in the middle of a group: the copies of the files it did not remove are not kept.
  void WithdrawLeftCopies(const std::vector<Step>& group, size_t from) {
    if (recorder_ == nullptr) return;
    std::vector<std::string> left;
    for (size_t index = from; index < group.size(); ++index) {
      const Step& step = group[index];
      if (step.state == Prepared::kReady && LookForFile(files_, step.item->path) == FilePresence::kPresent) {
        left.push_back(step.item->path);
      }
    }
    if (!left.empty()) recorder_->WithdrawCopies(left);
  }

  bool FixFile(const Step& step) {
    const TFileList& item = *step.item;
    const bool hasLine = item.kind == AlertKind::kFile && item.lineIndex >= 0;
    view_.SetStatus(Message(MessageId::kCleaningStatus) + item.name);
    Log(Message(MessageId::kCleaningLog) + item.name);
    if (hasLine) view_.SetAlertLineText(item.lineIndex, Message(MessageId::kCleaningLine));
    timer_.Reset();
    timer_.Start();
    app_.PumpMessages();

    const bool locked = IsLockedAlert(item);
    std::optional<bool> gone;
    if (step.present) {
      if (app_.abortRequested) return false;
      if (step.state == Prepared::kChanged) return KeepChanged(item, hasLine);
      if (step.state == Prepared::kNoCopy) return KeepUncopied(item, hasLine);
      if (step.state == Prepared::kReady) {
        const Removal removal = DeleteFile(item.path);
        if (removal == Removal::kAborted) return false;
        gone = removal == Removal::kGone;
      }
    }
    std::string* statistics = app_.uploadOfferFlag ? FindStatisticsLine(item.path) : nullptr;
    timer_.Stop();

    // Cleaned only when the system says the file is not there.
    if (gone.value_or(LookForFile(files_, item.path) == FilePresence::kAbsent)) {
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

  // Ends the programs running from the file (they hold it open). A program that ended may have
  // written its startup value back on its way out: the values are read again.
  void EndPrograms(const std::string& path) {
    if (images_.Terminate(path) == 0) return;
    startupValues_.Refresh();
    autostart_.reset();
    app_.WaitForRelease();
  }

  // Every removable autostart entry whose image is the file goes with it. The locations are read
  // once per fix, as the startup values are, and again after a program was ended.
  void RemoveAutostartEntries(const std::string& path) {
    if (!autostart_) autostart_ = GatherAutostartEntries(app_.GetPlatform());
    for (auto entry = autostart_->begin(); entry != autostart_->end();) {
      if (!EqualsNoCase(entry->image, path)) {
        ++entry;
        continue;
      }
      RemoveAutostartEntry(app_.GetPlatform(), *entry, recorder_);
      entry = autostart_->erase(entry);
    }
  }

  // One try: end the programs running from the file, let them go, and delete the file without its
  // read-only mark.
  void Attempt(const std::string& path) {
    EndPrograms(path);
    app_.PumpMessages();
    files_.SetAttributes(path, 0);
    files_.DeleteFile(path);
  }

  enum class Removal { kGone, kStays, kAborted };

  // Tries until the file is gone or the retry time has passed; a file gone at the first try is not
  // tried again.
  Removal DeleteFile(const std::string& path) {
    Attempt(path);
    startupValues_.DeleteValuesFor(path, recorder_);
    RemoveAutostartEntries(path);
    // The window gets its messages once more before the file is looked at again, as between two tries.
    app_.PumpMessages();
    if (app_.abortRequested) return Removal::kAborted;
    while (LookForFile(files_, path) != FilePresence::kAbsent) {
      if (timer_.Seconds() > kRetrySeconds) return Removal::kStays;
      // A program started since the processes were listed may hold it.
      images_.Refresh();
      app_.WaitForRelease();
      Attempt(path);
      if (app_.abortRequested) return Removal::kAborted;
    }
    return Removal::kGone;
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
  // Per fix: the running programs and the startup values, and the folders found to be real ones.
  RunningImages images_;
  StartupValuesByFile startupValues_;
  std::optional<std::vector<AutostartEntry>> autostart_;
  std::unordered_set<std::string> realFolders_;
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
