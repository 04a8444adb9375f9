// The full build's own state: the printer-to-sorter links, a shared list of their own, the
// per-process send locks, and the USB ids it hands to its interface library.
// The second build takes link/second/spare_block_tables.cpp in place of this file.
#include "link/build_own_tables.h"

#include <cstdint>
#include <vector>

#include "link/link_globals.h"
#include "link/link_startup.h"
#include "link/model_tables.h"
#include "usbif/qorbel.h"

QX_PRINTCTL_BEGIN

void AttachBuildOwnProcessState() {
  for (auto& flag : g_sendImagePrintLock) flag.store(0);
}

void InitBuildOwnTables(QXDDAT& /*section*/) { g_connectPSInfoList.InitData(); }

void OpenBuildOwnListMutexes() { g_connectPSInfoList.OpenMutex(); }

void CloseBuildOwnListMutexes() { g_connectPSInfoList.CloseMutex(); }

void ResetBuildOwnTables() { g_connectPSInfoList.Reset(); }

void HandSupportedUsbIdsToInterface() {
  std::vector<uint32_t> list(static_cast<size_t>(GetSupportedUsbIds(nullptr)));
  GetSupportedUsbIds(list.data());
  SetVenderProductID(list.data(), static_cast<int32_t>(list.size()));
}

QX_PRINTCTL_END
