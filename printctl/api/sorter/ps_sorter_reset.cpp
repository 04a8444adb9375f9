// Resets the sorter.
#include "api/export_call.h"
#include "api/sorter/sorter_port.h"

QX_API int32_t QX_CALL PSSorterReset(const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  return WithSorter(pIDInfo, [](CUSBSorterCtrl& sorter) {
    return sorter.ResetSorter() ? Error_NoError : sorter.GetLastError();
  });
}
