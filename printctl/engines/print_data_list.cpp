#include "engines/print_data_list.h"

#include <algorithm>
#include <mutex>

#include "engines/print_data.h"

QX_PRINTCTL_BEGIN

CPrintDataList::~CPrintDataList() { DeleteAll(); }

void CPrintDataList::Initialize() {
  std::lock_guard<plat::CriticalSection> guard(m_lock);
  m_initialized.store(true);
}

void CPrintDataList::Add(CPrintData* data) {
  std::lock_guard<plat::CriticalSection> guard(m_lock);
  if (!m_initialized.load()) return;
  m_list.push_back(data);
}

void CPrintDataList::Remove(CPrintData* data) {
  std::lock_guard<plat::CriticalSection> guard(m_lock);
  if (!m_initialized.load()) return;
  auto it = std::find(m_list.begin(), m_list.end(), data);
  if (it != m_list.end()) m_list.erase(it);
  delete data;
}

bool CPrintDataList::Withdraw(CPrintData* data) {
  std::lock_guard<plat::CriticalSection> guard(m_lock);
  auto it = std::find(m_list.begin(), m_list.end(), data);
  if (it == m_list.end()) return false;
  m_list.erase(it);
  return true;
}

void CPrintDataList::ForgetAllInForkedChild() {
  m_lock.RenewInForkedChild();
  // Never deleted: closing what they hold would clear the parent's busy flags and job entries.
  std::vector<CPrintData*>().swap(m_list);
}

void CPrintDataList::DeleteAll() {
  // Held while deleting: a job thread that is still running may be removing its own entry.
  std::lock_guard<plat::CriticalSection> guard(m_lock);
  for (CPrintData* data : m_list) delete data;
  m_list.clear();
  m_initialized.store(false);
}

size_t CPrintDataList::GetCount() {
  std::lock_guard<plat::CriticalSection> guard(m_lock);
  return m_list.size();
}

QX_PRINTCTL_END
