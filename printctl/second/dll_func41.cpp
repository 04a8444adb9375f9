/*
 * Model 41's engine of the 23 family. The constructor names its colour table and four effect
 * files. The model setting, the printer-id lookup and the matte file name each pass this file's
 * fixed tables and values to a shared helper: the model character '_' stands for printer id 44.
 */
#include "engines/family23/dll_func41.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kModelText41 = "MDL:QXD41D;";
constexpr uint16_t kProductId41 = 0x2300;

constexpr CDllFuncR85::LineModel kModels41[] = {{44, '_', 1, 1}};
constexpr CDllFuncR85::LineModelChar kModelChars41[] = {{'_', 44}};

constexpr const char* kMattePattern41 = "D41MAT%02d.raw";
constexpr int16_t kMatteSize41[2] = {1864, 2742};

}  // namespace

CDllFunc41::CDllFunc41() {
  lutFileName = "QX41D_COL.lut";
  effectCsvName1 = "QX41D_01.csv";
  effectCsvName2 = "QX41D_02.csv";
  effectCsvName3 = "QX41D_03.csv";
  effectCsvName4 = "QX41D_04.csv";
}

CDllFunc41::~CDllFunc41() = default;

void CDllFunc41::SetPrinterModel(int16_t id) { SetLineModel(kProductId41, kModelText41, kModels41, id); }

int16_t CDllFunc41::GetPrinterIDFromInfo(const PrinterInfoBlock23* info) {
  return PrinterIDFromModelChar(info, kModelChars41, false);
}

// The name pattern holds a two-digit field and travels with the fixed width and height; the
// formatter gets both the name buffer's size and the matte type.
bool CDllFunc41::GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size) {
  return FormatMatteFileName(kMattePattern41, kMatteSize41[0], kMatteSize41[1], matteType, name, nameSize, size);
}

QX_PRINTCTL_END
