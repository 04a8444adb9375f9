// The R85 line's product files: the names of its matte files, and the effect file its modes read.
#include <cstdio>

#include "engines/family23/dll_func_r85.h"

QX_PRINTCTL_BEGIN

bool CDllFuncR85::FormatMatteFileName(const char* pattern, int16_t width, int16_t height, int32_t matteType,
                                      char* name, size_t nameSize, uint32_t* size) {
  if (matteType == 0 || name == nullptr || nameSize == 0 || size == nullptr) return false;
  const int written = std::snprintf(name, nameSize, pattern, matteType);
  // A cut name would load another file.
  if (written < 0 || static_cast<size_t>(written) >= nameSize) {
    name[0] = '\0';
    return false;
  }
  *size = static_cast<uint16_t>(width) | static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16;
  return true;
}

int32_t CDllFuncR85::DoImageEffect(QXDBandImageParams* band24, QXDBandImageParams* band16,
                                   const QXAPrinterParams* params, const QXAImageEffectParams* piep,
                                   const int16_t* contrast, int16_t* printModeOut, uint8_t* reverseFlag,
                                   uint8_t* skipFlag) {
  // This model has no file of its own for 260: it reads the one of the ordinary modes.
  const char* const second = effectCsvName2;
  effectCsvName2 = effectCsvName1;
  const int32_t result =
      CDllFunc23::DoImageEffect(band24, band16, params, piep, contrast, printModeOut, reverseFlag, skipFlag);
  effectCsvName2 = second;
  return result;
}

QX_PRINTCTL_END
