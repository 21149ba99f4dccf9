#include "scan/quick_scan.h"

#include "core/prompter.h"
#include "core/report_log.h"
#include "core/text.h"
#include "db/name_range.h"
#include "db/signature_reader.h"
#include "paths/file_info.h"
#include "paths/folder_listings.h"
#include "scan/fixed_texts.h"
#include "scan/name_patterns.h"
#include "scan/resolved_index.h"
#include "scan/running_process_finder.h"
#include "scan/scan_context.h"
#include "scan/scan_plan.h"
#include "scan/scan_view.h"
#include "scan/startup_process_index.h"
#include "scan/wildcard_list.h"

#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sentrel {
namespace {

// Where the scan goes after a step.
enum class Next { kGoOn, kNextLine, kEnd };

class QuickScan {
 public:
  QuickScan(ScanContext& app, ScanView& view, QuickScanOptions options)
      : app_(app),
        view_(view),
        files_(app.GetPlatform().GetFileSystem()),
        system_(app.GetPlatform().GetSystemInfo()),
        folders_(app.GetPlatform()),
        listings_(files_),
        processes_(app.GetPlatform(), listings_, options.terminateProcesses),
        options_(options),
        reportLog_(options.reportLog),
        reportMode_(options.reportLog != nullptr) {}

  QuickScanOutcome Run() {
    Start();
    std::vector<PlannedLine>& lines = plan_->Lines();
    size_t next = 0;
    for (;;) {
      TakeLineTime();
      if (app_.abortRequested) break;
      app_.PumpMessages();
      if (next == lines.size()) break;
      PlannedLine& line = lines[next++];
      lastLineNumber_ = line.lineNumber;
      lastLine_ = line.entry.line;
      if (ScanLine(line) == Next::kEnd) break;
    }
    End();
    return {found_, app_.abortRequested, alertCount_, lastLineNumber_, lastLine_};
  }

 private:
  void TakeLineTime() { lineTime_ = system_.Now(); }
  std::string LineTime() { return system_.FormatLongTime(lineTime_); }
  const std::string& Message(MessageId id) const { return app_.Message(id); }

  void Start() {
    TakeLineTime();
    view_.ClearLog();
    view_.AddLogLine(LineTime() + Message(MessageId::kScanningWait));
    headerWritten_ = false;
    app_.abortRequested = false;
    found_ = false;
    alertCount_ = 0;
    app_.alerts.Clear();
    app_.infectionStatistics.Clear();
    view_.ClearAlertLines();
    // The database is read whole before the disk is touched; its lines are scanned from
    // the plan in their order.
    plan_.emplace(app_.Database(), folders_);
    if (!reportMode_) {
      view_.AddAlertLine(Message(MessageId::kScanningHeader), false, false);
      view_.EnterBusyState();
      view_.SetStatus(Message(MessageId::kInitializing));
      if (IndexWanted()) RefreshIndexListingFolders();
    }
    index_.emplace(app_.startupIndex, folders_, listings_);
  }

  // A line reads the index when it is digest-only or its path may draw on a name pattern:
  // its own, or that of the running program whose path takes its place.
  bool IndexWanted() {
    if (options_.refreshIndex || plan_->ReadsIndex()) return true;
    return plan_->LooksForRunningPrograms() && processes_.AnyNameWithPattern();
  }

  // The index is built while a thread of its own lists the folders of the database's
  // paths: the one waits on digests, processes and services, the other on folders. The
  // listings are the lister's alone until it is joined; the index does not read them.
  void RefreshIndexListingFolders() {
    std::thread lister([this] {
      try {
        plan_->ListFolders(listings_);
      } catch (const std::exception&) {
        // What was listed stays; the rest is listed when the scan asks.
      }
    });
    // A startup list refresh that fails leaves the records it read; the index is built
    // all the same, and an index step that fails keeps what it added.
    bool ready = true;
    try {
      view_.RefreshStartupList();
    } catch (const std::exception&) {
      ready = false;
    }
    try {
      ready &= BuildStartupAndProcessIndex(app_, view_.Sources(), folders_);
    } catch (...) {
      lister.join();
      throw;
    }
    lister.join();
    if (!ready) view_.SetStatus(Message(MessageId::kInitializeError));
  }

  // Tested before every candidate that a list or a range produces.
  bool AbortBeforeCandidate() {
    if (app_.abortRequested) return true;
    app_.PumpMessages();
    return false;
  }

