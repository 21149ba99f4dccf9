// COM for the platform files: the apartment of the calling thread for as long as a
// scope lives, and an owner that releases an interface pointer when it goes away.
#pragma once

#include "platform/win32/windows_api.h"

#include <objbase.h>

namespace sentrel::win32 {

// Joins the calling thread to a single-threaded apartment if it is in none yet. A
// thread already in a multithreaded apartment stays there; the shell objects the
// platform uses work in either, so that case is no failure.
class ComScope {
 public:
  ComScope() : joined_(SUCCEEDED(::CoInitialize(nullptr))) {}
  ~ComScope() {
    if (joined_) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool joined_;
};

template <typename Interface>
class ComOwner {
 public:
  ComOwner() = default;
  ~ComOwner() {
    if (pointer_) pointer_->Release();
  }
  ComOwner(const ComOwner&) = delete;
  ComOwner& operator=(const ComOwner&) = delete;

  explicit operator bool() const { return pointer_ != nullptr; }
  Interface* operator->() const { return pointer_; }
  // Where a creating call writes the new pointer; the owner must be empty.
  void** Receive() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace sentrel::win32
