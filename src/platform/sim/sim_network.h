// The simulated machine's network: addresses served from a table, posts recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/network.h"

namespace sentrel::sim {

class SimFileSystem;

struct SimPost {
  std::string url;
  std::vector<FormField> fields;
  std::string boundary;
};

class SimNetwork : public Network {
 public:
  explicit SimNetwork(SimFileSystem& files) : files_(files) {}

  bool Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress) override;
  std::optional<std::string> PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                           const std::string& boundary) override;

  // An address that serves the body; an address not served fails.
  void Serve(const std::string& url, std::string body) { pages_[url] = std::move(body); }
  void StopServing(const std::string& url) { pages_.erase(url); }
  void SetPostResponse(std::optional<std::string> response) { postResponse_ = std::move(response); }
  const std::vector<SimPost>& Posts() const { return posts_; }
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  SimFileSystem& files_;
  std::map<std::string, std::string> pages_;
  std::vector<std::string> requests_;
  std::vector<SimPost> posts_;
  std::optional<std::string> postResponse_ = std::string();
};

}  // namespace sentrel::sim
