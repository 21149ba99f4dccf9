// Sending the log to the vendor: the startup and process index with the infection
// statistics, as SendLog.txt in the program folder, posted as a multipart form; and the
// vendor's report pages that the main window opens in the browser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sentrel {

class ScanContext;

// Paths on the vendor's site, which is the update server: callers put its base URL
// (UpdateBaseUrl) before them, so a mirror set for the update takes the logs too.
inline constexpr std::string_view kUploadPath = "/uploads.php";
inline constexpr std::string_view kReportBugPath = "/reportbug.php";
inline constexpr std::string_view kReportVirusPath = "/reportvirus.php";
inline constexpr std::string_view kSendLogName = "SendLog.txt";
// The boundary as the content type names it; each part of the body opens with "--" and it.
inline constexpr std::string_view kUploadBoundary = "-----------------------------7cf87224d2020a";

// Standard base64 with a carriage return after every 64th character, the last one too.
std::string Base64WithBreaks(std::string_view bytes);

// "uploads/" + the user name + the number + ".txt".
std::string UploadName(std::string_view userName, uint32_t number);

// The number of an upload's name: below 10000, the fourth drawn from a source seeded with
// the seed; the first three are thrown away.
uint32_t UploadNumber(uint32_t seed);

enum class UploadResult {
  kNotOffered,  // the update list did not ask for logs: nothing happened
  kSent,
  kFailed,
};

// Sends the log to baseUrl + "/uploads.php" while the upload offer flag is set, and clears
// the flag once the server has taken it (a status outside 2xx is a failure). The person is
// told the outcome in a box and in the status text (setStatus).
UploadResult UploadLog(ScanContext& app, const std::string& baseUrl,
                       const std::function<void(const std::string&)>& setStatus);

}  // namespace sentrel
