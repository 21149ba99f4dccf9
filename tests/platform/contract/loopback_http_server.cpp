/*
 * Serves registered documents over HTTP/1.0 on 127.0.0.1. The constructor binds a free port and
 * starts one thread, which accepts connections and answers them in turn. Answer reads the request
 * head, looks up the path in the documents map, and writes the headers and then the body. Serve
 * may run on the test thread at any time, because both it and Answer touch the map only under the
 * same mutex.
 */
#include "platform/contract/loopback_http_server.h"

#include <winsock2.h>

namespace sentrel::contract {
namespace {

// Loops because send may take only part of the buffer. On an error or a closed peer it gives up
// without a word, so the client sees a short response.
void SendAll(SOCKET connection, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    int count = ::send(connection, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (count <= 0) return;
    sent += static_cast<size_t>(count);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() : listener_(INVALID_SOCKET) {
  WSADATA data = {};
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
  SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port. getsockname then reads back the one chosen, which
  // Port() reports.
  address.sin_port = 0;
  int length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::closesocket(listener);
    // On any failure port_ stays 0 and no thread is started.
    return;
  }
  listener_ = listener;
  port_ = ntohs(address.sin_port);
  // The thread starts only after listener_ and port_ are set, since AcceptConnections reads
  // listener_ at once.
  thread_ = std::thread([this] { AcceptConnections(); });
}

// Closing the listening socket ends the wait in accept, and with it the thread.
LoopbackHttpServer::~LoopbackHttpServer() {
  if (listener_ != INVALID_SOCKET) ::closesocket(static_cast<SOCKET>(listener_));
  if (thread_.joinable()) thread_.join();
  ::WSACleanup();
}

void LoopbackHttpServer::Serve(const std::string& name, std::string body, std::optional<uint64_t> announced) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without an announced length, the Content-Length is the body's size. A test may announce 6000
  // for a 10000-byte body, so the header and the bytes sent disagree.
  const uint64_t length = announced.value_or(body.size());
  documents_[name] = {std::move(body), length};
}

void LoopbackHttpServer::AcceptConnections() {
  for (;;) {
    // Connections are handled one at a time on this thread, so a slow client holds up the next.
    SOCKET connection = ::accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
    if (connection == INVALID_SOCKET) return;
    Answer(connection);
    ::shutdown(connection, SD_SEND);
    ::closesocket(connection);
  }
}

void LoopbackHttpServer::Answer(uintptr_t socket) {
  const SOCKET connection = static_cast<SOCKET>(socket);
  std::string request;
  char buffer[1024];
  // Reads until the blank line that ends the headers, or stops waiting for it once 16384 bytes
  // have arrived. Any request body is ignored.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    int count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) return;
    request.append(buffer, static_cast<size_t>(count));
  }
  // "GET /name HTTP/1.0"
  const size_t nameStart = request.find(" /");
  // The name runs from after " /" to the next space, so "GET /list.htm HTTP/1.0" gives "list.htm".
  // If either is missing, the name is empty and is looked up as such.
  const size_t nameEnd = nameStart == std::string::npos ? nameStart : request.find(' ', nameStart + 2);
  const std::string name =
      nameEnd == std::string::npos ? std::string() : request.substr(nameStart + 2, nameEnd - nameStart - 2);
  std::optional<Document> document;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = documents_.find(name);
    // The document is copied out so the body is sent without holding the lock.
    if (found != documents_.end()) document = found->second;
  }
  // A known name asked for with any method other than GET also gets 404.
  if (!request.starts_with("GET ") || !document) {
    SendAll(connection, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  SendAll(connection, "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                          std::to_string(document->announced) + "\r\nConnection: close\r\n\r\n");
  SendAll(connection, document->body);
}

}  // namespace sentrel::contract
