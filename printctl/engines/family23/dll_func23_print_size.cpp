// The print size a 23-family job is checked with.
#include "engines/family23/dll_func23.h"
#include "engines/record_checks.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kLayoutPartPrint = 0x20;  // flags1: the print is part of a layout
constexpr int16_t kFullSheet[2] = {1864, 2730};
constexpr int16_t kTwoUpHeader[2] = {1864, 2422};

constexpr uint32_t SizeCode(int16_t width, int16_t height) {
  return static_cast<uint16_t>(width) | static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16;
}

// A full sheet cut once as part of a layout: the printer takes it as the two-up header size.
bool IsKGLayout(const QXAPrinterParams& params) {
  return (params.flags1 & kLayoutPartPrint) != 0 && params.multiCut == 1 && params.printPixel[0] == kFullSheet[0] &&
         params.printPixel[1] == kFullSheet[1];
}

}  // namespace

uint32_t* CDllFunc23::GetPrintSizeCode(uint32_t* out, const QXAPrinterParams* params) {
  if (out == nullptr) return out;
  if (params == nullptr) {
    *out = 0;
    return out;
  }
  // A layout job is checked with the size of the sheet it will be part of.
  QXAPrinterParams sheet = VersionedCopy(params);
  if (const LayoutRow* row = GetLayoutInfo(params); row != nullptr) ApplyLayoutSheet(*row, &sheet);
  *out = IsKGLayout(sheet) ? SizeCode(kTwoUpHeader[0], kTwoUpHeader[1])
                           : SizeCode(sheet.printPixel[0], sheet.printPixel[1]);
  return out;
}

uint32_t CDllFunc23::PrintSizeToCheck(const QXAPrinterParams& params) {
  uint32_t size = 0;
  GetPrintSizeCode(&size, &params);
  return size;
}

QX_PRINTCTL_END
