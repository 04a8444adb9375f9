// Qorvane's handle calls: the platform's handle table, reached from the library an application links.
// The table lives in the platform library, which is private to the SDK and has no development link, so
// the calls are exported here rather than there.
#include "qorvane_handles.h"

#include "platform/cancel_deferral.h"
#include "platform/handle.h"

QX_API QXBOOL QX_CALL UsbReadFile(QXHANDLE h, void* buffer, uint32_t size, uint32_t* got) {
  const qx::plat::CancelDeferral deferral;
  return qx::plat::ReadFile(h, buffer, size, got) ? 1 : 0;
}

QX_API QXBOOL QX_CALL UsbWriteFile(QXHANDLE h, const void* data, uint32_t size, uint32_t* written) {
  const qx::plat::CancelDeferral deferral;
  return qx::plat::WriteFile(h, data, size, written) ? 1 : 0;
}

QX_API QXBOOL QX_CALL UsbCloseHandle(QXHANDLE h) {
  const qx::plat::CancelDeferral deferral;
  return qx::plat::CloseHandle(h) ? 1 : 0;
}
