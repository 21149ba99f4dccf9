/*
 * Serves downloads from the page table and records posts. Receive logs each address and takes the
 * page under the lock. It then hands the body to the sink in 4096-byte pieces, applying the page's
 * refusal, delay and silence.
 */
#include "platform/sim/sim_network.h"

#include <algorithm>
#include <thread>

namespace sentrel::sim {

bool SimNetwork::Receive(const std::string& url, std::chrono::milliseconds idleTimeout, const BodyPieceSink& onPiece) {
  std::shared_ptr<const SimPage> served;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(url);
    auto found = pages_.find(url);
    if (found == pages_.end()) return false;
    // Holding the shared pointer keeps the page alive outside the lock, even if the address is
    // replaced or stopped during the transfer.
    served = found->second;
  }
  const SimPage& page = *served;
  if (page.refused) return false;
  const std::string& body = page.body;
  const uint64_t announced = page.announced.value_or(body.size());
  // Delivered in pieces, so callers see progress as they would on a real line.
  constexpr size_t kPiece = 4096;
  const size_t silentAt = page.silentAfter.value_or(body.size());
  for (size_t sent = 0; sent < body.size(); sent += kPiece) {
    if (sent >= silentAt) {
      std::this_thread::sleep_for(idleTimeout);
      return false;
    }
    if (page.pieceDelay > std::chrono::milliseconds(0)) {
      if (page.pieceDelay > idleTimeout) {
        std::this_thread::sleep_for(idleTimeout);
        return false;
      }
      std::this_thread::sleep_for(page.pieceDelay);
    }
    const size_t length = std::min(kPiece, silentAt - sent);
    if (!onPiece(std::string_view(body).substr(sent, length), announced)) return false;
  }
  // This handles silence that the loop never reaches. Take a 10000-byte body with silentAfter
  // 9000: pieces end at 4096, 8192 and 9000, the loop stops, and then this sleeps and fails. It
  // also handles an empty body that has silentAfter set.
  if (silentAt < body.size() || (body.empty() && page.silentAfter)) {
    std::this_thread::sleep_for(idleTimeout);
    return false;
  }
  return true;
}

std::optional<std::string> SimNetwork::PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                                     const std::string& boundary) {
  std::lock_guard<std::mutex> lock(mutex_);
  posts_.push_back({url, fields, boundary});
  return postResponse_;
}

}  // namespace sentrel::sim
