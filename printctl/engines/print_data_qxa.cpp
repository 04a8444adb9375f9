// The job's copies of the QXUA records, and the older series' records built from them.
#include <cstring>
#include <new>

#include "engines/print_data.h"
#include "engines/record_checks.h"

QX_PRINTCTL_BEGIN

namespace {

// A terminated copy of at most kMaxParamTextLength characters: the caller's text need not end
// within the record's memory, and nothing reads more of it.
bool CopyText(std::unique_ptr<char[]>& to, const char* from) {
  const size_t length = strnlen(from, kMaxParamTextLength);
  std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
  if (!copy) return false;
  std::memcpy(copy.get(), from, length);
  copy[length] = '\0';
  to = std::move(copy);
  return true;
}

// Flags of QX4PrinterParams.flags1 and QXXPrinterParams.flags1.
constexpr int32_t kFlagSharpness = 0x02;
constexpr int32_t kFlagGamma = 0x04;
constexpr int32_t kFlagColorTabel = 0x100;
constexpr int32_t kFlagContrastTabel = 0x200;
constexpr int32_t kFlagPrintMode = 0x400;

// The printer's own sharpening code for an explicit sharpness0 selection.
int16_t PrinterSharpness(int16_t sharpness0) {
  switch (sharpness0) {
    case 257: return 5;
    case 258: return 6;
    case 259: return 7;
    case 509: return 1;
    case 510: return 2;
    case 511: return 3;
    case 512: return 0;
    case 528: return 8;
    default: return 4;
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
  p.reserved2 = params->reserved2;
  p.reserved3 = params->reserved3;
  p.reserved4 = params->reserved4;
  const uint32_t ver = params->ver;
  int32_t result = Error_NoError;
  if (ver >= kQXAVersionTexts) {
    text1Copy.reset();
    text2Copy.reset();
    p.text1 = nullptr;
    p.text2 = nullptr;
    // A text that cannot be copied would be lost from the job's sorter order: the job is refused.
    if (params->text1 != nullptr) {
      if (CopyText(text1Copy, params->text1)) p.text1 = text1Copy.get();
      else result = Error_MemAllocError;
    }
    if (params->text2 != nullptr) {
      if (CopyText(text2Copy, params->text2)) p.text2 = text2Copy.get();
      else result = Error_MemAllocError;
    }
  }
  const bool v210 = ver >= kQXAVersionMultipanel;
  const bool v211 = ver >= kQXAVersionPrintOut;
  const bool v212 = ver >= kQXAVersionInkSkip;
  const bool v213 = ver >= kQXAVersionPrintSize;
  const bool v214 = ver >= kQXAVersionCutList;
  p.multipanel = v210 ? params->multipanel : 0;
  p.printOut = v211 ? params->printOut : 0;
  p.inkSkip = v212 ? params->inkSkip : 0;
  p.printSize = v213 ? params->printSize : 0;
  p.fixSW = v213 ? params->fixSW : 0;
  p.flipside = v213 ? params->flipside : 0;
  p.cutType = v213 ? params->cutType : 0;
  p.cutlist1 = v213 ? params->cutlist1 : 0;
  p.cutlist2 = v213 ? params->cutlist2 : 0;
  p.cutlist3 = v214 ? params->cutlist3 : 0;
  p.cutlist4 = v214 ? params->cutlist4 : 0;
  p.cutlist5 = v214 ? params->cutlist5 : 0;
  p.cutlist6 = v214 ? params->cutlist6 : 0;
  p.cutlist7 = v214 ? params->cutlist7 : 0;
  p.cutlist8 = v214 ? params->cutlist8 : 0;
  p.margincut1 = v214 ? params->margincut1 : 0;
  p.margincut2 = v214 ? params->margincut2 : 0;
  p.margincut3 = v214 ? params->margincut3 : 0;
  p.margincut4 = v214 ? params->margincut4 : 0;
  p.margincut5 = v214 ? params->margincut5 : 0;
  p.margincut6 = v214 ? params->margincut6 : 0;
  p.margincut7 = v214 ? params->margincut7 : 0;
  p.margincut8 = v214 ? params->margincut8 : 0;
  p.rewind = v214 ? params->rewind : 0;
  p.border = v214 ? params->border : 0;
  return result;
}

int32_t CPrintData::SetImageEffectParams_A(const QXAImageEffectParams* piep, int16_t series) {
  if (piep == nullptr) return kPrintDataBadArgument;
  QXAImageEffectParams& e = effectParamsA;
  const uint32_t ver = piep->ver;
  e.ver = ver;
  e.ColorTabel = piep->ColorTabel;
  e.DLLColorTabel = piep->DLLColorTabel;
  e.ContrastTabel = piep->ContrastTabel;
  e.sharpness0 = piep->sharpness0;
  e.sharpness1 = piep->sharpness1;
  e.gamma = piep->gamma;
  e.printMode = piep->printMode;
  int32_t result = Error_NoError;
  if (piep->sharpness0 == 528 && piep->pSharpnessTbl != nullptr) {
    if ((result = SetSharpnessTable(piep->pSharpnessTbl, series)) != Error_NoError) return result;
    e.pSharpnessTbl = sharpnessTblCopy.get();
  }
  if (piep->pContTbl != nullptr) {
    if ((result = SetLUT(piep->pContTbl)) != Error_NoError) return result;
    e.pContTbl = lutCopy.get();
  }
  if (ver >= kEffectVersionLineSharpness) e.linesharpness = piep->linesharpness;
  if (ver >= kEffectVersionGammaTable && piep->pGammaTbl != nullptr) {
    if ((result = SetGammaTable(piep->pGammaTbl)) != Error_NoError) return result;
    e.pGammaTbl = gammaTblCopy.get();
  }
  if (ver >= kEffectVersionOvercoat) e.overcoatMode = piep->overcoatMode;
  if (ver >= kEffectVersionEffectTables) {
    struct EffectTable {
      const uint16_t* source;
      int32_t (CPrintData::*set)(const uint16_t*);
      const std::unique_ptr<uint16_t[]>& copy;
      const uint16_t*& field;
    };
    const EffectTable tables[] = {
        {piep->pEffectTbl1, &CPrintData::SetEffectTable1, effectTblCopy1, e.pEffectTbl1},
        {piep->pEffectTbl2, &CPrintData::SetEffectTable2, effectTblCopy2, e.pEffectTbl2},
        {piep->pEffectTbl3, &CPrintData::SetEffectTable3, effectTblCopy3, e.pEffectTbl3},
        {piep->pEffectTbl4, &CPrintData::SetEffectTable4, effectTblCopy4, e.pEffectTbl4},
    };
    for (const EffectTable& t : tables) {
      if (t.source == nullptr) continue;
      if ((result = (this->*t.set)(t.source)) != Error_NoError) return result;
      t.field = t.copy.get();
    }
  }
  if (ver >= kEffectVersionBackOverCoat) {
    e.backOverCoat = piep->backOverCoat;
    e.sharpnessH = piep->sharpnessH;
    e.sharpnessV = piep->sharpnessV;
  }
  if (ver >= kEffectVersionLut) {
    e.lut = piep->lut;
    e.autoContrast = piep->autoContrast;
  }
  return Error_NoError;
}

bool CPrintData::GetPrinterParams_4fromA(QX4PrinterParams* out) const {
  const QXAPrinterParams& a = printerParamsA;
  if (out == nullptr || a.ver == 0) return false;
  QX4PrinterParams r{};
  r.flags1 = static_cast<int32_t>(a.flags1);
  r.printPixel[0] = a.printPixel[0];
  r.printPixel[1] = a.printPixel[1];
  r.printCount = a.printCount;
  r.marginCut = a.marginCut;
  r.multiCutNum = a.multiCut;
  r.mirror = a.mirror;
  r.overCoat = a.overCoat;
  const QXAImageEffectParams& e = effectParamsA;
  if (e.ver != 0) {
    if (e.sharpness0 >= 0 && e.sharpness0 <= 9) {
      r.flags1 |= kFlagSharpness;
      r.sharpness = 0;  // the library sharpens itself
    } else if (e.sharpness0 >= 256) {
      r.flags1 |= kFlagSharpness;
      r.sharpness = PrinterSharpness(e.sharpness0);
      r.pSharpnessTbl = sharpnessTblCopy.get();
    }
    if (e.gamma > 256) {
      r.flags1 |= kFlagGamma;
      r.gamma = e.gamma == 258 ? 1 : 0;
    }
    if (e.ColorTabel > 256) {
      r.flags1 |= kFlagColorTabel;
      r.colorTabel = e.ColorTabel == 258 ? 1 : e.ColorTabel == 259 ? 2 : e.ColorTabel == 260 ? 3 : 0;
    }
    if (e.ContrastTabel > 256) {
      r.flags1 |= kFlagContrastTabel;
      r.contrastTabel = e.ContrastTabel == 258 ? 1 : 0;
    }
    if (e.printMode > 256) {
      r.flags1 |= kFlagPrintMode;
      r.printMode = e.printMode == 258 ? 1 : e.printMode == 259 ? 2 : 0;
    }
    if (e.ver >= kEffectVersionLineSharpness && e.linesharpness >= 0) {
      r.flags1 |= kFlagSharpness;
      r.sharpness = 0;
    }
  }
  *out = r;
  return true;
}

bool CPrintData::GetPrinterParams_XfromA(QXXPrinterParams* out) const {
  const QXAPrinterParams& a = printerParamsA;
  if (out == nullptr || a.ver == 0) return false;
  QXXPrinterParams r{};
  r.flags1 = static_cast<int32_t>(a.flags1);
  r.printPixel[0] = a.printPixel[0];
  r.printPixel[1] = a.printPixel[1];
  r.sidePrint = a.sidePrint;
  r.printCount = static_cast<int16_t>(a.printCount);
  r.marginCut = a.marginCut;
  if (effectParamsA.ver != 0 && effectParamsA.gamma > 256) {
    r.flags1 |= kFlagGamma;
    r.gamma = effectParamsA.gamma == 258 ? 0 : 1;
  }
  *out = r;
  return true;
}

int16_t CPrintData::GetDLLColorTabel() const { return effectParamsA.ver != 0 ? effectParamsA.DLLColorTabel : -1; }

int16_t CPrintData::GetSharpness0() const {
  return effectParamsA.ver != 0 && effectParamsA.sharpness0 < 10 ? effectParamsA.sharpness0 : -1;
}

int16_t CPrintData::GetSharpness1() const { return effectParamsA.ver != 0 ? effectParamsA.sharpness1 : -1; }

int16_t CPrintData::GetLineSharpness() const {
  return effectParamsA.ver >= kEffectVersionLineSharpness ? effectParamsA.linesharpness : -1;
}

QX_PRINTCTL_END
