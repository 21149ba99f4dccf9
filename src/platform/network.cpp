#include "platform/network.h"

namespace sentrel {

// The body goes straight into a file beside the target, so a large download needs no
// memory of its size, and the target only ever holds a whole body: the new file is
// flushed and moved over it in one step once the last byte came.
DownloadResult Network::Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress,
                                 const DownloadOptions& options) {
  DownloadResult result;
  const std::string scratch = filePath + ".part";
  std::unique_ptr<FileWriter> writer;
  bool failed = false;
  const bool ended = Receive(url, options.idleTimeout, [&](std::string_view piece, uint64_t announced) {
    result.announced = announced;
    // A size the program would never accept is refused before a byte is written.
    if (announced > options.maxLength || (announced == 0 && options.requireLength)) {
      failed = true;
      return false;
    }
    if (!writer) {
      writer = files_.CreateFile(scratch);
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
    writer = files_.CreateFile(scratch);
    whole = writer != nullptr;
  }
  if (writer) {
    if (whole && options.flush) whole = writer->Flush();
    whole = writer->Close() && whole;
    if (whole) whole = files_.MoveFile(scratch, filePath, /*replaceExisting=*/true);
    if (!whole) files_.DeleteFile(scratch);
  }
  result.complete = whole;
  return result;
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
