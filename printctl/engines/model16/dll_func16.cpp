// Model 16's engine: its model, layouts, and the counter and firmware queries the full build adds to
// the shared ones (dll_func16_queries.cpp).
// The second build takes engines/second/dll_func16_series12.cpp in place of this file.
#include "engines/model16/dll_func16.h"

#include <cstring>

#include "engines/layout_tables.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kModelText16 = "MODEL:QX1600DW;";

}  // namespace

// Gives the 23-family base this model's family value and replaces its layout table with
// kLayoutTable16.
CDllFunc16::CDllFunc16() : CDllFunc23(kFamily) { layoutTable = kLayoutTable16; }

CDllFunc16::~CDllFunc16() = default;

// The printerID argument is ignored. The first table row whose ID equals kPrinterID (25) gives the
// vendor and product IDs; with no match, both stay 0 and only the model text is set.
void CDllFunc16::SetPrinterModel(int16_t /*printerID*/) {
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable) {
    if (row.printerID == static_cast<uint16_t>(kPrinterID)) {
      SetDeviceID(row.vendorId, row.productId, kModelText16);
      return;
    }
  }
  SetDeviceID(0, 0, kModelText16);
}

// Leaves the band untouched and reports success, so the caller's pixels are sent as they are.
int32_t CDllFunc16::DoColorConvert(QXDBandImageParams* /*band*/, const QXAImageEffectParams* /*piep*/) {
  return Error_NoError;
}

// position is the number of images the sheet has so far. With two or more, multiCut is lowered by
// the number of images still missing. For example, a 4-image row asked by 'C' that holds 3 images
// asks for 'C'−1, which is 'B'.
void CDllFunc16::AdjustLayout(PrintJobContext* context) {
  if (context == nullptr || context->layoutRow == nullptr) return;
  const LayoutRow& row = *context->layoutRow;
  const int32_t images = context->position;
  if (images >= row.imageCount) return;
  if (images >= 2) {
    QXAPrinterParams fewer = context->params;
    fewer.multiCut = static_cast<int16_t>(fewer.multiCut - (row.imageCount - images));
    // If GetLayoutInfo finds no row, the full row is kept while params carry the lowered code.
    if (const LayoutRow* smaller = GetLayoutInfo(&fewer); smaller != nullptr) context->layoutRow = smaller;
    return;
  }
  // A sheet with at most one image drops the layout only when the row allows it; otherwise the
  // full row stays.
  if (row.droppable != 0) {
    context->layoutRow = nullptr;
    context->params.multiCut = 0;
  }
}

int32_t CDllFunc16::Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) {
  if (count == nullptr) return Error_FuncParamError;
  return RunQuery(pIDInfo, [&](CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port) {
    uint32_t value = 0;
    if (!command.GetTotalPrintCount(port, &value)) return false;
    *count = static_cast<int32_t>(value);
    return true;
  });
}

int32_t CDllFunc16::Func_QXU16GetFWInfo(void* out, const QXDIDinfo* pIDInfo) {
  if (out == nullptr) return Error_FuncParamError;
  return RunQuery(pIDInfo, [&](CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port) {
    uint8_t text[CUSBPrinter16::kFWInfoSize];
    if (!command.GetFWInfo(port, text)) return false;
    // Copies exactly kFWInfoSize bytes, so `out` must have room for that many.
    std::memcpy(out, text, sizeof text);
    return true;
  });
}

QX_PRINTCTL_END
