#include "update/update_check.h"

#include "db/database_source.h"
#include "db/scrambler.h"
#include "db/signature_database.h"

#include <charconv>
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

// A decimal number made of digits alone; nothing for anything else or a number too big.
std::optional<int> ReadNumber(std::string_view text) {
  int number = 0;
  // A sign is no digit: "-4" names neither piece 4 nor a piece before the first.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

void EraseAll(std::string& text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

MessageRequest Box(std::string text, std::string caption, MessageIcon icon, MessageButtons buttons) {
  MessageRequest request;
  request.text = std::move(text);
  request.caption = std::move(caption);
  request.icon = icon;
  request.buttons = buttons;
  request.topmost = true;
  request.foreground = true;
  return request;
}

}  // namespace

std::string UpdateBaseUrl(Platform& platform) {
  std::string url(kDefaultUpdateServer);
  auto key = platform.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kUpdateOptionsKey));
  if (key) {
    std::optional<std::string> configured = key->ReadString(std::string(kUpdateServerValue));
    if (configured && !configured->empty()) url = *configured;
  }
  if (url.find("://") == std::string::npos) url = "http://" + url;
  while (url.ends_with('/')) url.pop_back();
  return url;
}

int PartialUpdateNumber(std::string_view dateLine) {
  constexpr std::string_view kMarker = ", Upd ";
  const size_t at = dateLine.find(kMarker);
  if (at == std::string_view::npos) return 0;
  std::string rest(dateLine.substr(at));
  EraseAll(rest, kMarker);
  EraseAll(rest, " ");
  EraseAll(rest, ".");
  return ReadNumber(rest).value_or(0);
}

std::optional<UpdateList> ReadUpdateList(FileSystem& files, const std::string& path) {
  std::optional<std::string> text = files.ReadFile(path);
  if (!text) return std::nullopt;
  std::string lines[6];
  size_t start = 0;
  for (std::string& line : lines) {
    if (start >= text->size()) break;
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    line = text->substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    start = end + 1;
  }
  return UpdateList{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5]};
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

void MergePartialUpdate(MemoryStream& database, std::string_view update) {
  const size_t cr = update.find('\r');
  // Past the CR and the LF after it; a piece without a CR is all lines.
  const size_t linesStart = cr == std::string_view::npos ? 0 : std::min(cr + 2, update.size());
  database.WriteAt(0, update.substr(0, std::min(kDateLineBytes, update.size())));
  const size_t tail = database.Size() >= kClosingLineBytes ? database.Size() - kClosingLineBytes : 0;
  const std::string_view lines = update.substr(linesStart);
  // A chain grows the text piece by piece: a little room to spare saves moving it each time.
  const size_t end = tail + lines.size();
  if (end > database.Capacity()) database.Reserve(end + end / 16);
  database.WriteAt(tail, lines);
}

UpdateCheck::UpdateCheck(UpdateContext& context, UpdateView& view)
    : context_(context), view_(view), listDownload_(context), fileDownload_(context) {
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
  listDownload_.url = baseUrl_ + "/updr2/list.htm";
  listDownload_.fileName = listFile_;
  listDownload_.Start();
}

void UpdateCheck::CloseList() { context_.GetPlatform().GetFileSystem().DeleteFile(listFile_); }

void UpdateCheck::ProcessList(const std::string& fileName, uint64_t size) {
  listFile_ = fileName;
  context_.updateResultCode = UpdateResult::kUnusable;
  if (size == 0) return;
  std::optional<UpdateList> list = ReadUpdateList(context_.GetPlatform().GetFileSystem(), fileName);
  if (!list || list->product != kUpdateListProduct) {
    CloseList();
    return;
  }
  context_.uploadOfferFlag = list->uploadOffer == "1";
  context_.updateResultCode = UpdateResult::kCurrent;
  context_.upgradeDeclined = false;
  Prompter& prompter = context_.GetPrompter();

  if (list->programVersion != kProgramVersionString) {
    context_.updateResultCode = UpdateResult::kNewer;
    view_.EnableMainWindow(false);
    const MessageAnswer answer = prompter.Show(Box(
        context_.Message(MessageId::kVersionOutOfDate) + "\r" + context_.Message(MessageId::kYourVersion) +
            std::string(kProgramVersionString) + "\r" + context_.Message(MessageId::kNewVersion) + list->programVersion,
        context_.Message(MessageId::kInformationCaption), MessageIcon::kQuestion, MessageButtons::kYesNo));
    if (answer == MessageAnswer::kYes) {
      // The main window stays disabled until the upgrade dialog closes.
      view_.StartProgramUpgrade(context_.Message(MessageId::kNewVersion) + list->programVersion,
                                baseUrl_ + "/updr2/senxt.htm", ProgramFile(kProgramFileName));
      return;
    }
    context_.upgradeDeclined = true;
  }
  view_.EnableMainWindow(true);

  if (context_.Database().ReadDatabaseDate() == list->databaseDate) {
    CloseList();
    return;
  }
  if (context_.upgradeDeclined) {
    view_.EnableMainWindow(false);
    prompter.Show(Box(context_.Message(MessageId::kUpgradeProgramFirst),
                      context_.Message(MessageId::kInformationCaption), MessageIcon::kError, MessageButtons::kOk));
    view_.EnableMainWindow(true);
    return;
  }

  context_.updateResultCode = UpdateResult::kNewer;
  context_.partialMode = false;
  context_.currentPartialNumber = 0;
  context_.lastPartialNumber = 0;
  view_.EnableMainWindow(false);
  const MessageAnswer answer = prompter.Show(
      Box(context_.Message(MessageId::kDatabaseOutOfDate) + "\r" +
              context_.Message(MessageId::kDownloadDatabaseUpdating) + list->databaseDate,
          context_.Message(MessageId::kInformationCaption), MessageIcon::kQuestion, MessageButtons::kYesNo));
  view_.EnableMainWindow(true);
  if (answer != MessageAnswer::kYes) {
    CloseList();
    return;
  }

  if (!list->lowestPartial.empty()) {
    const int local = PartialUpdateNumber(context_.Database().ReadDatabaseDate());
    const int server = PartialUpdateNumber(list->databaseDate);
    const int lowest = ReadNumber(list->lowestPartial).value_or(0);
    if (local != server && local != 0 && server != 0 && lowest != 0 && lowest <= local) {
      RunPartialChain(local, server);
      CloseList();
      return;
    }
  }
  RunFullDownload();
  view_.EnableMainWindow(true);
  CloseList();
}

