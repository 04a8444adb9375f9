// The base answers of the engine slots both builds have: what a model does not offer.
#include "engines/dll_func.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc::GetKAIDinfo(QXDIDinfo*, PrinterInfo*) { return Error_NotSupported; }

// Each slot answers Error_NotSupported without reading or writing through its pointers. An engine
// overrides only the slots its model offers, and calls through the base reach the override.
int32_t CDllFunc::Func_QXU4CheckPrinter(QXDStatusInfo*, const QXDIDinfo*) { return Error_NotSupported; }

// Nothing of the submitted parameters is kept.
int32_t CDllFunc::Func_QXU4SetPrintParameter2(const QX4PrinterParams2*, const QXDIDinfo*) {
  return Error_NotSupported;
}

int32_t CDllFunc::Func_QXU4WarningPaperRest(QX4PaperRest*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4CheckPaperRemain(QX4PaperRemain*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetTotalPrintCount(int32_t*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetFWInfo(QX4FWInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetMediaType(QX4MediaInfo*, const QXDIDinfo*) { return Error_NotSupported; }

// Returns before the callback could run, so a job refused here never reports completion.
int32_t CDllFunc::Func_QXUASendImagePrint(const QXAPrinterParams*, const QXDBandImageParams*,
                                          const QXAImageEffectParams*, int32_t, PrintCompletionCallback, int32_t,
                                          const QXDIDinfo*) {
  return Error_NotSupported;
}

int32_t CDllFunc::Func_QXU4GetErrorHistory(void*, const QXDIDinfo*) { return Error_NotSupported; }

// Value arguments are ignored, as are the pointers.
int32_t CDllFunc::Func_QXU3PrintOutorClear(int32_t, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4CheckInkSkip(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4InkSkip(const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4PreHeat(const QXDIDinfo*) { return Error_NotSupported; }

// The two settings values and the result pointer are all ignored, and nothing is written back.
int32_t CDllFunc::Func_QXU4ChangeInitialSetting(int32_t, int32_t, int32_t*, const QXDIDinfo*) {
  return Error_NotSupported;
}

QX_PRINTCTL_END
