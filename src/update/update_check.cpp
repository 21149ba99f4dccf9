#include "update/update_check.h"

#include "db/database_source.h"
#include "db/scrambler.h"
#include "db/signature_database.h"
#include "update/update_signature.h"

#include <algorithm>
#include <new>
#include <utility>

namespace sentrel {
namespace {

constexpr std::string_view kListFileName = "list.htm";
constexpr std::string_view kProgramFileName = "senxt.exe";
constexpr std::string_view kFullDownloadFileName = "filess.dat";
constexpr std::string_view kPartialFileName = "Upd.dat";
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kUpdatedCaption = "Sentrel Pro Info";
// Smaller downloads are not taken for a database or a piece of one.
constexpr uint64_t kSmallestDatabaseDownload = 100;
// The date line with its CR LF, and the closing line with its CR LF.
constexpr size_t kDateLineBytes = kHeaderLineLength + 2;
constexpr size_t kClosingLineBytes = kTerminatorLineLength + 2;

MessageRequest Box(MessageId message, std::string text, std::string caption, MessageIcon icon, MessageButtons buttons) {
  MessageRequest request;
  request.message = message;
  request.text = std::move(text);
  request.caption = std::move(caption);
  request.icon = icon;
  request.buttons = buttons;
  request.topmost = true;
  request.foreground = true;
  return request;
}

}  // namespace

std::optional<std::string> ServerUrl(std::string_view value) {
  std::string url(value);
  if (url.find("://") == std::string::npos) url = "http://" + url;
  while (url.ends_with('/')) url.pop_back();
  size_t hostStart;
  if (url.starts_with("http://")) {
    hostStart = 7;
  } else if (url.starts_with("https://")) {
    hostStart = 8;
  } else {
    return std::nullopt;
  }
  const std::string_view rest = std::string_view(url).substr(hostStart);
  const size_t colon = rest.find(':');
  const std::string_view host = rest.substr(0, colon);
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!allowed) return std::nullopt;
  }
  if (colon != std::string_view::npos) {
    const std::string_view port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5) return std::nullopt;
    int number = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number == 0 || number > 65535) return std::nullopt;
  }
  return url;
}

std::string UpdateBaseUrl(Platform& platform) {
  // Only administrators can write under HKLM: an unelevated process must not choose the
  // server whose files an elevated program takes.
  auto key = platform.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kUpdateOptionsKey));
  if (key) {
    const std::optional<std::string> configured = key->ReadString(std::string(kUpdateServerValue));
    if (configured && !configured->empty()) {
      if (std::optional<std::string> url = ServerUrl(*configured)) return *url;
    }
  }
  return std::string(kDefaultUpdateServer);
}

std::optional<UpdateList> ReadUpdateList(FileSystem& files, const std::string& path) {
  std::optional<std::string> text = files.ReadFile(path);
  if (!text) return std::nullopt;
  return ParseUpdateList(*text);
}

// Cheap enough for a whole database: only its two ends are looked at.
bool IsWholeDatabaseText(std::string_view text) {
  if (text.size() < kDateLineBytes + kClosingLineBytes) return false;
  if (text.substr(kHeaderLineLength, 2) != "\r\n") return false;
  if (text.substr(0, kHeaderLineLength).find('\r') != std::string_view::npos) return false;
  const std::string_view closing = text.substr(text.size() - kClosingLineBytes - 2);
  return closing.starts_with("\r\n") && closing.ends_with("\r\n") &&
         closing.substr(2, kTerminatorLineLength).find('\r') == std::string_view::npos;
}

