#include "platform/network.h"

#include "platform/file_replacement.h"

#include <chrono>

namespace sentrel {
namespace {

// Whether a transfer that began at `start` and has `received` bytes is still within its
// deadline and rate.
bool WithinTime(std::chrono::steady_clock::time_point start, uint64_t received, const DownloadOptions& options) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (elapsed > options.deadline) return false;
  if (elapsed < options.rateGrace || options.minimumRate == 0) return true;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  return received / static_cast<uint64_t>(seconds > 0 ? seconds : 1) >= options.minimumRate;
}

}  // namespace

// The body goes straight into a scratch file of its own beside the target, so a large
// download needs no memory of its size, and the target only ever holds a whole body: the
// new file is flushed and moved over it in one step once the last byte came.
DownloadResult Network::Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress,
                                 const DownloadOptions& options) {
  DownloadResult result;
  std::unique_ptr<FileReplacement> writer;
  bool failed = false;
  const auto start = std::chrono::steady_clock::now();
  const bool ended = Receive(url, options.idleTimeout, [&](std::string_view piece, uint64_t announced) {
    result.announced = announced;
    if (!WithinTime(start, result.received + piece.size(), options)) {
      failed = true;
      return false;
    }
    // A size the program would never accept is refused before a byte is written.
    if (announced > options.maxLength || (announced == 0 && options.requireLength)) {
      failed = true;
      return false;
    }
    if (!writer) {
      writer = FileReplacement::Begin(files_, filePath);
      if (!writer) {
        failed = true;
        return false;
      }
    }
    result.received += piece.size();
    // A server that sends more than it announced is not sending the file it named.
    if ((announced > 0 && result.received > announced) || result.received > options.maxLength) {
      failed = true;
      return false;
    }
    if (!writer->Write(piece)) {
      failed = true;
      return false;
    }
    if (progress && !progress(result.received, announced)) {
      failed = true;
      return false;
    }
    return true;
  });
  bool whole = ended && !failed && (result.announced == 0 || result.received == result.announced);
  if (!writer && whole) {
    // An empty body: the target still becomes an empty file.
    writer = FileReplacement::Begin(files_, filePath);
    whole = writer != nullptr;
  }
  // A replacement that is not committed takes its scratch with it.
  if (writer && whole) whole = writer->Commit(options.flush);
  result.complete = whole;
  return result;
}

std::optional<std::string> Network::Fetch(const std::string& url, const DownloadOptions& options) {
  std::string body;
  uint64_t announcedLength = 0;
  bool failed = false;
  const auto start = std::chrono::steady_clock::now();
  const bool ended = Receive(url, options.idleTimeout, [&](std::string_view piece, uint64_t announced) {
    announcedLength = announced;
    if (announced > options.maxLength || (announced == 0 && options.requireLength) ||
        body.size() + piece.size() > options.maxLength || (announced > 0 && body.size() + piece.size() > announced) ||
        !WithinTime(start, body.size() + piece.size(), options)) {
      failed = true;
      return false;
    }
    body.append(piece);
    return true;
  });
  if (!ended || failed || (announcedLength > 0 && body.size() != announcedLength)) return std::nullopt;
  return body;
}

std::string MultipartFormBody(const std::vector<FormField>& fields, const std::string& boundary) {
  std::string body;
  for (const FormField& field : fields) {
    body.append("--").append(boundary).append("\r\n");
    body.append("Content-Disposition: form-data; name=\"").append(field.name).append("\"\r\n\r\n");
    body.append(field.text).append("\r\n");
  }
  body.append("--").append(boundary).append("--\r\n");
  return body;
}

}  // namespace sentrel
