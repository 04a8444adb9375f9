// The band scaling export, which only this build has.
#include <new>

#include "api/export_call.h"
#include "imaging/band_image_scale.h"
#include "pelvant.h"

QX_API int32_t QX_CALL QXUAImageScale(const QXDBandImageParams* pSrcBandImage, QXDBandImageParams* pDstBandImage) {
  const qx::printctl::ExportCall call;
  // A refused band leaves the destination as it was; so does a scaling that finds no memory for its
  // tables of positions, before it writes a pixel.
  try {
    return qx::ScaleBandImage(pSrcBandImage, pDstBandImage) ? Error_NoError : Error_FuncParamError;
  } catch (const std::bad_alloc&) {
    return Error_MemAllocError;
  }
}
