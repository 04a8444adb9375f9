// The older series' records built from a job's QXUA records.
#include "engines/print_data.h"
#include "engines/record_checks.h"

QX_PRINTCTL_BEGIN

namespace {

// Flags of QX4PrinterParams.flags1 and QXXPrinterParams.flags1.
constexpr int32_t kFlagSharpness = 0x02;
constexpr int32_t kFlagGamma = 0x04;
constexpr int32_t kFlagColorTabel = 0x100;
constexpr int32_t kFlagContrastTabel = 0x200;
constexpr int32_t kFlagPrintMode = 0x400;

// The printer's own sharpening code for an explicit sharpness0 selection.
int16_t PrinterSharpness(int16_t sharpness0) {
  // Only selections of 256 and up reach this. Any value not listed, such as 256 or 300, gives code
  // 4; 528 gives 8.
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

bool CPrintData::GetPrinterParams_4fromA(QX4PrinterParams* out) const {
  const QXAPrinterParams& a = printerParamsA;
  // Fails when the job holds no print-parameter record (ver 0), and leaves out as it was.
  if (out == nullptr || a.ver == 0) return false;
  QX4PrinterParams r{};
  // The caller's flags are the starting point. The effect branches below only add bits to them.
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
    // Values 0..9 are the library's own levels, so the printer is sent sharpness 0. Values 10..255
    // and negative values set no flag. For example, 3 gives flag 0x02 and sharpness 0, while 258
    // gives code 6.
    if (e.sharpness0 >= 0 && e.sharpness0 <= 9) {
      r.flags1 |= kFlagSharpness;
      r.sharpness = 0;  // the library sharpens itself
    } else if (e.sharpness0 >= 256) {
      r.flags1 |= kFlagSharpness;
      r.sharpness = PrinterSharpness(e.sharpness0);
      // This is the job's own table copy, which stays null unless one was copied.
      r.pSharpnessTbl = sharpnessTblCopy.get();
    }
    // A value of 256 or below keeps the printer's default. 258 maps to 1, and any other value
    // above 256 maps to 0.
    if (e.gamma > 256) {
      r.flags1 |= kFlagGamma;
      r.gamma = e.gamma == 258 ? 1 : 0;
    }
    if (e.ColorTabel > 256) {
      r.flags1 |= kFlagColorTabel;
      // For example, 259 gives 2, while 257 or 261 gives 0.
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
    // A line sharpness of 0 or more sets the printer's sharpening back to 0, whatever was chosen
    // above.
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
    // This mapping is the reverse of the 4-series one: 258 gives 0, and any other value above 256
    // gives 1.
    r.gamma = effectParamsA.gamma == 258 ? 0 : 1;
  }
  *out = r;
  return true;
}

int16_t CPrintData::GetDLLColorTabel() const { return effectParamsA.ver != 0 ? effectParamsA.DLLColorTabel : -1; }

int16_t CPrintData::GetSharpness0() const {
  // Printer-side selections (256 and up) and values 10..255 report -1 here.
  return effectParamsA.ver != 0 && effectParamsA.sharpness0 < 10 ? effectParamsA.sharpness0 : -1;
}

int16_t CPrintData::GetSharpness1() const { return effectParamsA.ver != 0 ? effectParamsA.sharpness1 : -1; }

int16_t CPrintData::GetLineSharpness() const {
  // Records older than the line-sharpness version report -1, whatever the field holds.
  return effectParamsA.ver >= kEffectVersionLineSharpness ? effectParamsA.linesharpness : -1;
}

QX_PRINTCTL_END
