// The full build's engine and working record of a job on its thread: the engine of the printer's
// series, with the deck's media code that picks the R85 line's colour file, and the context the stages
// share, with the job's layout row.
#include <new>

#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/model16/dll_func16.h"
#include "engines/print_data.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

CDllFunc23* CDllFunc23::CreateThreadEngine(const CPrintData& data) {
  switch (GetSeriesID(data.idInfo.printerID)) {
    case 16:
      return new (std::nothrow) CDllFuncR85(data.deckMediaCode);
    case 17:
      return new (std::nothrow) CDllFunc41();
    case 18:
      return new (std::nothrow) CDllFunc16();
    default:
      return new (std::nothrow) CDllFunc23();
  }
}

void CDllFunc23::InitJobContext(CPrintData* data, PrintJobContext* context) {
  if (data == nullptr || context == nullptr) return;
  *context = PrintJobContext{};
  context->printData = data;
  context->jobSeqId = data->jobSeqId;
  context->jobNo = data->jobNo;
  context->errCode = data->errorCode;
  context->idInfo = data->idInfo;
  context->idInfo.usbNo = static_cast<int16_t>(GetPhysicalUsbNo(data->idInfo));
  context->deck = static_cast<int32_t>(deck);
  context->params = data->printerParamsA;
  context->effect = data->effectParamsA;
  context->band16 = &band16;
  context->layoutRow = GetLayoutInfo(&context->params);
  PrepareJobContext(context);
}

void CDllFunc23::PrepareJobContext(PrintJobContext* /*context*/) {}

QX_PRINTCTL_END
