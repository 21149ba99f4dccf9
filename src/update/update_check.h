// The update check: the list download and what its arrival runs (the questions, the
// program upgrade hand-over, the partial chain or the full database download), and the
// database download's events. The main window and the console each own one.
#pragma once

#include "core/version.h"
#include "update/http_get.h"
#include "update/update_context.h"
#include "update/update_view.h"

#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

// What the first line of a usable update list says.
inline constexpr std::string_view kUpdateListProduct = "Sentrel Pro";

// The string value under the program's Options key that names the update server
// ("http://host" or "http://host:port"), for mirrors and tests.
inline constexpr std::string_view kUpdateOptionsKey = "Software\\Valdane Solutions\\Sentrel Pro\\Options";
inline constexpr std::string_view kUpdateServerValue = "UpdateServer";
inline constexpr std::string_view kDefaultUpdateServer = "http://update.sentrel.example";

// The update server's base URL, without a trailing slash: the Options value when it is
// set, the built-in server otherwise.
std::string UpdateBaseUrl(Platform& platform);

// The partial update number of a date line: what follows its first ", Upd ", read as a
// number once every ", Upd ", blank and full stop is taken out; 0 when there is none.
int PartialUpdateNumber(std::string_view dateLine);

// The six lines of an update list as it was read; a missing line is empty.
struct UpdateList {
  std::string product;
  std::string databaseDate;
  std::string programVersion;
  std::string ignored;
  std::string uploadOffer;
  std::string lowestPartial;
};

// Reads the lines of a list file; nothing when the file cannot be read.
std::optional<UpdateList> ReadUpdateList(FileSystem& files, const std::string& path);

// Whether decoded database text is whole: a date line of its full length, CR LF line
// ends at the end, and the closing line last.
bool IsWholeDatabaseText(std::string_view text);

// Merges a decoded partial update into the database text: its first 35 bytes replace the
// date line, and what follows its first CR LF replaces the closing line.
void MergePartialUpdate(MemoryStream& database, std::string_view update);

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

  HttpGet& ListDownload() { return listDownload_; }
  HttpGet& FileDownload() { return fileDownload_; }

 private:
  std::string ProgramFile(std::string_view name);
  void RunPartialChain(int local, int server);
  void RunFullDownload();
  bool MergeDownloadedPiece(const std::string& fileName);
  bool ReplaceDatabase(const std::string& fileName);
  void ShowDatabaseUpdated(uint64_t size);
  void ReportDatabaseFailure();
  void CloseList();

  UpdateContext& context_;
  UpdateView& view_;
  HttpGet listDownload_;
  HttpGet fileDownload_;
  std::string baseUrl_;
  std::string listFile_;
  // The database download that just ended went well (set by its events).
  bool fileDownloadGood_ = false;
};

}  // namespace sentrel
