// The library's seven named mutexes, one handle per process each, with a per-process flag that tells
// the detach step which of them this process still holds.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"
#include "link/qxddat.h"
#include "platform/handle.h"

QX_PRINTCTL_BEGIN

// Index into LibraryMutexSet, in the order attach creates them.
enum LibraryMutexId : std::size_t {
  kUsbBusyMutexId,
  kPrintFrameMutexId,
  kJobNoMutexId,
  kDevicePathMutexId,
  kSpareBlockMutexId,
  kJobInfoMutexId,
  kSeventhMutexId,  // the send-image-print lock, or the second spare block's mutex
  kLibraryMutexCount,
};
static_assert(kLibraryMutexCount == BuildProfile::kLibraryMutexNames.size());

inline constexpr uint32_t kTableLockTimeout = 60000;

struct LibraryMutex {
  plat::Handle handle = plat::kInvalidHandle;
  std::atomic<int32_t> held{0};
};

struct LibraryMutexSet {
  LibraryMutex mutexes[kLibraryMutexCount];
  LibraryMutex& operator[](LibraryMutexId id) { return mutexes[id]; }
};

// Creates or opens the seven mutexes in order; a failure leaves that handle invalid, unreported.
void CreateLibraryMutexes();
// Releases every mutex whose held flag is set (only those the calling thread owns give way).
void ReleaseHeldLibraryMutexes();
void CloseLibraryMutexes();

// Holds one library mutex for a scope: waits, sets the held flag, and on leaving releases the mutex
// and clears the flag. It also stands for the shared section: without the section it never locks.
class TableLock {
 public:
  explicit TableLock(LibraryMutexId id, uint32_t timeOut = kTableLockTimeout);
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  explicit operator bool() const { return m_section != nullptr; }
  QXDDAT& section() const { return *m_section; }

 private:
  LibraryMutex& m_mutex;
  QXDDAT* m_section = nullptr;
};

QX_PRINTCTL_END
