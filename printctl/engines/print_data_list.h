// The process's list of print jobs in flight: every job's CPrintData from its submission until its
// thread ends, so that the library can free what is left of them when it is unloaded.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "profile/build_profile.h"
#include "platform/critical_section.h"

QX_PRINTCTL_BEGIN

class CPrintData;

class CPrintDataList {
 public:
  CPrintDataList() = default;
  virtual ~CPrintDataList();
  CPrintDataList(const CPrintDataList&) = delete;
  CPrintDataList& operator=(const CPrintDataList&) = delete;

  // Makes the list usable (library attach); a second call changes nothing.
  void Initialize();
  // Appends the job. Nothing before Initialize or after DeleteAll.
  void Add(CPrintData* data);
  // Takes the job out of the list and deletes it, listed or not. Nothing before Initialize or after
  // DeleteAll (a job listed then was already deleted by DeleteAll).
  void Remove(CPrintData* data);
  // Takes the job out of the list without deleting it; false when it is not listed.
  bool Withdraw(CPrintData* data);
  // Deletes every listed job, first to last, and makes the list unusable (library detach).
  void DeleteAll();
  // Jobs listed now: each one's thread still runs or is about to start.
  size_t GetCount();

  // Held across a fork without exec. The child then forgets every listed job without deleting it: the
  // jobs are its parent's, and their threads are not in the child.
  void LockForFork() { m_lock.Enter(); }
  void UnlockInParent() { m_lock.Leave(); }
  void ForgetAllInForkedChild();

 private:
  std::atomic<bool> m_initialized{false};
  std::vector<CPrintData*> m_list;
  plat::CriticalSection m_lock;
};

QX_PRINTCTL_END