// Each piece is merged in memory as it arrives and the database is written once, after
// the last one. The chain stops at the first piece that fails, as every later piece
// builds on it; what was merged up to there is written, and its date line carries the
// number of the last good piece, so the next check goes on from there.
void UpdateCheck::RunPartialChain(int local, int server) {
  context_.lastPartialNumber = server;
  bool merged = false;
  for (int n = local + 1; n <= server; ++n) {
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
      ReportDatabaseFailure();
      return;
    }
    view_.EnableScanAndUpdateButtons(true);
    return;
  }
  if (context_.partialMode) {
    view_.SetFirstStatusPanel(context_.Message(MessageId::kFinishedPrefix) +
                              std::to_string(context_.currentPartialNumber) + "/" +
                              std::to_string(context_.lastPartialNumber));
    if (!MergeDownloadedPiece(fileName)) {
      ReportDatabaseFailure();
      return;
    }
    if (context_.currentPartialNumber < context_.lastPartialNumber) {
      fileDownloadGood_ = true;
      return;
    }
    if (!context_.Database().Save(files, DatabasePath(files))) {
      // Memory and disk stay the same database: the one on disk.
      context_.Database().Load(files, DatabasePath(files));
      ReportDatabaseFailure();
      return;
    }
  } else if (!ReplaceDatabase(fileName)) {
    ReportDatabaseFailure();
    return;
  }
  fileDownloadGood_ = true;
  ShowDatabaseUpdated(size);
}

// A piece is taken only when it is one: its date line, then lines, then the closing
// line, with the number of the piece that was asked for.
bool UpdateCheck::MergeDownloadedPiece(const std::string& fileName) {
  FileSystem& files = context_.GetPlatform().GetFileSystem();
  std::optional<std::string> bytes = files.ReadFile(fileName);
  // Read once, the piece is of no more use. Gone, the next piece is moved into a free
  // name: a file system that pushes a file onto the disk when it replaces another by
  // moving (ext4 does) would otherwise write every piece out on the way.
  files.DeleteFile(fileName);
  if (!bytes) return false;
  DecodeInPlace(*bytes);
  if (!IsWholeDatabaseText(*bytes)) return false;
  if (PartialUpdateNumber(std::string_view(*bytes).substr(0, kHeaderLineLength)) != context_.currentPartialNumber) {
    return false;
  }
  MergePartialUpdate(context_.Database().Stream(), *bytes);
  return true;
}

// The download must load as a whole database before it replaces the one in use; the
// one it replaces is kept beside it. The file is then moved over files.dat in one step.
bool UpdateCheck::ReplaceDatabase(const std::string& fileName) {
  FileSystem& files = context_.GetPlatform().GetFileSystem();
  const std::string target = DatabasePath(files);
  SignatureDatabase loaded;
  const DatabaseLoadResult result = loaded.Load(files, fileName);
  if (!result.loaded || !IsWholeDatabaseText(loaded.Text())) {
    files.DeleteFile(fileName);
    return false;
  }
  if (files.FileLength(target)) files.CopyFile(target, target + std::string(kBackupSuffix), false);
  if (!files.MoveFile(fileName, target, /*replaceExisting=*/true)) {
    files.DeleteFile(fileName);
    return false;
  }
  context_.Database() = std::move(loaded);
  return true;
}

void UpdateCheck::ShowDatabaseUpdated(uint64_t size) {
  const std::string date = context_.Database().ReadDatabaseDate();
  view_.SetDateLabel(context_.Message(MessageId::kDatabaseUpdatedDate) + date);
  view_.SetThirdStatusPanel(context_.Message(MessageId::kLastUpdate) + date);
  view_.EnableMainWindow(false);
  context_.GetPrompter().Show(Box(context_.Message(MessageId::kDatabaseUpdatedLast) + date,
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

void UpdateCheck::FileDownloadError() { ReportDatabaseFailure(); }

// The database in use is the one on disk; the buttons come back so the person can try
// again.
void UpdateCheck::ReportDatabaseFailure() {
  fileDownloadGood_ = false;
  view_.SetDateLabel(context_.Message(MessageId::kCannotUpdateDatabase));
  view_.EnableMainWindow(false);
  context_.GetPrompter().Show(Box(context_.Message(MessageId::kCannotUpdateCheckConnection),
                                  context_.Message(MessageId::kErrorCaption), MessageIcon::kError,
                                  MessageButtons::kOk));
  view_.EnableMainWindow(true);
  const std::string date = context_.Database().ReadDatabaseDate();
  view_.SetThirdStatusPanel(context_.Message(MessageId::kLastUpdate) + date);
  view_.SetDateLabel(context_.Message(MessageId::kLastUpdate) + date);
  view_.EnableScanAndUpdateButtons(true);
}

}  // namespace sentrel
