#include "platform/network.h"

namespace sentrel {

// The body is kept in memory until it is whole: the files the program downloads (update
// lists, partial updates, the database, a new program) are a few megabytes at most, and
// the one helper that replaces a file in one step can then write it.
bool Network::Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress) {
  std::string body;
  uint64_t announcedLength = 0;
  bool cancelled = false;
  const bool ended = Receive(url, [&](std::string_view piece, uint64_t announced) {
    announcedLength = announced;
    // A server may send more than it announced; the announced length is the body.
    if (announced > 0 && body.size() + piece.size() > announced) {
      piece = piece.substr(0, static_cast<size_t>(announced - body.size()));
    }
    body.append(piece);
    if (progress && !progress(body.size(), announced)) cancelled = true;
    return !cancelled && !(announced > 0 && body.size() == announced);
  });
  if (cancelled) return false;
  const bool whole = announcedLength > 0 ? body.size() == announcedLength : ended;
  if (!whole) return false;
  return files_.ReplaceFileAtomically(filePath, body);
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
