#include "import_api_fendral.h"

#include <cstring>

#include "qx_records.h"

// This library's records, in this binding's namespace: the other library's records have the same names.
namespace qx::tool::Fendral {
#include "fendral.h"
}  // namespace qx::tool::Fendral

namespace qx::tool::Fendral {

namespace {

// Never deleted: a job that outlived its print may still call back, up to the end of the process.
PrintCompletionState& Completion() {
  static PrintCompletionState* state = new PrintCompletionState;
  return *state;
}

}  // namespace

void QX_CALL OnPrintComplete(int32_t, int16_t, int16_t, int32_t, int32_t) { CompletePrint(Completion()); }

CImportApi_Fendral::CImportApi_Fendral(ui::CDialog* owner)
    : m_pOwner(owner), showMessage_(OwnerMessages(owner)), patternPath_(AdjustPatternPath()) {}

CImportApi_Fendral::~CImportApi_Fendral() { Free(); }

bool CImportApi_Fendral::Load() { return LoadBinding(*this); }

void CImportApi_Fendral::Free() { FreeBinding(*this, jobUnended_); }

bool CImportApi_Fendral::SearchFirstPrinter(QXDIDinfo* found) {
  return tool::SearchFirstPrinter(QXUXSearchPrinters, found);
}

bool CImportApi_Fendral::PrintAdjustPattern() {
  const int32_t message = PrintAdjustPatternSteps(*this, patternPath_);
  if (message != 0) showMessage_(message);
  return message == 0;
}

int32_t CImportApi_Fendral::SendImagePrint(const QXDBandImageParams& band, const QXDIDinfo& printer) {
  QXAPrinterParams params;
  std::memset(&params, 0, sizeof params);
  params.ver = 212;
  params.flags1 = 0x21;
  params.printPixel[0] = static_cast<int16_t>(band.bounds.right);
  params.printPixel[1] = static_cast<int16_t>(band.bounds.bottom);
  params.printCount = 1;
  params.overCoat = 1;
  QXAImageEffectParams effect;
  std::memset(&effect, 0, sizeof effect);
  effect.ver = 103;
  effect.ColorTabel = -1;
  effect.DLLColorTabel = -1;
  effect.ContrastTabel = -1;
  effect.sharpness0 = 4;
  effect.gamma = -1;
  effect.printMode = 257;
  effect.overcoatMode = 257;
  const PrintWaitOutcome outcome = SubmitAndWait(Completion(), [&] {
    return QXUASendImagePrint ? QXUASendImagePrint(&params, &band, &effect, 1, &OnPrintComplete, 1, &printer) : 1;
  });
  jobUnended_ = jobUnended_ || outcome.jobUnended;
  return outcome.result;
}

}  // namespace qx::tool::Fendral
