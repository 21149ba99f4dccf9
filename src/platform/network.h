// The network part of the platform: HTTP downloads into a file and one multipart POST.
#pragma once

#include "platform/file_system.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// Called as bytes arrive: the count so far and the size the server announced (0 when
// none). Answers whether to go on: false cancels the download.
using DownloadProgress = std::function<bool(uint64_t received, uint64_t announced)>;

// Called with each piece of a response body as it arrives and the length the server
// announced (0 when none); answers whether to go on.
using BodyPieceSink = std::function<bool(std::string_view piece, uint64_t announced)>;

struct DownloadOptions {
  // An announced length above this is refused before anything is written, and a body
  // that grows past it fails.
  uint64_t maxLength = uint64_t{64} << 20;
  // A response without a Content-Length fails instead of ending where the server ends it.
  bool requireLength = false;
  // A server that sends nothing for this long ends the transfer as failed.
  std::chrono::milliseconds idleTimeout{30000};
  // The whole transfer ends as failed when it takes longer than this, or when after
  // rateGrace it has come slower than minimumRate bytes a second on average: a server that
  // sends a byte now and then, just within the idle timeout, cannot hold the update forever.
  std::chrono::milliseconds deadline{std::chrono::minutes(30)};
  std::chrono::milliseconds rateGrace{std::chrono::seconds(60)};
  uint64_t minimumRate = 512;
  // Whether the file is pushed onto the disk before it takes the target's name. Off only for
  // a file that is checked whenever it is read and fetched again when lost.
  bool flush = true;
};

struct DownloadResult {
  bool complete = false;
  // The Content-Length the server announced; 0 when it announced none.
  uint64_t announced = 0;
  uint64_t received = 0;
};

struct FormField {
  std::string name;
  std::string text;
};

// The body of a multipart form POST: each field opened by "--" and the boundary, its name,
// an empty line and its text (inner line ends kept as they are), every line ended by CR LF;
// the boundary line with "--" after it closes the body.
std::string MultipartFormBody(const std::vector<FormField>& fields, const std::string& boundary);

class Network {
 public:
  // Downloads are written through files.
  explicit Network(FileSystem& files) : files_(files) {}
  virtual ~Network() = default;
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // GETs the address into the file. The body is written to a file beside the target and
  // moved over it once it is whole: when the server announced a length, exactly that many
  // bytes (fewer, or a single byte more, is a failure); otherwise when the server ended it.
  // So a download that fails, is cancelled or is cut off by a crash leaves the target as
  // it was and nothing beside it. Fails for a status other than 200, when progress
  // answered false, and for an announced length above the options' maximum (refused
  // before anything is written).
  DownloadResult Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress,
                          const DownloadOptions& options);
  bool Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress) {
    return Download(url, filePath, progress, DownloadOptions{}).complete;
  }

  // GETs the address into memory, with the same checks as Download: the body when it is
  // whole, nothing otherwise. For small texts (the update list and its signature).
  std::optional<std::string> Fetch(const std::string& url, const DownloadOptions& options);

  // Sends the fields as a multipart form POST with the given boundary (as the content type
  // names it) and returns the response body; nothing when there is no field, when the
  // request fails, and when the server answers with a status outside 2xx.
  virtual std::optional<std::string> PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                                   const std::string& boundary) = 0;

 protected:
  // The GET itself: hands each piece of the body (at most 4097 bytes) to onPiece as it
  // arrives, with the announced length. True when the body ended as the server sent it;
  // false when the request failed, the status was not 200, nothing came for idleTimeout,
  // or onPiece answered false (the rest is then not read).
  virtual bool Receive(const std::string& url, std::chrono::milliseconds idleTimeout, const BodyPieceSink& onPiece) = 0;

 private:
  FileSystem& files_;
};

}  // namespace sentrel
