// The network part of the platform over WinINet.
#pragma once

#include "platform/network.h"

namespace sentrel::win32 {

class Win32Network final : public Network {
 public:
  // Win32Platform passes its file system member, which it declares and so builds before this one.
  explicit Win32Network(FileSystem& files) : Network(files) {}

  std::optional<std::string> PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                           const std::string& boundary) override;

 protected:
  // Network::Download calls this; onPiece gets each body piece with the announced length, and
  // returning false stops the transfer.
  bool Receive(const std::string& url, std::chrono::milliseconds idleTimeout, const BodyPieceSink& onPiece) override;
};

}  // namespace sentrel::win32