  Next ScanLine(PlannedLine& line) {
    const TsVirName& record = line.entry.record;
    const bool digestOnly = line.digestOnly;
    const SignatureEntry& entry = line.entry;

    const std::string target = record.Folder + record.FileName;
    PathList wildcard;
    if (record.FileName.find("<>") != std::string::npos) {
      wildcard = WildcardList(files_, target, [this] { app_.PumpMessages(); });
      const std::string prefix = target.substr(0, target.find("<>"));
      // A match must carry the part before "<>" in its long name.
      if (!wildcard.empty() && (prefix.empty() || !ContainsNoCase(JoinPathList(wildcard), prefix))) wildcard.clear();
    }
    if (wildcard.empty())
      return ScanFirstLevel(record, entry.noProcess, digestOnly, target, record.FileName, record.Name);
    for (const auto& path : wildcard) {
      if (AbortBeforeCandidate()) return Next::kEnd;
      const Next next = ScanFirstLevel(record, entry.noProcess, digestOnly, path, std::string(FileNamePart(path)),
                                       GeneratedAlertName(path, true));
      if (next != Next::kGoOn) return next;
    }
    return Next::kGoOn;
  }

  bool IsReparsePoint(const std::string& path) {
    auto attributes = files_.Attributes(path);
    return attributes && (*attributes & file_attribute::kReparsePoint) != 0;
  }

  Next ScanFirstLevel(const TsVirName& record, bool noProcess, bool digestOnly, std::string path,
                      const std::string& fileName, const std::string& name) {
    if (fileName.empty() && !record.Folder.empty() && listings_.FolderPresent(record.Folder)) {
      ReportFolder(path, name, record.Folder);
      return Next::kNextLine;
    }
    if (digestOnly) {
      path = index_->LookUpDigest(record.MD5);
      if (path.empty()) return Next::kNextLine;
      if (listings_.FilePresent(path)) {
        if (FileDigestText(files_, path) != record.MD5) return Next::kNextLine;
        processes_.Terminate(path);
      }
    } else if (!noProcess && !fileName.empty()) {
      // A running program whose path holds the file name is the infection, wherever it runs from.
      std::string running = processes_.Find("\\" + fileName);
      if (!running.empty()) path = std::move(running);
    }

    if (!HasNameRange(path)) return ScanSecondLevel(path, name, name);
    Next next = Next::kGoOn;
    GenerateNameRange(path, [&](const std::string& generated) {
      if (AbortBeforeCandidate()) {
        next = Next::kEnd;
        return false;
      }
      const std::string generatedName = GeneratedAlertName(generated, false);
      next = ScanSecondLevel(generated, generatedName, generatedName);
      return next == Next::kGoOn;
    });
    return next;
  }

  Next ScanSecondLevel(const std::string& path, const std::string& name, const std::string& displayName) {
    view_.SetStatus(Message(MessageId::kChecking) + displayName);
    PathList patterns;
    try {
      patterns = NamePatterns(path, *index_, listings_, [this] { app_.PumpMessages(); });
    } catch (const std::exception&) {
      patterns.clear();
    }
    if (patterns.empty()) {
      Check(path, name, displayName);
      return Next::kGoOn;
    }
    for (const auto& found : patterns) {
      if (AbortBeforeCandidate()) return Next::kEnd;
      const std::string lockedName = GeneratedAlertName(found, true);
      Check(found, lockedName, lockedName);
    }
    return Next::kGoOn;
  }

  // The position the new item's line will have once the header line is gone.
  int32_t NextLineIndex() { return view_.AlertLineCount() - (reportMode_ ? 0 : 1); }

  void Check(const std::string& path, const std::string& name, const std::string& displayName) {
    if (!listings_.FilePresent(path)) return;
    const std::string shown = DisplayName(displayName);
    processes_.Terminate(path);
    std::optional<std::string> digest;
    auto digestOf = [&]() -> const std::string& {
      if (!digest) digest = FileDigestText(files_, path);
      return *digest;
    };
    if (app_.infectionStatistics.Count() < kMaxStatisticsLines) {
      app_.infectionStatistics.Add(StatisticsLine(path, name, digestOf(), FileSize(files_, path)));
    }
    found_ = true;
    if (app_.alerts.Listed(path)) return;

    app_.alerts.Add(
        {.path = path, .name = name, .kind = AlertKind::kFile, .lineIndex = NextLineIndex(), .digest = digestOf()});
    view_.AddAlertLine(Message(MessageId::kInfectedWith) + shown, true, true);
    ++alertCount_;
    view_.AddLogLine(LineTime() + Message(MessageId::kInfectedFile) + shown + ") " + path);
    WriteReportLine(Message(MessageId::kInfectedWith) + shown + std::string(fixed_text::kReportFileMark) + path);
  }

  // The folder and everything below it; a second signature for the same folder adds a
  // second line though the item is there once.
  void ReportFolder(const std::string& path, const std::string& name, const std::string& folder) {
    found_ = true;
    app_.alerts.Add({.path = path, .name = name, .kind = AlertKind::kFolder, .lineIndex = NextLineIndex()});
    view_.AddAlertLine(Message(MessageId::kInfectedWith) + name, true, true);
    ++alertCount_;
    view_.AddLogLine(LineTime() + Message(MessageId::kInfectedDirectory) + folder);
    if (!IsReparsePoint(folder)) WalkFlaggedFolder(folder, name);
    WriteReportLine(Message(MessageId::kInfectedWith) + name + std::string(fixed_text::kReportFolderMark) + folder);
  }

