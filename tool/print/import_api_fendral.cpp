#include "tool/print/import_api_fendral.h"

#include "qx_records.h"
#include "tool/print/pattern_records.h"

// The library's public header in this binding's namespace: the other library's records have the same
// names.
namespace qx::tool::Fendral {
#include "fendral.h"
}  // namespace qx::tool::Fendral

namespace qx::tool::Fendral {

// Never deleted: a job that outlived its print may still call back, up to the end of the process.
PrintCompletionState& FendralLibrary::Completion() {
  static PrintCompletionState* state = new PrintCompletionState;
  return *state;
}

void QX_CALL OnPrintComplete(int32_t, int16_t, int16_t, int32_t, int32_t) {
  CompletePrint(FendralLibrary::Completion());
}

int32_t FendralLibrary::Send(SendImagePrintProc* send, const QXDBandImageParams& band, const QXDIDinfo& printer) {
  QXAPrinterParams params;
  QXAImageEffectParams effect;
  FillPatternRecords(band, {212, 0x21, 103}, &params, &effect);
  return send(&params, &band, &effect, 1, &OnPrintComplete, 1, &printer);
}

}  // namespace qx::tool::Fendral
