#include "platform/sim/sim_network.h"

#include "platform/sim/sim_file_system.h"

namespace sentrel::sim {

bool SimNetwork::Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress) {
  requests_.push_back(url);
  auto found = pages_.find(url);
  if (found == pages_.end()) return false;
  const std::string& body = found->second;
  auto writer = files_.CreateFile(filePath);
  if (!writer) return false;
  // Delivered in pieces, so callers see progress as they would on a real line.
  constexpr size_t kPiece = 4096;
  for (size_t sent = 0; sent < body.size(); sent += kPiece) {
    std::string_view piece = std::string_view(body).substr(sent, kPiece);
    if (!writer->Write(piece)) return false;
    if (progress) progress(sent + piece.size(), body.size());
  }
  return writer->Close();
}

std::optional<std::string> SimNetwork::PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                                     const std::string& boundary) {
  posts_.push_back({url, fields, boundary});
  return postResponse_;
}

}  // namespace sentrel::sim
