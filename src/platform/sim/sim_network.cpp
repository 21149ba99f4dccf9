#include "platform/sim/sim_network.h"

namespace sentrel::sim {

bool SimNetwork::Receive(const std::string& url, const BodyPieceSink& onPiece) {
  requests_.push_back(url);
  auto found = pages_.find(url);
  if (found == pages_.end()) return false;
  const std::string& body = found->second.body;
  const uint64_t announced = found->second.announced.value_or(body.size());
  // Delivered in pieces, so callers see progress as they would on a real line.
  constexpr size_t kPiece = 4096;
  for (size_t sent = 0; sent < body.size(); sent += kPiece) {
    if (!onPiece(std::string_view(body).substr(sent, kPiece), announced)) return false;
  }
  return true;
}

std::optional<std::string> SimNetwork::PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                                     const std::string& boundary) {
  posts_.push_back({url, fields, boundary});
  return postResponse_;
}

}  // namespace sentrel::sim
