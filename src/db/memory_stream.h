// A growable run of bytes with a read position: the in-memory signature database and
// the language stream are each one of these.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace sentrel {

class MemoryStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string_view bytes) { Assign(bytes); }
  MemoryStream(MemoryStream&& other) noexcept { *this = std::move(other); }
  MemoryStream& operator=(MemoryStream&& other) noexcept;
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  size_t Size() const { return size_; }
  size_t Position() const { return position_; }
  void SetPosition(size_t position) { position_ = position; }

  std::string_view Bytes() const { return {data_.get(), size_}; }
  char* Data() { return data_.get(); }

  // Replaces the content by a copy of the bytes and rewinds.
  void Assign(std::string_view bytes);
  void Clear();
  // New bytes are zero.
  void Resize(size_t size);
  // Writes over the content from the offset on, growing it as needed.
  void WriteAt(size_t offset, std::string_view bytes);

  // Filling the stream at its end piece by piece: room for at least `length` more
  // bytes after the content, of which the writer then keeps the first `used`.
  char* AppendSpace(size_t length);
  void CommitAppend(size_t used);
  // Room for the content to grow to the capacity without moving.
  void Reserve(size_t capacity) {
    if (capacity > capacity_) Reallocate(capacity);
  }
  // The same without throwing: false, and the stream unchanged, when the system has no
  // block of that size to give.
  bool TryReserve(size_t capacity) { return capacity <= capacity_ || TryReallocate(capacity); }
  size_t Capacity() const { return capacity_; }
  // Gives back room that no write has used.
  void ShrinkToFit();

 private:
  struct FreeBlock {
    void operator()(char* block) const { std::free(block); }
  };
  void Reallocate(size_t capacity);
  bool TryReallocate(size_t capacity);

  std::unique_ptr<char, FreeBlock> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t position_ = 0;
};

}  // namespace sentrel
