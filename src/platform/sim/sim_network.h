// The simulated machine's network: addresses served from a table, posts recorded.
#pragma once

#include "platform/network.h"
#include "platform/sim/sim_file_system.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sentrel::sim {

struct SimPost {
  std::string url;
  std::vector<FormField> fields;
  std::string boundary;
};

struct SimPage {
  std::string body;
  // The length the server announces; by default the body's. A longer one makes the body
  // end early, a shorter one sends bytes beyond it; 0 announces none.
  std::optional<uint64_t> announced;
  // A slow server: the wait before each piece. One longer than the client's idle timeout
  // makes the client give up after that timeout.
  std::chrono::milliseconds pieceDelay{0};
  // A server that goes silent after sending this many bytes, until the client gives up.
  std::optional<size_t> silentAfter;
  // The connection is refused.
  bool refused = false;
};

class SimNetwork : public Network {
 public:
  explicit SimNetwork(SimFileSystem& files) : Network(files) {}

  std::optional<std::string> PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                           const std::string& boundary) override;

  // An address that serves the body; an address not served fails.
  void Serve(const std::string& url, std::string body, std::optional<uint64_t> announced = std::nullopt) {
    SimPage page;
    page.body = std::move(body);
    page.announced = announced;
    ServePage(url, std::move(page));
  }
  // The same with the faults a page may carry.
  void ServePage(const std::string& url, SimPage page) {
    auto shared = std::make_shared<const SimPage>(std::move(page));
    std::lock_guard<std::mutex> lock(mutex_);
    pages_[url] = std::move(shared);
  }
  void StopServing(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_.erase(url);
  }
  void SetPostResponse(std::optional<std::string> response) { postResponse_ = std::move(response); }
  const std::vector<SimPost>& Posts() const { return posts_; }
  // Every address requested, in order. Downloads run on worker threads: read it once they ended.
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 protected:
  bool Receive(const std::string& url, std::chrono::milliseconds idleTimeout, const BodyPieceSink& onPiece) override;

 private:
  mutable std::mutex mutex_;
  // Shared with the transfers that serve them, so a request copies no body.
  std::map<std::string, std::shared_ptr<const SimPage>> pages_;
  std::vector<std::string> requests_;
  std::vector<SimPost> posts_;
  std::optional<std::string> postResponse_ = std::string();
};

}  // namespace sentrel::sim
