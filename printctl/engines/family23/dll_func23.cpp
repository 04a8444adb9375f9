#include "engines/family23/dll_func23.h"

#include "clock.h"
#include "engines/layout_tables.h"
#include "imaging/band_image.h"
#include "imaging/image_filter.h"
#include "link/link_globals.h"
#include "link/model_tables.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

// The device-ID model entry of the 23 line.
constexpr const char* kModelText23 = "MDL:QX85D23D264D;";
// The printer id the USB ids of the 23 family's devices give.
constexpr int16_t kFamilyDeviceID23 = 2100;

constexpr uint32_t kDual = CDllFunc23::kDualUnitMark;
constexpr CDllFunc23::LineModel kModels23[] = {
    {31, '_', 1, 1},          {32, '_' + kDual, 0, 1},  {33, '_' + kDual, 2, 1},  {34, '_' + kDual, 1, 1},
    {2100, '^', 1, 0},        {2101, '^' + kDual, 0, 0}, {2102, '^' + kDual, 2, 0}, {2103, '^' + kDual, 1, 0},
    {2120, 'V', 1, 2},        {2121, 'V' + kDual, 0, 2}, {2122, 'V' + kDual, 2, 2}, {2123, 'V' + kDual, 1, 2},
    {2130, 'P', 1, 3},        {2131, 'P' + kDual, 0, 3}, {2132, 'P' + kDual, 2, 3}, {2133, 'P' + kDual, 1, 3},
};
constexpr CDllFunc23::LineModelChar kModelChars23[] = {{'P', 2130}, {'V', 2120}, {'^', 2100}, {'_', 31}};

}  // namespace

CDllFunc23::CDllFunc23() : CDllFunc23(kFamily) { layoutTable = kLayoutTable23; }

CDllFunc23::CDllFunc23(int16_t family) : CDllFunc(family) {}

CDllFunc23::~CDllFunc23() { DeleteBandImage(&band16); }

void CDllFunc23::SetPrinterModel(int16_t id) { SetLineModel(kFamilyDeviceID23, kModelText23, kModels23, id, 0); }

int16_t CDllFunc23::GetPrinterIDFromInfo(const PrinterInfoBlock23* info) {
  return PrinterIDFromModelChar(info, kModelChars23, true);
}

void CDllFunc23::SetLineModel(int16_t familyDeviceID, const char* modelText, std::span<const LineModel> models,
                              int16_t id, uint32_t optionsValue) {
  const UsbPrinterIDRow* usbIds = nullptr;
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable) {
    if (row.printerID == static_cast<uint16_t>(familyDeviceID)) {
      usbIds = &row;
      break;
    }
  }
  SetDeviceID(usbIds ? usbIds->vendorId : 0, usbIds ? usbIds->productId : 0, modelText);
  SelectLineModel(models, id, optionsValue);
}

int32_t CDllFunc23::CheckModelDevice(CUSBPrinterCtrlBaseMtx* link, int16_t id, uint32_t /*timeOut*/) const {
  return CheckDeviceID(link, id);
}

QX_PRINTCTL_END
