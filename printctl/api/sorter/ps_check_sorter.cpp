// The sorter's status and its own error state.
#include "api/sorter/sorter_port.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL PSCheckSorter(PSSorterStatus* pStatus, const QXDIDinfo* pIDInfo) {
  const qx::plat::CancelDeferral deferral;
  using namespace qx::printctl;
  return WithSorter(pIDInfo, [&](CUSBSorterCtrl& sorter) {
    int32_t code = 0;
    // The sorter's error code is the result even when the read succeeds; the tests pass a null
    // pStatus and still get 0.
    return sorter.GetSorterStatus(pStatus, &code) ? code : sorter.GetLastError();
  });
}
