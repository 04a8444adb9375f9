// The job's copies of the second build's QXUA records.
#include "engines/print_data.h"
#include "engines/record_checks.h"

QX_PRINTCTL_BEGIN

int32_t CPrintData::SetPrinterParams_A(const QXAPrinterParams* params) {
  // A null record is refused before any field is written, so printerParamsA keeps whatever it held
  // before.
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
  // Fields of later versions are read only when the caller's version has them, and are stored as 0
  // otherwise; for example ver 101 copies multipanel, printOut and reserved4 but leaves inkSkip 0,
  // because 101 is below 103.
  const bool v101 = params->ver >= kQXAVersionMultipanel;
  p.multipanel = v101 ? params->multipanel : 0;
  p.printOut = v101 ? params->printOut : 0;
  p.reserved4 = v101 ? params->reserved4 : 0;
  p.inkSkip = params->ver >= kQXAVersionInkSkip ? params->inkSkip : 0;
  return Error_NoError;
}

int32_t CPrintData::SetImageEffectParams_A(const QXAImageEffectParams* piep, int16_t series) {
  if (piep == nullptr) return kPrintDataBadArgument;
  // The effect record is passed on with the printer's series, and the helper's status is returned
  // unchanged.
  return CopyEffectParamsUpTo104(*piep, series);
}

QX_PRINTCTL_END
