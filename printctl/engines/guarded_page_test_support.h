// A caller's record that ends where readable memory ends: the page after it is unreadable, so a
// read of one byte beyond the record crashes the test in every build, not only under a sanitizer.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qx::testing {

class GuardedRecord {
 public:
  GuardedRecord() : page_(static_cast<size_t>(::sysconf(_SC_PAGESIZE))) {
    void* pages = ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    base_ = static_cast<uint8_t*>(pages);
    if (::mprotect(base_ + page_, page_, PROT_NONE) != 0) {
      ::munmap(base_, 2 * page_);
      base_ = nullptr;
    }
  }
  ~GuardedRecord() {
    if (base_ != nullptr) ::munmap(base_, 2 * page_);
  }
  GuardedRecord(const GuardedRecord&) = delete;
  GuardedRecord& operator=(const GuardedRecord&) = delete;

  bool ready() const { return base_ != nullptr; }

  // The first `size` bytes of `record`, ending at the unreadable page.
  template <class Record>
  const Record* Place(const Record& record, size_t size) {
    uint8_t* at = base_ + page_ - size;
    std::memcpy(at, &record, size);
    return reinterpret_cast<const Record*>(at);
  }

 private:
  size_t page_;
  uint8_t* base_ = nullptr;
};

// The end of a record of a version whose last field is `lastFieldEnd` bytes in: a record is padded to
// its alignment, which also keeps the placed record aligned.
template <class Record>
constexpr size_t RecordEnd(size_t lastFieldEnd) {
  return (lastFieldEnd + alignof(Record) - 1) / alignof(Record) * alignof(Record);
}

// A version of a record with the end of its last field.
struct RecordVersion {
  uint32_t ver;
  size_t end;
};

}  // namespace qx::testing
