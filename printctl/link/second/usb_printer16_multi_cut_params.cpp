// The print's settings as the second build sends them: only the multi-cut code, always the one of
// the print's size in this build's table (the record's multiCut is not looked at); no over-coat.
#include "link/model16/usb_printer16.h"
#include "pelvant.h"

QX_PRINTCTL_BEGIN

namespace {

// Code 10's standard size is 2448 x 1868 here, where the full build's table has 2448 x 1836.
constexpr MultiCutSize kMultiCutSizes[] = {
    {11, {2448, 2436}, {2448, 4872}}, {6, {2448, 3036}, {2448, 6072}}, {21, {2448, 3544}, {2448, 7088}},
    {7, {2448, 3636}, {2448, 7272}},  {8, {2448, 1236}, {2448, 2472}}, {9, {2448, 1536}, {2448, 3072}},
    {10, {2448, 1868}, {2448, 3672}},
};

}  // namespace

std::span<const MultiCutSize> MultiCutSizes() { return kMultiCutSizes; }

bool CUSBPrinter16::SendPrinterParams(CUSBPrinterCtrlBaseMtx* link, const QXAPrinterParams* params,
                                      const QXAImageEffectParams* effect) {
  if (params == nullptr || effect == nullptr) return Fail(Error_Something);
  const int32_t fine = IsFinePrintMode(effect) ? 1 : 0;
  const int16_t code = GetMultiCutCodeBySize(params->printPixel, &fine);
  return SetMultiCut(link, &code);
}

QX_PRINTCTL_END
