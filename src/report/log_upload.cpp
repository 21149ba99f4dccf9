/*
 * Builds the text sent as the log, writes it to SendLog.txt in the program folder, reads it back
 * and posts it as a base64 multipart form under a generated file name. UploadLog is the entry
 * point: it acts only while the offer flag is set, turns any exception into a failure and tells
 * the person the outcome. The name's number comes from UploadNumber seeded by ClockSeed.
 */
#include "report/log_upload.h"

#include "core/prompter.h"
#include "scan/scan_context.h"

#include <exception>
#include <random>
#include <vector>

namespace sentrel {
namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kBase64LineLength = 64;

// The clock's milliseconds of the day seed the numbers: two uploads a moment apart get
// different names.
uint32_t ClockSeed(SystemInfo& system) {
  const LocalTime now = system.Now();
  // Gives milliseconds since midnight: 10:05:30.250 gives ((10*60+5)*60+30)*1000+250 = 36330250,
  // and the largest value, 86399999, fits in 32 bits.
  return static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 1000 + now.milliseconds);
}

// The index merged with the statistics lines, which keep their sorted places in it.
std::string SendLogText(ScanContext& app) {
  // The statistics lines are added to app.startupIndex itself, so they stay in it after the send.
  for (const std::string& line : app.infectionStatistics.Lines()) app.startupIndex.Add(line);
  std::string text;
  for (const std::string& line : app.startupIndex.Lines()) text.append(line).append("\r\n");
  return text;
}

bool Send(ScanContext& app, const std::string& baseUrl) {
  FileSystem& files = app.GetPlatform().GetFileSystem();
  const std::string path = files.ProgramFolder() + std::string(kSendLogName);
  // The text is written to the file and then read back, so what is posted is exactly the file's
  // content.
  if (!files.ReplaceFileAtomically(path, SendLogText(app))) return false;
  std::optional<std::string> log = files.ReadFile(path);
  if (!log) return false;
  SystemInfo& system = app.GetPlatform().GetSystemInfo();
  const std::vector<FormField> fields = {
      {"filename", UploadName(system.UserName().value_or(""), UploadNumber(ClockSeed(system)))},
      {"file", Base64WithBreaks(*log)},
  };
  return app.GetPlatform()
      .GetNetwork()
      .PostMultipart(baseUrl + std::string(kUploadPath), fields, std::string(kUploadBoundary))
      .has_value();
}

}  // namespace

std::string Base64WithBreaks(std::string_view bytes) {
  std::string encoded;
  // Room for 4 characters per 3 bytes plus one break per 64 characters: 48 bytes give 64*65/64+1 =
  // 66.
  encoded.reserve((bytes.size() + 2) / 3 * 4 * 65 / 64 + 1);
  size_t column = 0;
  auto put = [&](char c) {
    encoded.push_back(c);
    if (++column == kBase64LineLength) {
      encoded.push_back('\r');
      column = 0;
    }
  };
  // Each step takes up to 3 bytes. A last group of 1 byte gives two characters and "==", and a
  // last group of 2 bytes gives three characters and "=".
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (left > 1) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    put(kBase64Alphabet[(group >> 18) & 63]);
    put(kBase64Alphabet[(group >> 12) & 63]);
    put(left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=');
    put(left > 2 ? kBase64Alphabet[group & 63] : '=');
  }
  return encoded;
}

std::string UploadName(std::string_view userName, uint32_t number) {
  return "uploads/" + std::string(userName) + std::to_string(number) + ".txt";
}

uint32_t UploadNumber(uint32_t seed) {
  std::mt19937 source(seed);
  for (int discarded = 0; discarded < 3; ++discarded) source();
  // The same seed always gives the same number, and the remainder keeps it in 0 to 9999.
  return source() % 10000;
}

UploadResult UploadLog(ScanContext& app, const std::string& baseUrl,
                       const std::function<void(const std::string&)>& setStatus) {
  if (!app.uploadOfferFlag) return UploadResult::kNotOffered;
  bool sent = false;
  try {
    sent = Send(app, baseUrl);
  } catch (const std::exception&) {
    sent = false;
  }
  // The flag stays set after a failure, so a later call tries again.
  if (sent) app.uploadOfferFlag = false;
  app.GetPrompter().Show({.text = app.Message(sent ? MessageId::kLogSent : MessageId::kCannotSendLog),
                          .caption = app.Message(sent ? MessageId::kInformationCaption : MessageId::kErrorCaption),
                          .icon = sent ? MessageIcon::kInformation : MessageIcon::kError,
                          .topmost = true,
                          .foreground = true});
  if (setStatus) setStatus(app.Message(sent ? MessageId::kLogSentStatus : MessageId::kLogError));
  return sent ? UploadResult::kSent : UploadResult::kFailed;
}

}  // namespace sentrel
