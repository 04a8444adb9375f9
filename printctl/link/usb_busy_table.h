// Which process holds which USB handle of a printer. The transport sets and clears the flags; this
// file only empties them.
#pragma once

#include <atomic>
#include <cstdint>

#include "profile/build_profile.h"
#include "link/qxddat.h"

QX_PRINTCTL_BEGIN

// A busy flag as every holder reads and writes it: atomically, since the quick test before an open
// reads it without the mutex while another process may be writing it under the mutex.
inline std::atomic_ref<int32_t> BusyFlagOf(int32_t& flag) { return std::atomic_ref<int32_t>(flag); }
// Processes share the flags, so their atomics must not depend on a lock of one process.
static_assert(std::atomic_ref<int32_t>::is_always_lock_free);
static_assert(std::atomic_ref<int32_t>::required_alignment <= alignof(int32_t));

// No lock: the first attach on the machine uses it.
void InitUsbBusyRecord(UsbBusyRecord& record);
void ResetUsbBusyTable();

QX_PRINTCTL_END
