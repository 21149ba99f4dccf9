// A small HTTP/1.0 server on the loopback interface for the network contract under Wine:
// it answers each GET of a served name with the body and a Content-Length of the length
// it was told to announce, anything else with 404, and closes the connection after each.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sentrel::contract {

class LoopbackHttpServer {
 public:
  // Listens on a free port of 127.0.0.1 from its own thread; Port() is 0 when it cannot.
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  void Serve(const std::string& name, std::string body, std::optional<uint64_t> announced);

 private:
  struct Document {
    std::string body;
    uint64_t announced = 0;
  };

  void AcceptConnections();
  void Answer(uintptr_t connection);

  uintptr_t listener_;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::map<std::string, Document> documents_;
  std::thread thread_;
};

}  // namespace sentrel::contract
