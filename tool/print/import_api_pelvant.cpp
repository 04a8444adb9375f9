#include "tool/print/import_api_pelvant.h"

#include "qx_records.h"
#include "tool/print/pattern_records.h"

// The library's public header in this binding's namespace: the other library's records have the same
// names.
namespace qx::tool::Pelvant {
#include "pelvant.h"
}  // namespace qx::tool::Pelvant

namespace qx::tool::Pelvant {

// Never deleted: a job that outlived its print may still call back, up to the end of the process.
PrintCompletionState& PelvantLibrary::Completion() {
  static PrintCompletionState* state = new PrintCompletionState;
  return *state;
}

void QX_CALL OnPrintComplete(int32_t, int16_t, int16_t, int32_t, int32_t) {
  CompletePrint(PelvantLibrary::Completion());
}

int32_t PelvantLibrary::Send(SendImagePrintProc* send, const QXDBandImageParams& band, const QXDIDinfo& printer) {
  QXAPrinterParams params;
  QXAImageEffectParams effect;
  FillPatternRecords(band, {103, 0xA0, 104}, &params,
                     &effect);  // the whole record of version 104, its table pointers 0
  return send(&params, &band, &effect, 1, &OnPrintComplete, 1, &printer);
}

}  // namespace qx::tool::Pelvant
