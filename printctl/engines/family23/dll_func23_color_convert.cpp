// The colour step of the 23 family's image pipeline: the model's 3D colour grid from its file, then
// the caller's 3 x 256 table, over the 24-bit band in place.
#include <memory>
#include <new>

#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func23_product_file.h"
#include "imaging/color_table_3d_loader.h"
#include "imaging/image_filter.h"
#include "link/api_error.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc23::DoColorConvert(QXDBandImageParams* band, const QXAImageEffectParams* piep) {
  if (band == nullptr || piep == nullptr) return Error_FuncParamError;

  // An unreadable grid file only means that the model has no 3D conversion.
  std::unique_ptr<qx::ColorTable3D> grid;
  if (piep->DLLColorTabel >= 0) {
    grid.reset(new (std::nothrow) qx::ColorTable3D);
    if (grid == nullptr) return Error_MemAllocError;
    if (!qx::Load3DColorTableFile(grid->data(), ProductFilePath(lutFileName).c_str())) grid.reset();
  }
  const uint8_t* lut = piep->pContTbl;
  if (grid == nullptr && lut == nullptr) return Error_NoError;

  imageFilter.reset(new (std::nothrow) qx::CImageFilter);
  if (imageFilter == nullptr) return Error_MemAllocError;
  const int result = imageFilter->DoConvert(band, grid ? grid->data() : nullptr, lut, nullptr, 0);
  imageFilter.reset();
  return ToApiError(result);
}

QX_PRINTCTL_END
