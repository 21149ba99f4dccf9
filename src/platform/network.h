// The network part of the platform: HTTP downloads into a file and one multipart POST.
#pragma once

#include "platform/file_system.h"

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

  // GETs the address into the file. The body has arrived when the server ends it or,
  // where the server announced a length, when that many bytes came (bytes beyond it are
  // not taken; fewer is a failure). Only then does it replace the file, in one step
  // (FileSystem::ReplaceFileAtomically), so a download that fails or is cancelled leaves
  // the file as it was and nothing beside it. False on any failure, for a status other
  // than 200, and when progress answered false.
  bool Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress);

  // Sends the fields as a multipart form POST with the given boundary (as the content type
  // names it) and returns the response body; nothing when there is no field, when the
  // request fails, and when the server answers with a status outside 2xx.
  virtual std::optional<std::string> PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                                   const std::string& boundary) = 0;

 protected:
  // The GET itself: hands each piece of the body to onPiece as it arrives. True when the
  // body ended as the server sent it; false when the request failed, the status was not
  // 200, or onPiece answered false (the rest is then not read).
  virtual bool Receive(const std::string& url, const BodyPieceSink& onPiece) = 0;

 private:
  FileSystem& files_;
};

}  // namespace sentrel