bool MergePartialUpdate(MemoryStream& database, std::string_view update) {
  const size_t cr = update.find('\r');
  // Past the CR and the LF after it; a piece without a CR is all lines.
  const size_t linesStart = cr == std::string_view::npos ? 0 : std::min(cr + 2, update.size());
  const size_t tail = database.Size() >= kClosingLineBytes ? database.Size() - kClosingLineBytes : 0;
  const std::string_view lines = update.substr(linesStart);
  const size_t end = std::max(tail + lines.size(), std::min(kDateLineBytes, update.size()));
  if (end > kMaxMergedDatabaseLength) return false;
  // The room is taken before a byte changes, so running out of memory leaves the
  // database as it was. A chain grows the text piece by piece: a little room to spare
  // saves moving it each time.
  if (end > database.Capacity()) {
    try {
      database.Reserve(end + end / 16);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  database.WriteAt(0, update.substr(0, std::min(kDateLineBytes, update.size())));
  database.WriteAt(tail, lines);
  return true;
}

UpdateCheck::UpdateCheck(UpdateContext& context, UpdateView& view)
    : context_(context), view_(view), listDownload_(context), fileDownload_(context) {
  listDownload_.maxLength = kMaxListLength;
  listDownload_.onDone = [this](const std::string& fileName, uint64_t size) { ProcessList(fileName, size); };
  fileDownload_.binaryData = true;
  fileDownload_.waitThread = true;
  fileDownload_.onProgress = [this](uint64_t total, uint64_t received) { FileDownloadProgress(total, received); };
  fileDownload_.onDone = [this](const std::string& fileName, uint64_t size) { FileDownloadDone(fileName, size); };
  fileDownload_.onError = [this] { FileDownloadError(); };
}

std::string UpdateCheck::ProgramFile(std::string_view name) {
  return context_.GetPlatform().GetFileSystem().ProgramFolder() + std::string(name);
}

void UpdateCheck::StartUpdateCheck() {
  if (listDownload_.Running()) return;
  baseUrl_ = UpdateBaseUrl(context_.GetPlatform());
  listFile_ = ProgramFile(kListFileName);
  // A list that never arrives leaves this; its arrival says what came of it.
  SetOutcome(UpdateOutcomeKind::kFailed, "cannot fetch the update list from " + baseUrl_);
  listDownload_.url = baseUrl_ + "/updr2/list.htm";
  listDownload_.fileName = listFile_;
  listDownload_.Start();
}

std::string UpdateCheck::CheckSignature(const std::string& url, std::string_view data, const std::string& comment,
                                        std::string_view what) {
  DownloadOptions options;
  options.maxLength = kMaxSignatureLength;
  options.idleTimeout = fileDownload_.idleTimeout;
  const std::optional<std::string> signature =
      context_.GetPlatform().GetNetwork().Fetch(url + std::string(kSignatureSuffix), options);
  if (!signature) return "the " + std::string(what) + " " + url + " comes without a signature";
  std::string refusal = CheckUpdateSignature(data, *signature, comment, what);
  if (!refusal.empty()) refusal += " (" + url + ")";
  return refusal;
}

std::string CheckProgramDownload(Platform& platform, const std::string& url, const std::string& file,
                                 std::string_view version) {
  const std::optional<std::string> bytes = platform.GetFileSystem().ReadFile(file);
  if (!bytes) return "cannot read the downloaded program " + file;
  DownloadOptions options;
  options.maxLength = kMaxSignatureLength;
  const std::optional<std::string> signature =
      platform.GetNetwork().Fetch(url + std::string(kSignatureSuffix), options);
  if (!signature) return "the program " + url + " comes without a signature";
  return CheckUpdateSignature(*bytes, *signature, ProgramSignatureComment(version), "program");
}

void UpdateCheck::CloseList() { context_.GetPlatform().GetFileSystem().DeleteFile(listFile_); }

void UpdateCheck::SetOutcome(UpdateOutcomeKind kind, std::string why) {
  context_.lastOutcome = UpdateOutcome{kind, std::move(why)};
}

void UpdateCheck::ProcessList(const std::string& fileName, uint64_t size) {
  listFile_ = fileName;
  context_.updateResultCode = UpdateResult::kUnusable;
  SetOutcome(UpdateOutcomeKind::kRefused, "the update list from " + baseUrl_ + " is not usable");
  if (size == 0) return;
  const std::optional<std::string> text = context_.GetPlatform().GetFileSystem().ReadFile(fileName);
  std::optional<UpdateList> list;
  if (text) list = ParseUpdateList(*text);
  if (!list || list->product != kUpdateListProduct) {
    CloseList();
    return;
  }
  // Nothing of a list counts before its signature does, not even its upload offer.
  if (std::string refusal = CheckSignature(listDownload_.url, *text, ListSignatureComment(*list), "update list");
      !refusal.empty()) {
    SetOutcome(UpdateOutcomeKind::kRefused, std::move(refusal));
    CloseList();
    return;
  }
  const UpdatePlan plan = PlanUpdate(*list, context_.Database().ReadDatabaseDate(), kProgramVersionString);
  context_.uploadOfferFlag = plan.uploadOffer;
  context_.uploadServer = baseUrl_;
  context_.updateResultCode = UpdateResult::kCurrent;
  context_.upgradeDeclined = false;
  SetOutcome(UpdateOutcomeKind::kCurrent);
  Prompter& prompter = context_.GetPrompter();

  if (plan.newerProgram) {
    context_.updateResultCode = UpdateResult::kNewer;
    SetOutcome(UpdateOutcomeKind::kNewerProgram);
    view_.EnableMainWindow(false);
    const MessageAnswer answer = prompter.Show(Box(
        MessageId::kVersionOutOfDate,
        context_.Message(MessageId::kVersionOutOfDate) + "\r" + context_.Message(MessageId::kYourVersion) +
            std::string(kProgramVersionString) + "\r" + context_.Message(MessageId::kNewVersion) + list->programVersion,
        context_.Message(MessageId::kInformationCaption), MessageIcon::kQuestion, MessageButtons::kYesNo));
    if (answer == MessageAnswer::kYes) {
      context_.offeredProgramVersion = list->programVersion;
      // The main window stays disabled until the upgrade dialog closes.
      view_.StartProgramUpgrade(context_.Message(MessageId::kNewVersion) + list->programVersion,
                                baseUrl_ + "/updr2/senxt.htm", ProgramFile(kProgramFileName));
      return;
    }
    context_.upgradeDeclined = true;
  }
  view_.EnableMainWindow(true);

  if (plan.database == DatabaseStep::kNone || plan.database == DatabaseStep::kRefusedOlder) {
    // An older database or program named by the list is not offered: a replayed list
    // must not take this installation back.
    if (!plan.newerProgram && !plan.refusal.empty()) SetOutcome(UpdateOutcomeKind::kRefused, plan.refusal);
    CloseList();
    return;
  }
  if (context_.upgradeDeclined) {
    view_.EnableMainWindow(false);
    prompter.Show(Box(MessageId::kUpgradeProgramFirst, context_.Message(MessageId::kUpgradeProgramFirst),
                      context_.Message(MessageId::kInformationCaption), MessageIcon::kError, MessageButtons::kOk));
    view_.EnableMainWindow(true);
    return;
  }

  context_.updateResultCode = UpdateResult::kNewer;
  context_.partialMode = false;
  context_.currentPartialNumber = 0;
  context_.lastPartialNumber = 0;
  SetOutcome(UpdateOutcomeKind::kAvailable);
  view_.EnableMainWindow(false);
  const MessageAnswer answer = prompter.Show(
      Box(MessageId::kDatabaseOutOfDate,
          context_.Message(MessageId::kDatabaseOutOfDate) + "\r" +
              context_.Message(MessageId::kDownloadDatabaseUpdating) + list->databaseDate,
          context_.Message(MessageId::kInformationCaption), MessageIcon::kQuestion, MessageButtons::kYesNo));
  view_.EnableMainWindow(true);
  if (answer != MessageAnswer::kYes) {
    CloseList();
    return;
  }
  expectedDate_ = list->databaseDate;
  if (plan.database == DatabaseStep::kPartialChain) {
    RunPartialChain(plan.from, plan.to);
    CloseList();
    return;
  }
  RunFullDownload();
  view_.EnableMainWindow(true);
  CloseList();
}

// Each piece is merged in memory as it arrives and the database is written once, after
// the last one. The chain stops at the first piece that fails, as every later piece
// builds on it; what was merged up to there is written, and its date line carries the
// number of the last good piece, so the next check goes on from there.
void UpdateCheck::RunPartialChain(int64_t from, int64_t to) {
  context_.lastPartialNumber = to;
  bool merged = false;
  for (int64_t n = from; n <= to; ++n) {
    context_.PumpMessages();
    context_.currentPartialNumber = n;
    context_.partialMode = true;
    view_.EnableScanAndUpdateButtons(false);
    fileDownload_.url = baseUrl_ + "/updr2/upd/" + std::to_string(n) + ".htm";
    fileDownload_.fileName = ProgramFile(kPartialFileName);
    // A piece is checked when it is merged and fetched again by the next check if lost;
    // only the database it builds is worth a flush.
    fileDownload_.flushToDisk = false;
    view_.SetDateLabel(context_.Message(MessageId::kUpdatingDatabase));
    fileDownloadGood_ = false;
    fileDownload_.Start();
    if (!fileDownloadGood_) break;
    merged = true;
  }
  if (fileDownloadGood_ || !merged) return;
  // The failure has been reported; what came before it is kept.
  if (!context_.Database().Save(context_.GetPlatform().GetFileSystem(),
                                DatabasePath(context_.GetPlatform().GetFileSystem()))) {
    context_.Database().Load(context_.GetPlatform().GetFileSystem(),
                             DatabasePath(context_.GetPlatform().GetFileSystem()));
  }
  const std::string date = context_.Database().ReadDatabaseDate();
  view_.SetDateLabel(context_.Message(MessageId::kLastUpdate) + date);
  view_.SetThirdStatusPanel(context_.Message(MessageId::kLastUpdate) + date);
}

void UpdateCheck::RunFullDownload() {
  view_.EnableScanAndUpdateButtons(false);
  fileDownload_.url = baseUrl_ + "/updr2/files2.htm";
  fileDownload_.fileName = ProgramFile(kFullDownloadFileName);
  fileDownload_.flushToDisk = true;
  view_.SetDateLabel(context_.Message(MessageId::kUpdatingDatabase));
  fileDownloadGood_ = false;
  fileDownload_.Start();
}

void UpdateCheck::FileDownloadDone(const std::string& fileName, uint64_t size) {
  FileSystem& files = context_.GetPlatform().GetFileSystem();
  if (size < kSmallestDatabaseDownload) {
    // No database is that small: a piece of a chain that small stops the chain, a full
    // download that small is left alone.
    if (context_.partialMode) {
      ReportDatabaseFailure(UpdateOutcomeKind::kRefused,
                            "the partial update " + PieceUrl() + " is too small to be one");
      return;
    }
    SetOutcome(UpdateOutcomeKind::kRefused, "the database " + fileDownload_.url + " is too small to be one");
    view_.EnableScanAndUpdateButtons(true);
    return;
  }
  if (context_.partialMode) {
    view_.SetFirstStatusPanel(context_.Message(MessageId::kFinishedPrefix) +
                              std::to_string(context_.currentPartialNumber) + "/" +
                              std::to_string(context_.lastPartialNumber));
    const std::string refusal = MergeDownloadedPiece(fileName);
    if (!refusal.empty()) {
      ReportDatabaseFailure(UpdateOutcomeKind::kRefused, refusal);
      return;
    }
    if (context_.currentPartialNumber < context_.lastPartialNumber) {
      fileDownloadGood_ = true;
      return;
    }
    // The chain must end at the database the list named.
    if (context_.Database().ReadDatabaseDate() != expectedDate_) {
      context_.Database().Load(files, DatabasePath(files));
      ReportDatabaseFailure(UpdateOutcomeKind::kRefused,
                            "the partial updates end at another database than the update list names");
      return;
    }
    if (!context_.Database().Save(files, DatabasePath(files))) {
      // Memory and disk stay the same database: the one on disk.
      context_.Database().Load(files, DatabasePath(files));
      ReportDatabaseFailure(UpdateOutcomeKind::kFailed, "cannot write the database " + DatabasePath(files));
      return;
    }
  } else if (const std::string refusal = ReplaceDatabase(fileName); !refusal.empty()) {
    ReportDatabaseFailure(UpdateOutcomeKind::kRefused, refusal);
    return;
  }
  fileDownloadGood_ = true;
  SetOutcome(UpdateOutcomeKind::kUpdated);
  ShowDatabaseUpdated(size);
}

// A piece is taken only when it is one: its date line, then lines, then the closing
// line, with the number of the piece that was asked for. Answers why it was not taken.
std::string UpdateCheck::MergeDownloadedPiece(const std::string& fileName) {
  FileSystem& files = context_.GetPlatform().GetFileSystem();
  std::optional<std::string> bytes = files.ReadFile(fileName);
  // Read once, the piece is of no more use. Gone, the next piece is moved into a free
  // name: a file system that pushes a file onto the disk when it replaces another by
  // moving (ext4 does) would otherwise write every piece out on the way.
  files.DeleteFile(fileName);
  if (!bytes) return "cannot read the partial update " + PieceUrl();
  if (std::string refusal =
          CheckSignature(PieceUrl(), *bytes, PartialSignatureComment(context_.currentPartialNumber), "partial update");
      !refusal.empty()) {
    return refusal;
  }
  DecodeInPlace(*bytes);
  if (!IsWholeDatabaseText(*bytes)) return "the partial update " + PieceUrl() + " is not one";
  if (PartialUpdateNumber(std::string_view(*bytes).substr(0, kHeaderLineLength)) != context_.currentPartialNumber) {
    return "the partial update " + PieceUrl() + " carries another number";
  }
  if (!MergePartialUpdate(context_.Database().Stream(), *bytes)) {
    return "the partial update " + PieceUrl() + " would make the database larger than a database can be";
  }
  return {};
}

std::string UpdateCheck::PieceUrl() const { return fileDownload_.url; }

// The download must load as a whole database before it replaces the one in use; the
// one it replaces is kept beside it. The file is then moved over files.dat in one step.
// The database must also be the one the list named: a server cannot hand out an older
// database under a newer list. Answers why it was not taken.
std::string UpdateCheck::ReplaceDatabase(const std::string& fileName) {
  FileSystem& files = context_.GetPlatform().GetFileSystem();
  const std::string target = DatabasePath(files);
  {
    const std::optional<std::string> bytes = files.ReadFile(fileName);
    std::string refusal =
        bytes ? CheckSignature(fileDownload_.url, *bytes, DatabaseSignatureComment(expectedDate_), "database")
              : "cannot read the database " + fileName;
    if (!refusal.empty()) {
      files.DeleteFile(fileName);
      return refusal;
    }
  }
  SignatureDatabase loaded;
  const DatabaseLoadResult result = loaded.Load(files, fileName);
  if (!result.loaded || !IsWholeDatabaseText(loaded.Text())) {
    files.DeleteFile(fileName);
    return "the database " + fileDownload_.url + " is not a whole database";
  }
  if (loaded.ReadDatabaseDate() != expectedDate_) {
    files.DeleteFile(fileName);
    return "the database " + fileDownload_.url + " is dated \"" + loaded.ReadDatabaseDate() +
           "\", not as the update list names it";
  }
  if (files.FileLength(target)) files.CopyFile(target, target + std::string(kBackupSuffix), false);
  if (!files.MoveFile(fileName, target, /*replaceExisting=*/true)) {
    files.DeleteFile(fileName);
    return "cannot write the database " + target;
  }
  context_.Database() = std::move(loaded);
  return {};
}

void UpdateCheck::ShowDatabaseUpdated(uint64_t size) {
  const std::string date = context_.Database().ReadDatabaseDate();
  view_.SetDateLabel(context_.Message(MessageId::kDatabaseUpdatedDate) + date);
  view_.SetThirdStatusPanel(context_.Message(MessageId::kLastUpdate) + date);
  view_.EnableMainWindow(false);
  context_.GetPrompter().Show(Box(MessageId::kDatabaseUpdatedLast,
                                  context_.Message(MessageId::kDatabaseUpdatedLast) + date,
                                  std::string(kUpdatedCaption), MessageIcon::kInformation, MessageButtons::kOk));
  view_.EnableMainWindow(true);
  view_.SetFirstStatusPanel(context_.Message(MessageId::kFinishedPrefix) + std::to_string(size) +
                            context_.Message(MessageId::kBytes));
  view_.EnableScanAndUpdateButtons(true);
}

void UpdateCheck::FileDownloadProgress(uint64_t total, uint64_t received) {
  view_.SetFirstStatusPanel(context_.Message(MessageId::kDownloading) + std::to_string(received) + "/" +
                            std::to_string(total) + context_.Message(MessageId::kBytes));
}

void UpdateCheck::FileDownloadError() {
  ReportDatabaseFailure(UpdateOutcomeKind::kFailed, "cannot download " + fileDownload_.url);
}

// The database in use is the one on disk; the buttons come back so the person can try
// again.
void UpdateCheck::ReportDatabaseFailure(UpdateOutcomeKind kind, std::string why) {
  fileDownloadGood_ = false;
  SetOutcome(kind, "cannot update the database: " + why);
  view_.SetDateLabel(context_.Message(MessageId::kCannotUpdateDatabase));
  view_.EnableMainWindow(false);
  context_.GetPrompter().Show(
      Box(MessageId::kCannotUpdateCheckConnection, context_.Message(MessageId::kCannotUpdateCheckConnection),
          context_.Message(MessageId::kErrorCaption), MessageIcon::kError, MessageButtons::kOk));
  view_.EnableMainWindow(true);
  const std::string date = context_.Database().ReadDatabaseDate();
  view_.SetThirdStatusPanel(context_.Message(MessageId::kLastUpdate) + date);
  view_.SetDateLabel(context_.Message(MessageId::kLastUpdate) + date);
  view_.EnableScanAndUpdateButtons(true);
}

}  // namespace sentrel
