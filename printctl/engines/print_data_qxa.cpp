// The job's copies of the QXUA records.
#include <cstring>
#include <new>

#include "engines/print_data.h"
#include "engines/record_checks.h"

QX_PRINTCTL_BEGIN

namespace {

// A terminated copy of at most kMaxParamTextLength characters: the caller's text need not end
// within the record's memory, and nothing reads more of it. Only the full build's record has texts.
[[maybe_unused]] bool CopyText(std::unique_ptr<char[]>& to, const char* from) {
  const size_t length = strnlen(from, kMaxParamTextLength);
  std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
  if (!copy) return false;
  std::memcpy(copy.get(), from, length);
  copy[length] = '\0';
  to = std::move(copy);
  return true;
}

// The fields only the full build's record has, and its texts, which the job keeps copies of; a
// template over the record and the copies, so that only the build's own record is looked at.
template <class Params, class Copy1, class Copy2>
int32_t CopyFullBuildFields(Params& p, const Params& params, Copy1& text1Copy, Copy2& text2Copy) {
  p.reserved2 = params.reserved2;
  p.reserved3 = params.reserved3;
  const uint32_t ver = params.ver;
  int32_t result = Error_NoError;
  if (ver >= kQXAVersionTexts) {
    text1Copy.reset();
    text2Copy.reset();
    p.text1 = nullptr;
    p.text2 = nullptr;
    // A text that cannot be copied would be lost from the job's sorter order: the job is refused.
    if (params.text1 != nullptr) {
      if (CopyText(text1Copy, params.text1)) p.text1 = text1Copy.get();
      else result = Error_MemAllocError;
    }
    if (params.text2 != nullptr) {
      if (CopyText(text2Copy, params.text2)) p.text2 = text2Copy.get();
      else result = Error_MemAllocError;
    }
  }
  const bool v211 = ver >= kQXAVersionPrintOut;
  const bool v213 = ver >= kQXAVersionPrintSize;
  const bool v214 = ver >= kQXAVersionCutList;
  p.printOut = v211 ? params.printOut : 0;
  p.printSize = v213 ? params.printSize : 0;
  p.fixSW = v213 ? params.fixSW : 0;
  p.flipside = v213 ? params.flipside : 0;
  p.cutType = v213 ? params.cutType : 0;
  p.cutlist1 = v213 ? params.cutlist1 : 0;
  p.cutlist2 = v213 ? params.cutlist2 : 0;
  p.cutlist3 = v214 ? params.cutlist3 : 0;
  p.cutlist4 = v214 ? params.cutlist4 : 0;
  p.cutlist5 = v214 ? params.cutlist5 : 0;
  p.cutlist6 = v214 ? params.cutlist6 : 0;
  p.cutlist7 = v214 ? params.cutlist7 : 0;
  p.cutlist8 = v214 ? params.cutlist8 : 0;
  p.margincut1 = v214 ? params.margincut1 : 0;
  p.margincut2 = v214 ? params.margincut2 : 0;
  p.margincut3 = v214 ? params.margincut3 : 0;
  p.margincut4 = v214 ? params.margincut4 : 0;
  p.margincut5 = v214 ? params.margincut5 : 0;
  p.margincut6 = v214 ? params.margincut6 : 0;
  p.margincut7 = v214 ? params.margincut7 : 0;
  p.margincut8 = v214 ? params.margincut8 : 0;
  p.rewind = v214 ? params.rewind : 0;
  p.border = v214 ? params.border : 0;
  return result;
}

// The effect fields above version 104, which only the full build's record has.
template <class Effect>
void CopyFullBuildEffectFields(Effect& e, const Effect& piep) {
  const uint32_t ver = piep.ver;
  if (ver >= kEffectVersionBackOverCoat) {
    e.backOverCoat = piep.backOverCoat;
    e.sharpnessH = piep.sharpnessH;
    e.sharpnessV = piep.sharpnessV;
  }
  if (ver >= kEffectVersionLut) {
    e.lut = piep.lut;
    e.autoContrast = piep.autoContrast;
  }
}

}  // namespace

int32_t CPrintData::SetPrinterParams_A(const QXAPrinterParams* params) {
  if (params == nullptr) return kPrintDataBadArgument;
  QXAPrinterParams& p = printerParamsA;
  p.ver = params->ver;
  p.flags1 = params->flags1;
  p.reserved1 = params->reserved1;
  p.printPixel[0] = params->printPixel[0];
  p.printPixel[1] = params->printPixel[1];
  p.sidePrint = params->sidePrint;
  p.printCount = params->printCount;
  p.overCoat = params->overCoat;
  p.mirror = params->mirror;
  p.marginCut = params->marginCut;
  p.multiCut = params->multiCut;
  p.multipanel = params->ver >= kQXAVersionMultipanel ? params->multipanel : 0;
  p.inkSkip = params->ver >= kQXAVersionInkSkip ? params->inkSkip : 0;
  if constexpr (BuildProfile::kJobCopiesTexts) {
    p.reserved4 = params->reserved4;
    return CopyFullBuildFields(p, *params, text1Copy, text2Copy);
  } else {
    // The second build's record of version 100 ends after multiCut: printOut and reserved4 come with
    // multipanel.
    const bool v101 = params->ver >= kQXAVersionMultipanel;
    p.printOut = v101 ? params->printOut : 0;
    p.reserved4 = v101 ? params->reserved4 : 0;
    return Error_NoError;
  }
}

int32_t CPrintData::SetImageEffectParams_A(const QXAImageEffectParams* piep, int16_t series) {
  if (piep == nullptr) return kPrintDataBadArgument;
  if (const int32_t result = CopyEffectParamsUpTo104(*piep, series); result != Error_NoError) return result;
  if constexpr (!BuildProfile::kIsSecond) CopyFullBuildEffectFields(effectParamsA, *piep);
  return Error_NoError;
}

QX_PRINTCTL_END
