// Sets the sorter's switches and mode.
#include "api/sorter/sorter_port.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL PSSetSorterParameter(const PSSorterParameter* pParam, const QXDIDinfo* pIDInfo) {
  const qx::plat::CancelDeferral deferral;
  using namespace qx::printctl;
  // A null parameter gives 201 even with a valid sorter record, and nothing is sent.
  if (pParam == nullptr) return Error_FuncParamError;
  return WithSorter(pIDInfo, [&](CUSBSorterCtrl& sorter) {
    return sorter.SetSorterParameter(*pParam) ? Error_NoError : sorter.GetLastError();
  });
}
