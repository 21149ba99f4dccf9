// The update check: the list download and what its arrival runs (the questions, the
// program upgrade hand-over, the partial chain or the full database download), and the
// database download's events. The main window and the console each own one.
#pragma once

#include "core/version.h"
#include "update/http_get.h"
#include "update/update_context.h"
#include "update/update_plan.h"
#include "update/update_view.h"

#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

// The string value under the program's Options key in HKEY_LOCAL_MACHINE that names the
// update server ("http://host", "https://host:port"), for mirrors and tests.
inline constexpr std::string_view kUpdateOptionsKey = "Software\\Valdane Solutions\\Sentrel Pro\\Options";
inline constexpr std::string_view kUpdateServerValue = "UpdateServer";
inline constexpr std::string_view kDefaultUpdateServer = "http://update.sentrel.example";

// A server value as a base URL without a trailing slash: "http://" or "https://" (the
// first when none is named), a host of letters, digits, "-" and ".", and an optional port;
// nothing for anything else (another scheme, a path, a user name).
std::optional<std::string> ServerUrl(std::string_view value);

// The update server's base URL: the Options value when it is set and a server URL, the
// built-in server otherwise.
std::string UpdateBaseUrl(Platform& platform);

// Reads the lines of a list file; nothing when the file cannot be read.
std::optional<UpdateList> ReadUpdateList(FileSystem& files, const std::string& path);

// Whether decoded database text is whole: a date line of its full length, CR LF line
// ends at the end, and the closing line last.
bool IsWholeDatabaseText(std::string_view text);

// The largest database text a chain of partial updates may build.
inline constexpr size_t kMaxMergedDatabaseLength = size_t{256} << 20;

// Merges a decoded partial update into the database text: its first 35 bytes replace the
// date line, and what follows its first CR LF replaces the closing line. False, with the
// database unchanged, when the result would be larger than kMaxMergedDatabaseLength or
// its room cannot be had.
bool MergePartialUpdate(MemoryStream& database, std::string_view update);

// Checks a downloaded newer program against the signature beside its address, made for
// the version the list offered; the empty text when it holds, why not otherwise.
std::string CheckProgramDownload(Platform& platform, const std::string& url, const std::string& file,
                                 std::string_view version);

class UpdateCheck {
 public:
  UpdateCheck(UpdateContext& context, UpdateView& view);
  UpdateCheck(const UpdateCheck&) = delete;
  UpdateCheck& operator=(const UpdateCheck&) = delete;

  // Fetches the list without waiting; its arrival runs ProcessList. Ignored while a list
  // download runs.
  void StartUpdateCheck();
  bool ListDownloadRunning() const { return listDownload_.Running(); }

  // The list download's done event.
  void ProcessList(const std::string& fileName, uint64_t size);
  // The database download's events.
  void FileDownloadDone(const std::string& fileName, uint64_t size);
  void FileDownloadProgress(uint64_t total, uint64_t received);
  void FileDownloadError();

  // The database date line a download must come to, as a list's arrival sets it; for a
  // caller that hands a download to FileDownloadDone itself.
  void ExpectDatabase(std::string dateLine) { expectedDate_ = std::move(dateLine); }

  HttpGet& ListDownload() { return listDownload_; }
  HttpGet& FileDownload() { return fileDownload_; }

 private:
  std::string ProgramFile(std::string_view name);
  void RunPartialChain(int64_t from, int64_t to);
  void SetOutcome(UpdateOutcomeKind kind, std::string why = {});
  void RunFullDownload();
  std::string MergeDownloadedPiece(const std::string& fileName);
  std::string ReplaceDatabase(const std::string& fileName);
  std::string PieceUrl() const;
  // Fetches the signature beside the address and checks the data against it; the empty
  // text when it holds, why not otherwise.
  std::string CheckSignature(const std::string& url, std::string_view data, const std::string& comment,
                             std::string_view what);
  void ShowDatabaseUpdated(uint64_t size);
  void ReportDatabaseFailure(UpdateOutcomeKind kind, std::string why);
  void CloseList();

  UpdateContext& context_;
  UpdateView& view_;
  HttpGet listDownload_;
  HttpGet fileDownload_;
  std::string baseUrl_;
  std::string listFile_;
  // The database download that just ended went well (set by its events).
  bool fileDownloadGood_ = false;
  // The database date line the list names: what a download must come to.
  std::string expectedDate_;
};

}  // namespace sentrel
