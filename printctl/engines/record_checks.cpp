#include "engines/record_checks.h"

#include "imaging/band_layout.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kLimitedPrintCount = 0x01;  // flags1: printCount is limited
constexpr uint32_t kLayoutCut = 0x20;          // flags1 of the second build: multiCut applies
constexpr uint32_t kMultiPanel = 0x800;        // flags1 of the second build: a multi-panel job
constexpr bool kIsSecond = BuildProfile::kIsSecond;

// -1 (the default) or a value of the closed range.
constexpr bool IsDefaultOr(int16_t value, int16_t first, int16_t last) {
  return value == -1 || (value >= first && value <= last);
}

constexpr bool InRange(int16_t value, int16_t first, int16_t last) { return value >= first && value <= last; }

// Printers whose print size may be odd.
constexpr bool TakesOddPrintSize(int16_t printerID) { return printerID == 45 || printerID == 50; }

bool IsValidSharpness0(int16_t value) {
  return IsDefaultOr(value, 0, 9) || InRange(value, 256, 261) || InRange(value, 507, 512) || value == 528;
}

// The rules of the fields only one build's record has; templates over the record, so that only the
// build's own record's fields are looked at.
template <class Params>
bool CheckBuildFields(const Params& params) {
  if constexpr (kIsSecond) {
    return (params.flags1 & kLayoutCut) == 0 || InRange(params.multiCut, 0, 10) || params.multiCut == 65;
  } else {
    return params.ver < kQXAVersionTexts || params.reserved2 == 0 || params.reserved2 == 1;
  }
}

template <class Effect>
void InitBuildFields(Effect& piep) {
  if constexpr (!kIsSecond) piep.backOverCoat = -1;
}

}  // namespace

bool CheckQXAPrinterParams(const QXAPrinterParams* params, int16_t printerID) {
  if (params == nullptr || params->ver < kQXAMinVersion) return false;
  const int16_t width = params->printPixel[0];
  const int16_t height = params->printPixel[1];
  if (width < 0 || height < 0) return false;
  if (!TakesOddPrintSize(printerID) && (width % 2 != 0 || height % 2 != 0)) return false;
  if ((params->flags1 & kLimitedPrintCount) != 0 && params->printCount > kMaxPrintCount &&
      params->printCount != kUnlimitedPrintCount) {
    return false;
  }
  return CheckBuildFields(*params);
}

bool CheckQXAImageEffectParams(const QXAImageEffectParams* piep) {
  if (piep == nullptr || piep->ver < kQXAMinVersion) return false;
  const int16_t lastGamma = piep->ver >= kEffectVersionGammaTable ? 261 : 260;
  if (!IsDefaultOr(piep->ColorTabel, 257, 260) || !IsDefaultOr(piep->DLLColorTabel, 0, 2) ||
      !IsDefaultOr(piep->ContrastTabel, 257, 258) || !IsValidSharpness0(piep->sharpness0) ||
      !InRange(piep->sharpness1, -1, 5) || !IsDefaultOr(piep->gamma, 257, lastGamma) ||
      !IsDefaultOr(piep->printMode, BuildProfile::kFirstPrintMode, BuildProfile::kLastPrintMode)) {
    return false;
  }
  if (piep->ver >= kEffectVersionLineSharpness && !InRange(piep->linesharpness, -1, 6)) return false;
  if constexpr (kIsSecond) {
    if (piep->ver >= kEffectVersionOvercoat && !IsDefaultOr(piep->overcoatMode, 257, 259)) return false;
  }
  return true;
}

bool IsMultiPanelPrint(const QXAPrinterParams* params) {
  return params != nullptr && params->ver > kQXAMinVersion && (params->flags1 & kMultiPanel) != 0;
}

bool CheckQXDBandImageParams(const QXDBandImageParams* band) {
  // The layout check also refuses a stride shorter than a row of pixels and a block whose size does
  // not fit this process's address space, both computed in 64 bits: every later walk over the
  // caller's pixels relies on them.
  BandLayout layout;
  return GetBandLayout(band, 3, &layout) == BandStatus::Ok;
}

void InitImageEffectParams(QXAImageEffectParams* piep) {
  if (piep == nullptr) return;
  *piep = QXAImageEffectParams{};
  piep->ColorTabel = -1;
  piep->DLLColorTabel = -1;
  piep->ContrastTabel = -1;
  piep->sharpness0 = -1;
  piep->sharpness1 = -1;
  piep->gamma = -1;
  piep->printMode = -1;
  piep->linesharpness = -1;
  piep->overcoatMode = -1;
  InitBuildFields(*piep);
}

QX_PRINTCTL_END
