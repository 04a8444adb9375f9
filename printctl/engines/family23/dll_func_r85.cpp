/*
 * Gives the 23 family's engine the R85 line's models, colour, effect and matte files and layout
 * table; SetPrinterModel hands the model table to the base lookup with reverse/skip decisions on.
 */
#include "engines/family23/dll_func_r85.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kModelTextR85 = "MDL:VU85D23D264D;";
constexpr uint16_t kLineDeviceR85 = BuildProfile::kLineDevices.lineR85;

constexpr uint32_t kDual = CDllFunc23::kDualUnitMark;
// Rows with kDual added to the model character are dual-unit entries.
constexpr CDllFuncR85::LineModel kModelsR85[] = {
    {35, '_', 1, 1},   {36, '_' + kDual, 0, 1},   {37, '_' + kDual, 2, 1},   {38, '_' + kDual, 1, 1},
    {2140, '^', 1, 0}, {2141, '^' + kDual, 0, 0}, {2142, '^' + kDual, 2, 0}, {2143, '^' + kDual, 1, 0},
};
// Each model character maps to its single-unit ID: '_' to 35, '^' to 2140.
constexpr CDllFuncR85::LineModelChar kModelCharsR85[] = {{'_', 35}, {'^', 2140}};

constexpr const char* kMattePatternR85 = BuildProfile::kMattePatternR85;
// FormatMatteFileName packs these as width 1864 in the low 16 bits and height 2454 in the high 16
// bits.
constexpr int16_t kMatteSizeR85[2] = {1864, 2454};

// The reverse/skip decisions of the image effect.
constexpr uint32_t kOptionReverseSkip = 1;

}  // namespace

CDllFuncR85::CDllFuncR85() : CDllFunc23(kFamily) {
  lutFileName = "QX85D_COL.lut";
  // One file serves all three names, so DoImageEffect's swap of the second name for the first
  // changes nothing here.
  effectCsvName1 = effectCsvName2 = effectCsvName3 = "QX85H_01.csv";
  UseLayoutTable(LayoutOf::kR85);
}

CDllFuncR85::~CDllFuncR85() = default;

void CDllFuncR85::SetLineModel(uint16_t lineDevice, const char* modelText, std::span<const LineModel> models,
                               int16_t id) {
  CDllFunc23::SetLineModel(lineDevice, modelText, models, id, kOptionReverseSkip);
}

void CDllFuncR85::SetPrinterModel(int16_t id) { SetLineModel(kLineDeviceR85, kModelTextR85, kModelsR85, id); }

int16_t CDllFuncR85::GetPrinterIDFromInfo(const PrinterInfoBlock23* info) {
  return PrinterIDFromModelChar(info, kModelCharsR85, true);
}

bool CDllFuncR85::GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size) {
  return FormatMatteFileName(kMattePatternR85, kMatteSizeR85[0], kMatteSizeR85[1], matteType, name, nameSize, size);
}

QX_PRINTCTL_END
