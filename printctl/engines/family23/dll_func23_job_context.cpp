// The working record of a job on its thread: the context the stages share, with what the build's
// sheets take of the job (InitJobSheet).
#include "engines/family23/dll_func23.h"
#include "engines/print_data.h"

QX_PRINTCTL_BEGIN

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
  InitJobSheet(context);
  PrepareJobContext(context);
}

void CDllFunc23::PrepareJobContext(PrintJobContext* /*context*/) {}

QX_PRINTCTL_END
