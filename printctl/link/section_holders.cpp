/*
 * Turns a table, printer and entry into one key of the shared section's holder set, and keeps this
 * process's job holdings in one process-wide map from registration to release. The holder set is
 * asked only while both GetQxddat and g_qxddatSection are present; without them a take gives an
 * empty lock and a liveness check says alive. One mutex guards the map, and the three fork hooks
 * lock, unlock and clear it.
 */
#include "link/section_holders.h"

#include <map>
#include <mutex>

#include "link/link_globals.h"
#include "link/qxddat_section.h"
#include "platform/never_destroyed.h"

QX_PRINTCTL_BEGIN

namespace {

std::mutex g_jobEntriesMutex;
// Used by job threads up to the exit.
std::map<uint64_t, plat::HolderLock>& JobEntries() {
  // NeverDestroyed keeps the map usable by job threads still running while statics are torn down
  // at exit.
  static plat::NeverDestroyed<std::map<uint64_t, plat::HolderLock>> entries;
  return entries.get();
}

}  // namespace

// Example: JobNo (4), usbNo 3, id 7 gives 0x0000040300000007; only usbNo's low 8 bits count, and
// an id of -1 fills the whole low 32 bits.
uint64_t HolderKey(HolderTable table, int32_t usbNo, int32_t id) {
  return (static_cast<uint64_t>(table) << 40) | (static_cast<uint64_t>(usbNo & 0xFF) << 32) |
         static_cast<uint32_t>(id);
}

plat::HolderLock TakeSectionHolder(uint64_t key) {
  if (GetQxddat() == nullptr || !g_qxddatSection) return {};
  return g_qxddatSection->holders().Take(key);
}

bool IsSectionHolderAlive(uint64_t key) {
  if (GetQxddat() == nullptr || !g_qxddatSection) return true;
  return g_qxddatSection->holders().IsHeld(key);
}

bool HoldJobEntry(uint64_t key) {
  std::lock_guard guard(g_jobEntriesMutex);
  // A holding of this process under the same key belongs to a job the table forgot in a reset.
  JobEntries().erase(key);
  plat::HolderLock lock = TakeSectionHolder(key);
  if (!lock) return false;
  // Moving the lock into the map keeps the key held until ReleaseJobEntry or the fork-child clear
  // erases it.
  JobEntries()[key] = std::move(lock);
  return true;
}

void ReleaseJobEntry(uint64_t key) {
  std::lock_guard guard(g_jobEntriesMutex);
  JobEntries().erase(key);
}

void LockJobEntriesForFork() { g_jobEntriesMutex.lock(); }

void UnlockJobEntriesAfterFork() { g_jobEntriesMutex.unlock(); }

void DropJobEntriesInForkedChild() {
  std::lock_guard guard(g_jobEntriesMutex);
  JobEntries().clear();
}

QX_PRINTCTL_END
