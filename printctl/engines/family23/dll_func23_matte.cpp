// The matte pass of the 23 family: whether a job asks for it, the model's matte file and the matte
// band of a print.
#include <cstdio>
#include <cstring>

#include "engines/family23/dll_func23.h"
#include "engines/record_checks.h"
#include "imaging/matte_image.h"
#include "link/api_error.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int32_t kMatteTypeWithFile = 2;
constexpr const char* kMatteFile2 = "D23MAT02.raw";
constexpr int16_t kMatteFile2Size[2] = {1864, 2742};
// The matte band covers 12 rows more than the print, except for the sizes printed without that margin.
constexpr int32_t kMatteExtraRows = 12;
constexpr int kMatteLargerThanFile = 2;  // LoadMatteImage: the requested size exceeds the file
constexpr int16_t kSizesWithoutExtraRows[][2] = {{1864, 1218}, {1864, 2454}};

bool HasExtraRows(const qx::QXImageSize& size) {
  for (const auto& exact : kSizesWithoutExtraRows) {
    if (size.width == exact[0] && size.height == exact[1]) return false;
  }
  return true;
}

}  // namespace

int32_t CDllFunc23::GetMatteType(const QXAImageEffectParams* piep) {
  if (piep == nullptr || piep->ver < kEffectVersionOvercoat) return 0;
  if (piep->overcoatMode == kOvercoatMatte1) return 1;
  if (piep->overcoatMode == kOvercoatMatte2) return 2;
  return 0;
}

bool CDllFunc23::GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size) {
  if (matteType != kMatteTypeWithFile || name == nullptr || size == nullptr) return false;
  if (nameSize <= std::strlen(kMatteFile2)) return false;
  std::snprintf(name, nameSize, "%s", kMatteFile2);
  *size = static_cast<uint16_t>(kMatteFile2Size[0]) | static_cast<uint32_t>(kMatteFile2Size[1]) << 16;
  return true;
}

int32_t CDllFunc23::GetMatteImage(const qx::QXImageSize* size, QXDBandImageParams* out, const qx::MatteSpec& spec) {
  if (size == nullptr || out == nullptr) return Error_FuncParamError;
  // A matte type the model has no file for leaves the spec empty: nothing to load.
  if (spec.fileName == nullptr || spec.fileName[0] == '\0' || spec.width <= 0 || spec.height <= 0) {
    return Error_Something;
  }
  const int32_t rows = size->height + (HasExtraRows(*size) ? kMatteExtraRows : 0);
  // More rows than the file holds: what the loader answers for it, before the row count could overflow.
  if (rows > spec.height) return ToApiError(kMatteLargerThanFile);
  const qx::QXImageSize requested{size->width, static_cast<int16_t>(rows)};
  return ToApiError(qx::LoadMatteImage(spec, requested, out));
}

QX_PRINTCTL_END
