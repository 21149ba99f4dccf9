#include "db/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace sentrel {

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
  data_ = std::move(other.data_);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  position_ = std::exchange(other.position_, 0);
  return *this;
}

// The block grows with realloc, as a memory stream always has: a large block is then
// moved by the system's page tables rather than copied, and its untouched tail costs
// no memory.
void MemoryStream::Reallocate(size_t capacity) {
  if (!TryReallocate(capacity)) throw std::bad_alloc();
}

bool MemoryStream::TryReallocate(size_t capacity) {
  if (capacity == 0) {
    data_.reset();
    capacity_ = 0;
    return true;
  }
  void* block = std::realloc(data_.get(), capacity);
  if (block == nullptr) return false;
  (void)data_.release();
  data_.reset(static_cast<char*>(block));
  capacity_ = capacity;
  return true;
}

void MemoryStream::Assign(std::string_view bytes) {
  // A part of the stream's own bytes must survive the block moving.
  if (!bytes.empty() && bytes.data() >= data_.get() && bytes.data() < data_.get() + capacity_) {
    const std::string copy(bytes);
    Assign(copy);
    return;
  }
  if (bytes.size() > capacity_ || bytes.size() < capacity_ / 2) Reallocate(bytes.size());
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
  size_ = bytes.size();
  position_ = 0;
}

void MemoryStream::Clear() {
  Reallocate(0);
  size_ = 0;
  position_ = 0;
}

void MemoryStream::Resize(size_t size) {
  if (size > capacity_) Reallocate(size);
  if (size > size_) std::memset(data_.get() + size_, 0, size - size_);
  size_ = size;
}

void MemoryStream::WriteAt(size_t offset, std::string_view bytes) {
  const size_t end = offset + bytes.size();
  if (end > size_) Resize(end);
  if (!bytes.empty()) std::memcpy(data_.get() + offset, bytes.data(), bytes.size());
}

char* MemoryStream::AppendSpace(size_t length) {
  if (capacity_ - size_ < length) Reallocate(std::max(size_ + length, capacity_ * 2));
  return data_.get() + size_;
}

void MemoryStream::CommitAppend(size_t used) { size_ = std::min(size_ + used, capacity_); }

void MemoryStream::ShrinkToFit() {
  if (capacity_ > size_) Reallocate(size_);
}

}  // namespace sentrel
