// The simulated machine's network: addresses served from a table, posts recorded.
#pragma once

#include "platform/network.h"
#include "platform/sim/sim_file_system.h"

#include <cstdint>
#include <map>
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
  // end early, a shorter one sends bytes beyond it.
  std::optional<uint64_t> announced;
};

class SimNetwork : public Network {
 public:
  explicit SimNetwork(SimFileSystem& files) : Network(files) {}

  std::optional<std::string> PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                           const std::string& boundary) override;

  // An address that serves the body; an address not served fails.
  void Serve(const std::string& url, std::string body, std::optional<uint64_t> announced = std::nullopt) {
    pages_[url] = {std::move(body), announced};
  }
  void StopServing(const std::string& url) { pages_.erase(url); }
  void SetPostResponse(std::optional<std::string> response) { postResponse_ = std::move(response); }
  const std::vector<SimPost>& Posts() const { return posts_; }
  const std::vector<std::string>& Requests() const { return requests_; }

 protected:
  bool Receive(const std::string& url, const BodyPieceSink& onPiece) override;

 private:
  std::map<std::string, SimPage> pages_;
  std::vector<std::string> requests_;
  std::vector<SimPost> posts_;
  std::optional<std::string> postResponse_ = std::string();
};

}  // namespace sentrel::sim
