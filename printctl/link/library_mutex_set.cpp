/*
 * Creates, releases and closes this process's handles to the library's named mutexes, and provides
 * TableLock, a scoped hold on one of them together with the shared section. The held flag a
 * TableLock sets is what detach reads, so only mutexes still held at that moment are released.
 */
#include "link/library_mutex_set.h"

#include "link/link_globals.h"
#include "link/mutex_ctrl.h"
#include "link/qxddat_section.h"
#include "platform/named_mutex.h"

QX_PRINTCTL_BEGIN

void CreateLibraryMutexes() {
  for (std::size_t i = 0; i < kLibraryMutexCount; ++i) {
    LibraryMutex& mutex = g_libraryMutexSet.mutexes[i];
    const auto name = BuildProfile::kLibraryMutexNames[i];
    // An empty name creates nothing, and a handle that is already valid is kept, so a repeated
    // call opens no second handle.
    if (mutex.handle == plat::kInvalidHandle && !name.empty()) mutex.handle = plat::CreateMutex(name);
  }
}

void ReleaseHeldLibraryMutexes() {
  for (LibraryMutex& mutex : g_libraryMutexSet.mutexes) {
    if (mutex.held.load() != 0) plat::ReleaseMutex(mutex.handle);
  }
}

void CloseLibraryMutexes() {
  for (LibraryMutex& mutex : g_libraryMutexSet.mutexes) {
    if (mutex.handle != plat::kInvalidHandle) plat::CloseHandle(mutex.handle);
    mutex.handle = plat::kInvalidHandle;
    mutex.held.store(0);
  }
}

TableLock::TableLock(LibraryMutexId id, uint32_t timeOut) : m_mutex(g_libraryMutexSet[id]) {
  QXDDAT* section = GetQxddat();
  // Without the section the mutex is never waited on, and m_section stays null, so the destructor
  // releases nothing and the flag stays clear.
  if (section == nullptr || !AcquireNamedMutex(m_mutex.handle, timeOut)) return;
  m_mutex.held.store(1);
  m_section = section;
}

TableLock::~TableLock() {
  if (m_section == nullptr) return;
  plat::ReleaseMutex(m_mutex.handle);
  m_mutex.held.store(0);
}

QX_PRINTCTL_END
