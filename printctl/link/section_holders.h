// Whether the holder of a busy flag or job entry of the shared section still lives. A holder takes its
// key's holder lock before it sets the flag or entry and lets it go when it clears it; the kernel lets it
// go for a process that ends without clearing. A flag or entry found set whose key nobody holds was
// left by an ended process, and counts as free, as an abandoned mutex does.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "platform/holder_lock.h"

QX_PRINTCTL_BEGIN

enum class HolderTable : uint64_t { UsbBusy = 1, JobInfo = 2, PrintJob = 3, JobNo = 4, PrintFrame = 5 };

// The key of entry `id` (a handle slot, a job number, a sequence id) of printer `usbNo` in `table`.
uint64_t HolderKey(HolderTable table, int32_t usbNo, int32_t id);

// An empty lock while the key is held, or without the section.
plat::HolderLock TakeSectionHolder(uint64_t key);
// True while the key is held, and whenever it cannot be told (without the section).
bool IsSectionHolderAlive(uint64_t key);

// The holdings of the jobs this process registered, kept from the registration to the job's deletion,
// whichever thread deletes it. False when another process holds the key already (a job from before a
// reset of the table): the job is registered all the same, as the table decides.
bool HoldJobEntry(uint64_t key);
// Lets the job's holding go; nothing when this process holds none.
void ReleaseJobEntry(uint64_t key);

// Across a fork without exec: the child forgets the parent's job holdings (their locks stayed with the
// parent).
void LockJobEntriesForFork();
void UnlockJobEntriesAfterFork();
void DropJobEntriesInForkedChild();

QX_PRINTCTL_END
