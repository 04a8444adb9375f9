/*
 * Gives the 23-family engine its model identity: one table maps each printer id to a model code,
 * deck and sub-model, another maps the model character in a printer's information block to a
 * single-deck printer id. SetPrinterModel fills the device-ID block from the library's USB ids,
 * then selects the table member. GetPrinterIDFromInfo maps the other way. A build without line
 * variants sees only rows 31 to 34 and the '_' character.
 */
#include "engines/family23/dll_func23.h"

#include "imaging/band_image.h"
#include "imaging/image_filter.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

namespace {

// The device-ID model entry of the 23 line.
constexpr const char* kModelText23 = "MDL:QX85D23D264D;";
constexpr uint16_t kLineDevice23 = BuildProfile::kLineDevices.line23;

constexpr uint32_t kDual = CDllFunc23::kDualUnitMark;
// Each group of four lists the single printer first, then the dual unit (deck 0), its deck 2 and
// its deck 1, all sharing one sub-model.
constexpr CDllFunc23::LineModel kLineModels23[] = {
    {31, '_', 1, 1},          {32, '_' + kDual, 0, 1},  {33, '_' + kDual, 2, 1},  {34, '_' + kDual, 1, 1},
    {2100, '^', 1, 0},        {2101, '^' + kDual, 0, 0}, {2102, '^' + kDual, 2, 0}, {2103, '^' + kDual, 1, 0},
    {2120, 'V', 1, 2},        {2121, 'V' + kDual, 0, 2}, {2122, 'V' + kDual, 2, 2}, {2123, 'V' + kDual, 1, 2},
    {2130, 'P', 1, 3},        {2131, 'P' + kDual, 0, 3}, {2132, 'P' + kDual, 2, 3}, {2133, 'P' + kDual, 1, 3},
};
constexpr CDllFunc23::LineModelChar kLineModelChars23[] = {{'P', 2130}, {'V', 2120}, {'^', 2100}, {'_', 31}};
// A build that knows only the line's first members, 31 to 34, tells them by '_' alone.
constexpr std::span<const CDllFunc23::LineModel> kModels23 =
    BuildProfile::kKnowsLineVariants ? std::span(kLineModels23) : std::span(kLineModels23).first(4);
constexpr std::span<const CDllFunc23::LineModelChar> kModelChars23 =
    BuildProfile::kKnowsLineVariants ? std::span(kLineModelChars23) : std::span(kLineModelChars23).last(1);

}  // namespace

CDllFunc23::CDllFunc23() : CDllFunc23(kFamily) { UseLayoutTable(LayoutOf::k23); }

CDllFunc23::CDllFunc23(int16_t family) : CDllFunc(family) {}

CDllFunc23::~CDllFunc23() { DeleteBandImage(&band16); }

void CDllFunc23::SetPrinterModel(int16_t id) { SetLineModel(kLineDevice23, kModelText23, kModels23, id, 0); }

int16_t CDllFunc23::GetPrinterIDFromInfo(const PrinterInfoBlock23* info) {
  // With dualFollows a dual unit maps to the next id, so '_' on a dual unit gives 32 rather than
  // 31.
  return PrinterIDFromModelChar(info, kModelChars23, true);
}

void CDllFunc23::SetLineModel(uint16_t lineDevice, const char* modelText, std::span<const LineModel> models,
                              int16_t id, uint32_t optionsValue) {
  if constexpr (BuildProfile::kIdentifiesByDeviceId) {
    // The library's one row of USB ids carries the maker's vendor id.
    SetDeviceID(UsbPrinterIDTable.empty() ? 0 : UsbPrinterIDTable.front().vendorId, lineDevice, modelText);
  } else {
    const UsbPrinterIDRow* usbIds = nullptr;
    for (const UsbPrinterIDRow& row : UsbPrinterIDTable) {
      if (row.printerID == lineDevice) {
        usbIds = &row;
        break;
      }
    }
    // When no USB row names lineDevice, both the vendor and product ids are 0.
    SetDeviceID(usbIds ? usbIds->vendorId : 0, usbIds ? usbIds->productId : 0, modelText);
  }
  SelectLineModel(models, id, optionsValue);
}

QX_PRINTCTL_END
