// The second build's engine and working record of a job on its thread: the engine of the printer's
// series, and the context the stages share, with the job's two-image sheet and the file its image
// waits in.
#include <cstring>
#include <new>
#include <string>

#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/print_data.h"
#include "engines/temp_image_file.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

CDllFunc23* CDllFunc23::CreateThreadEngine(const CPrintData& data) {
  switch (GetSeriesID(data.idInfo.printerID)) {
    case CDllFuncR85::kFamily:
      return new (std::nothrow) CDllFuncR85();
    case 16:
      return new (std::nothrow) CDllFunc41();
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
  context->kgx2 = GetLayoutInfo(&context->params) ? 1 : 0;
  context->sender = 1;
  const KGx2Layout layout = GetKGx2Layout(&context->params);
  context->secondImageOffset = layout.secondImageOffset;
  if (layout.sheetSizeIndex >= 0 && layout.sheetSizeIndex < kKGx2SizeCount) {
    context->sheetSize[0] = kKGx2Sizes[layout.sheetSizeIndex][0];
    context->sheetSize[1] = kKGx2Sizes[layout.sheetSizeIndex][1];
  }
  // A path that cannot be made whole stays empty: a cut one could name another file.
  std::string path;
  if (MakeTempFilePath(context->idInfo.usbNo, context->deck, 0, &path) && path.size() < sizeof context->tempFilePath) {
    std::memcpy(context->tempFilePath, path.c_str(), path.size() + 1);
  }
  context->printSlotJob = -1;
  context->reverseFlag = 1;
  context->skipFlag = 1;
  PrepareJobContext(context);
}

void CDllFunc23::PrepareJobContext(PrintJobContext* /*context*/) {}

QX_PRINTCTL_END
