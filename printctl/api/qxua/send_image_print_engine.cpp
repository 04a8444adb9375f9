/*
 * Hands a send-image-print to the engine CreateDllFuncObj makes for the record's printer id and
 * returns that engine's answer. When no engine is made, it logs the failure at TRACE and answers
 * Error_FuncParamError.
 */
#include "api/qxua/send_image_print_engine.h"

#include <memory>

#include "engines/dll_func.h"
#include "engines/dll_func_factory.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

int32_t SendImagePrintThroughEngine(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                    const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                    int32_t nJid, const QXDIDinfo* pIDInfo) {
  std::unique_ptr<CDllFunc> engine = CreateDllFuncObj(pIDInfo->printerID);
  if (!engine) {
    WriteLog(kLogTrace, "SendImagePrintA Error : CreateDllFuncObj NG [pDllFuncObj:%d]\r\n", 0);
    return Error_FuncParamError;
  }
  // The unique_ptr frees the engine once Func_QXUASendImagePrint has answered.
  return engine->Func_QXUASendImagePrint(setP, pBandImage, piep, memClear, pfncb, nJid, pIDInfo);
}

QX_PRINTCTL_END
