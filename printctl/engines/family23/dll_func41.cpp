/*
 * Sets up model 41 as an R85-line engine. The constructor names its colour table and four effect
 * tables and selects layout table k41. The model text and line models feed SetLineModel, and the
 * model-character table maps an information block back to a printer ID. Matte names are formatted
 * from the model's pattern and fixed matte size.
 */
#include "engines/family23/dll_func41.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kModelText41 = "MDL:QXD41D;";
constexpr uint16_t kLineDevice41 = BuildProfile::kLineDevices.line41;

constexpr CDllFuncR85::LineModel kLineModels41[] = {{44, '_', 1, 1}, {2300, '^', 1, 0}};
constexpr CDllFuncR85::LineModelChar kLineModelChars41[] = {{'^', 2300}, {'_', 44}};
// A build that knows only the line's first member, 44, tells it by '_' alone.
constexpr std::span<const CDllFuncR85::LineModel> kModels41 =
    BuildProfile::kKnowsLineVariants ? std::span(kLineModels41) : std::span(kLineModels41).first(1);
// Without line variants, models keep only their first entry and characters only their last; both
// are 44 with '_', so the reduced build still agrees with itself.
constexpr std::span<const CDllFuncR85::LineModelChar> kModelChars41 =
    BuildProfile::kKnowsLineVariants ? std::span(kLineModelChars41) : std::span(kLineModelChars41).last(1);

constexpr const char* kMattePattern41 = "D41MAT%02d.raw";
// Width and height passed for every matte type of this model.
constexpr int16_t kMatteSize41[2] = {1864, 2742};

}  // namespace

CDllFunc41::CDllFunc41() {
  lutFileName = "QX41D_COL.lut";
  effectCsvName1 = "QX41D_01.csv";
  effectCsvName2 = "QX41D_02.csv";
  effectCsvName3 = "QX41D_03.csv";
  effectCsvName4 = "QX41D_04.csv";
  UseLayoutTable(LayoutOf::k41);
}

CDllFunc41::~CDllFunc41() = default;

void CDllFunc41::SetPrinterModel(int16_t id) { SetLineModel(kLineDevice41, kModelText41, kModels41, id); }

int16_t CDllFunc41::GetPrinterIDFromInfo(const PrinterInfoBlock23* info) {
  return PrinterIDFromModelChar(info, kModelChars41, false);
}

bool CDllFunc41::GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size) {
  return FormatMatteFileName(kMattePattern41, kMatteSize41[0], kMatteSize41[1], matteType, name, nameSize, size);
}

QX_PRINTCTL_END
