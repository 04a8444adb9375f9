/*
 * Ties the 23 line's identity to the engine. SetPrinterModel writes the device-ID block from the
 * line's product id and model text, then picks the member from kModels23. GetPrinterIDFromInfo
 * maps a block's model character back to an id. The device check reads only the device-ID text,
 * and the destructor frees the 48-bit band.
 */
#include "engines/family23/dll_func23.h"

#include "imaging/band_image.h"
#include "imaging/image_filter.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

namespace {

// The device-ID model entry of the 23 line, and the product id its devices carry.
constexpr const char* kModelText23 = "MDL:QX85D23D264D;";
constexpr uint16_t kProductId23 = 0x2100;

constexpr uint32_t kDual = CDllFunc23::kDualUnitMark;
constexpr CDllFunc23::LineModel kModels23[] = {
    {31, '_', 1, 1}, {32, '_' + kDual, 0, 1}, {33, '_' + kDual, 2, 1}, {34, '_' + kDual, 1, 1}};
constexpr CDllFunc23::LineModelChar kModelChars23[] = {{'_', 31}};

}  // namespace

CDllFunc23::CDllFunc23() : CDllFunc23(kFamily) {}

CDllFunc23::CDllFunc23(int16_t family) : CDllFunc(family) {}

CDllFunc23::~CDllFunc23() { DeleteBandImage(&band16); }

void CDllFunc23::SetPrinterModel(int16_t id) { SetLineModel(kProductId23, kModelText23, kModels23, id, 0); }

int16_t CDllFunc23::GetPrinterIDFromInfo(const PrinterInfoBlock23* info) {
  // With dualFollows, the character '_' names 31, and a dual unit is the next id, 32.
  return PrinterIDFromModelChar(info, kModelChars23, true);
}

void CDllFunc23::SetLineModel(uint16_t productId, const char* modelText, std::span<const LineModel> models,
                              int16_t id, uint32_t optionsValue) {
  // The library's one row of USB ids carries the maker's vendor id.
  SetDeviceID(UsbPrinterIDTable.empty() ? 0 : UsbPrinterIDTable.front().vendorId, productId, modelText);
  SelectLineModel(models, id, optionsValue);
}

int32_t CDllFunc23::CheckModelDevice(CUSBPrinterCtrlBaseMtx* link, int16_t /*printerID*/, uint32_t timeOut) const {
  return CheckDeviceID(link, timeOut);
}

QX_PRINTCTL_END
