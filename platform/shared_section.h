// A named block of shared memory of fixed size. It lives exactly as long as some process has it
// attached; the first process to attach on the machine finds it zero-filled.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace qx::plat {

class HolderLocks;
class NamedMemory;

class SharedSection {
 public:
  // Attaches to (or creates) the section; null on failure.
  static std::unique_ptr<SharedSection> Attach(std::string_view name, size_t size);
  ~SharedSection();
  SharedSection(const SharedSection&) = delete;
  SharedSection& operator=(const SharedSection&) = delete;

  void* data() const { return data_; }
  size_t size() const { return size_; }
  // True when this process was the first to attach and the contents started from zeros.
  bool first() const { return first_; }
  const NamedMemory& memory() const { return *memory_; }
  // The locks that mark the living holders of the section's entries (platform/holder_lock.h).
  const HolderLocks& holders() const { return *holders_; }

 private:
  explicit SharedSection(std::unique_ptr<NamedMemory> memory);
  std::unique_ptr<NamedMemory> memory_;
  std::unique_ptr<HolderLocks> holders_;  // after memory_: let go before the section is detached
  void* data_;
  size_t size_;
  bool first_;
};

}  // namespace qx::plat
