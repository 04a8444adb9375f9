// Resets the sorter.
#include "api/sorter/sorter_port.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL PSSorterReset(const QXDIDinfo* pIDInfo) {
  const qx::plat::CancelDeferral deferral;
  using namespace qx::printctl;
  return WithSorter(pIDInfo, [](CUSBSorterCtrl& sorter) {
    // A successful reset clears the sorter's error, so a following check reads 0.
    return sorter.ResetSorter() ? Error_NoError : sorter.GetLastError();
  });
}
