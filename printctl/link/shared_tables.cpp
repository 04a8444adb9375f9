/*
 * Sets up and resets the tables of the process-shared section. InitialiseSharedTablesOnFirstAttach
 * empties every table once per machine, guarded by the section's initialised flag.
 * ResetSharedTables empties them again later, each through its own reset function. The list
 * mutexes are opened and closed as a set, beside the section's attach and detach. InitTables
 * writes to the section directly, with no per-table locks, so it relies on the caller holding the
 * serialising lock.
 */
#include "link/shared_tables.h"

#include <cstring>

#include "link/build_own_tables.h"
#include "link/device_path_table.h"
#include "link/job_info_table.h"
#include "link/job_no_table.h"
#include "link/library_mutex_set.h"
#include "link/link_globals.h"
#include "link/print_frame_table.h"
#include "link/qxddat_section.h"
#include "link/usb_busy_table.h"

QX_PRINTCTL_BEGIN

namespace {

// Writes each table's empty state: zero bytes for the plain tables, the record initialisers for
// USB-busy and job-info entries, and -1 in both slots of each job-number entry. The two global
// lists also drop their data.
void InitTables(QXDDAT& section) {
  for (UsbBusyRecord& record : section.UsbBusyTable) InitUsbBusyRecord(record);
  std::memset(section.PrintFrameTable, 0, sizeof section.PrintFrameTable);
  for (auto& slots : section.JobNoTable) slots[0] = slots[1] = -1;
  std::memset(section.DevicePathTable, 0, sizeof section.DevicePathTable);
  std::memset(section.SpareBlock, 0, sizeof section.SpareBlock);
  for (auto& slots : section.JobInfoTable) {
    for (JobInfo& info : slots) InitJobInfo(info);
  }
  InitBuildOwnTables(section);
  g_printerInfoList.InitData();
  g_printJobInfoList.InitData();
}

}  // namespace

// Opens the build's own list mutexes before those of the printer and print-job lists.
// CloseSharedListMutexes keeps the same order.
void OpenSharedListMutexes() {
  OpenBuildOwnListMutexes();
  g_printerInfoList.OpenMutex();
  g_printJobInfoList.OpenMutex();
}

void CloseSharedListMutexes() {
  CloseBuildOwnListMutexes();
  g_printerInfoList.CloseMutex();
  g_printJobInfoList.CloseMutex();
}

void InitialiseSharedTablesOnFirstAttach(void (*deleteLeftoverFiles)()) {
  QXDDAT* section = GetQxddat();
  if (section == nullptr) return;
  // Two processes attaching at once would otherwise both see the flag at 0, and the second could
  // empty tables the first has begun to use. Without the mutex the initialisation still runs.
  TableLock serialise(kUsbBusyMutexId);
  // Checked only after the lock, so a second attacher waits, then finds 1 and leaves the tables
  // alone.
  if (section->initialised != 0) return;
  InitTables(*section);
  if (deleteLeftoverFiles != nullptr) deleteLeftoverFiles();
  // Set last, after the leftover files are deleted, so the section never shows as initialised
  // while those files still exist.
  section->initialised = 1;
}

void ResetSpareBlock() {
  TableLock lock(kSpareBlockMutexId);
  // A failed lock leaves the block as it was and reports nothing.
  if (!lock) return;
  std::memset(lock.section().SpareBlock, 0, sizeof lock.section().SpareBlock);
}

void ResetSharedTables() {
  ResetDevicePaths();
  ResetUsbBusyTable();
  ResetJobNos();
  ResetPrintFrames();
  ResetSpareBlock();
  ResetJobInfos();
  ResetBuildOwnTables();
  g_printerInfoList.Reset();
  g_printJobInfoList.Reset();
}

QX_PRINTCTL_END
