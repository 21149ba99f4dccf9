// The network part of the platform: HTTP downloads into a file and one multipart POST.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {

// Called as bytes arrive: the count so far and the size the server announced (0 when none).
using DownloadProgress = std::function<void(uint64_t received, uint64_t announced)>;

struct FormField {
  std::string name;
  std::string text;
};

class Network {
 public:
  virtual ~Network() = default;

  // GETs the address into the file; false on any failure, in which case the file
  // may be incomplete and the caller discards it.
  virtual bool Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress) = 0;
  // Sends the fields as a multipart form POST with the given boundary and returns the
  // response body; nothing when the request fails.
  virtual std::optional<std::string> PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                                   const std::string& boundary) = 0;
};

}  // namespace sentrel
