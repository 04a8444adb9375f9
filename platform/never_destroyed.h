// An object made on first use and never destroyed, held in static storage rather than on the heap:
// it outlives the library's detach (a thread still ending may use it), and a library unloaded
// before the process ends leaves no block of its own behind.
#pragma once

#include <new>
#include <utility>

namespace qx::plat {

template <class T>
class NeverDestroyed {
 public:
  template <class... Args>
  explicit NeverDestroyed(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace qx::plat