  // Every file below the folder is an alert without a line of its own. The walk neither
  // pumps nor tests the abort flag.
  //
  // A junction or symbolic link is an item of its own and the walk stops there: what it
  // leads to (system32, or the flagged folder itself, over and over) is not the folder's,
  // and the fix removes the link alone. A flagged folder that is itself a link is not walked.
  void WalkFlaggedFolder(const std::string& folder, const std::string& name) {
    const std::string walkTime = system_.FormatLongTime(system_.Now());
    const std::string base = folder.ends_with('\\') ? folder : folder + "\\";
    for (const FileEntry& entry : files_.Find(base + "*.*")) {
      const std::string path = base + entry.name;
      if (entry.IsFolder()) {
        if (entry.name.starts_with('.')) continue;
        app_.alerts.Add({.path = path, .name = name, .kind = AlertKind::kSubFolder});
        if (!entry.IsReparsePoint()) WalkFlaggedFolder(path, name);
        continue;
      }
      if (!app_.alerts.Listed(path)) {
        app_.alerts.Add(
            {.path = path, .name = name, .kind = AlertKind::kFileInFolder, .digest = FileDigestText(files_, path)});
      }
      ++alertCount_;
      view_.AddLogLine(walkTime + Message(MessageId::kInfectedFile) + name + ") " + path);
    }
  }

  void WriteReportLine(const std::string& line) {
    if (reportLog_ == nullptr) return;
    if (!headerWritten_) {
      reportLog_->WriteLine("");
      reportLog_->WriteLine(Message(MessageId::kReportHeading1));
      reportLog_->WriteLine(Message(MessageId::kReportHeading2));
      reportLog_->WriteLine(Message(MessageId::kReportHeading3));
      headerWritten_ = true;
    }
    reportLog_->WriteLine(line);
  }

  MessageAnswer ShowBox(MessageRequest request) {
    request.topmost = true;
    request.foreground = true;
    return app_.GetPrompter().Show(request);
  }

  void End() {
    TakeLineTime();
    if (reportMode_) return;
    if (found_) {
      view_.SetFixEnabled(true);
      view_.AddLogLine(LineTime() + ": " + std::to_string(view_.AlertLineCount() - 1) +
                       Message(MessageId::kDangerousFound));
      view_.AddLogLine(Message(MessageId::kClickFixSelected));
      view_.SetMainWindowEnabled(false);
      ShowBox({.text = fixed_text::DangerousFilesBox(alertCount_),
               .caption = Message(MessageId::kAlertCaption),
               .icon = MessageIcon::kInformation});
      view_.SetMainWindowEnabled(true);
    } else {
      view_.AddLogLine(LineTime() + Message(MessageId::kCleanLog));
      view_.AddAlertLine(Message(MessageId::kCleanLine), false, false);
      view_.SetMainWindowEnabled(false);
      ShowBox({.text = Message(MessageId::kCleanBox),
               .caption = Message(MessageId::kInformationCaption),
               .icon = MessageIcon::kInformation});
      if (app_.uploadOfferFlag) {
        const MessageAnswer answer = ShowBox({.text = Message(MessageId::kUploadQuestion),
                                              .caption = Message(MessageId::kQuestionCaption),
                                              .icon = MessageIcon::kQuestion,
                                              .buttons = MessageButtons::kYesNo});
        if (answer == MessageAnswer::kYes) view_.StartLogUpload();
      }
      view_.SetMainWindowEnabled(true);
    }
    view_.DeleteAlertLine(0);
    view_.LeaveBusyState(found_);
    view_.SetStatus(Message(app_.abortRequested ? MessageId::kScanAborted : MessageId::kScanFinished));
  }

  ScanContext& app_;
  ScanView& view_;
  FileSystem& files_;
  SystemInfo& system_;
  SystemFolders folders_;
  // Every file-present and folder-present question of the scan is answered from one listing
  // per folder, taken when the scan first asks about the folder and kept until it ends. What
  // the scan itself does cannot make a kept listing wrong: it ends programs and deletes,
  // renames or creates nothing (the report log it writes to is there before it starts). A
  // listing's "there" is asked again of the file system all the same, since an ended
  // program can take a file that it held open to be deleted with it; its "not there" is
  // what saves a question per line.
  FolderListings listings_;
  RunningProcessFinder processes_;
  const QuickScanOptions options_;
  ReportLog* const reportLog_;
  const bool reportMode_;
  std::optional<ScanPlan> plan_;
  std::optional<ResolvedIndex> index_;
  LocalTime lineTime_;
  bool headerWritten_ = false;
  bool found_ = false;
  int32_t alertCount_ = 0;
  size_t lastLineNumber_ = 0;
  std::string lastLine_;
};

}  // namespace

QuickScanOutcome RunQuickScan(ScanContext& app, ScanView& view, QuickScanOptions options) {
  return QuickScan(app, view, options).Run();
}

}  // namespace sentrel
