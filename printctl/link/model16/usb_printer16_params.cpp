// The print's settings as the full build sends them: the multi-cut code the record's multiCut names,
// or else the one of its size, then the over-coat.
// The second build takes link/second/usb_printer16_multi_cut_params.cpp in place of this file.
#include "profile/build_exports.h"
#include "link/model16/usb_printer16.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr MultiCutSize kMultiCutSizes[] = {
    {6, {2448, 3036}, {2448, 6072}},  {7, {2448, 3636}, {2448, 7272}},  {8, {2448, 1236}, {2448, 2472}},
    {9, {2448, 1536}, {2448, 3072}},  {10, {2448, 1836}, {2448, 3672}}, {11, {2448, 2436}, {2448, 4872}},
    {13, {2448, 2502}, {2448, 5004}}, {14, {2448, 3102}, {2448, 6204}}, {15, {2448, 3702}, {2448, 7404}},
    {16, {2448, 2802}, {2448, 5604}}, {18, {2448, 3402}, {2448, 6804}}, {20, {2448, 3768}, {2448, 7536}},
    {21, {2448, 3544}, {2448, 7088}},
};

// The code a multiCut value names; 0 for one it does not name.
int16_t MultiCutCodeOfValue(int16_t multiCut) {
  if ((multiCut >= 3806 && multiCut <= 3811) || (multiCut >= 3813 && multiCut <= 3821)) {
    return static_cast<int16_t>(multiCut - 3800);
  }
  return 0;
}

}  // namespace

std::span<const MultiCutSize> MultiCutSizes() { return kMultiCutSizes; }

int16_t GetMultiCutCode(const QXAPrinterParams* params, const int32_t* fine) {
  if (params == nullptr) return 0;
  if (params->multiCut != 0) {
    if (const int16_t code = MultiCutCodeOfValue(params->multiCut); code != 0) return code;
  }
  return GetMultiCutCodeBySize(params->printPixel, fine);
}

bool CUSBPrinter16::SendPrinterParams(CUSBPrinterCtrlBaseMtx* link, const QXAPrinterParams* params,
                                      const QXAImageEffectParams* effect) {
  if (params == nullptr || effect == nullptr) return Fail(Error_Something);
  const int32_t fine = IsFinePrintMode(effect) ? 1 : 0;
  const int16_t code = GetMultiCutCode(params, &fine);
  if (!SetMultiCut(link, &code)) return false;
  return SetOvercoat(link, effect->overcoatMode);
}

QX_PRINTCTL_END
