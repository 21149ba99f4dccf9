// A growable run of bytes with a read position: the in-memory signature database and
// the language stream are each one of these.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace sentrel {

class MemoryStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

  size_t Size() const { return bytes_.size(); }
  size_t Position() const { return position_; }
  void SetPosition(size_t position) { position_ = position; }

  const std::string& Bytes() const { return bytes_; }
  // Direct access for the few writers that patch the bytes (the partial update).
  std::string& MutableBytes() { return bytes_; }

  // Takes over the bytes and rewinds.
  void Assign(std::string bytes) {
    bytes_ = std::move(bytes);
    position_ = 0;
  }
  void Clear() { Assign(std::string()); }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

}  // namespace sentrel
