// The first stage of a job of a layout: its place on the sheet, held until the sheet's last image
// comes, or the last image itself, which composes the sheet; and a job of its own sheet.
// The second build takes engines/second/dll_func23_sheet_pre_proc1.cpp in place of this file.
#include "engines/family23/dll_func23.h"
#include "engines/layout_job_values.h"
#include "engines/print_data.h"
#include "engines/temp_image_file.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

bool CDllFunc23::DoPreProc1_SheetJob(PrintJobContext* context, QXDBandImageParams* band) {
  int32_t position = 0;
  if (!CheckLayoutCount(context, &position)) {
    WriteLog(kLogTrace, "%sDoPreProc1 CheckLayoutCount NG\r\n", kPrintThreadError);
    return false;
  }
  context->position = position;
  if (position < context->layoutRow->imageCount) {
    if (DoPreProc1_Layout_NotLastJob(context, band)) return true;
    WriteLog(kLogTrace, "%sDoPreProc1 DoPreProc1_Layout_NotLastJob NG\r\n", kPrintThreadError);
    return false;
  }
  if (DoPreProc1_Layout_LastJob(context, band)) return true;
  WriteLog(kLogTrace, "%sDoPreProc1 DoPreProc1_Layout_LastJob NG\r\n", kPrintThreadError);
  return false;
}

bool CDllFunc23::DoPreProc1_NormalJob(PrintJobContext* context) {
  if (context == nullptr) return false;
  const int32_t slot = context->idInfo.usbNo;
  context->sendsData = 1;
  // Images held for a sheet cannot share the printer's turn with a job of their own: given up.
  HeldJobGroup group{};
  g_printJobInfoList.GetHeldJob(slot, context->deck, &group);
  if (group.count != 0) {
    g_printJobInfoList.FinalizeReqHeldJob(slot, context->deck, kHeldGroupGiveUp);
    if (!g_printJobInfoList.WaitForHeldJobDeleted(slot, context->deck, kForever)) {
      context->errCode = Error_Printing_Busy;
      return false;
    }
  }
  if (!g_printJobInfoList.MoveJob_WaitingToPrint(slot, context->jobSeqId, kPrintKindOwnSheet, kForever,
                                                 context->position)) {
    context->errCode = Error_Printing_Busy;
    return false;
  }
  return true;
}

bool CDllFunc23::DoPreProc1_Layout_NotLastJob(PrintJobContext* context, QXDBandImageParams* band) {
  if (context == nullptr) return false;
  if (band == nullptr || context->printData == nullptr) {
    context->errCode = Error_FuncParamError;
    return false;
  }
  const int32_t slot = context->idInfo.usbNo;
  if (context->params.printOut != 0) {
    AdjustLayout(context);
    if (context->position != 1) return DoPreProc1_Layout_LastJob(context, band);
    // Printed at once as the first image: a sheet with only this image, or the image alone.
    context->sendsData = 1;
    const bool composed = context->layoutRow == nullptr || MakeLayout(context, band);
    if (!g_printJobInfoList.MoveJob_WaitingToPrint(slot, context->jobSeqId, kPrintKindOwnSheet, kForever, 1)) {
      if (composed) context->errCode = Error_Printing_Busy;
      return false;
    }
    return composed;
  }
  context->sendsData = 0;
  if (!SaveTempImage(slot, context->deck, context->position, band)) {
    context->errCode = Error_Something;
    return false;
  }
  context->printData->DeleteBandImage();
  if (!g_printJobInfoList.MoveJob_WaitingToHeld(slot, context->jobSeqId)) {
    DeleteTempImageFile(slot, context->deck, context->position);
    context->errCode = Error_Something;
    return false;
  }
  return true;
}

bool CDllFunc23::DoPreProc1_Layout_LastJob(PrintJobContext* context, QXDBandImageParams* band) {
  if (context == nullptr) return false;
  const int32_t slot = context->idInfo.usbNo;
  context->sendsData = 1;
  // Even a sheet that could not be composed goes on: its failure then reaches the held jobs as
  // the sheet's result, where they would otherwise wait for it.
  const bool composed = MakeLayout(context, band);
  if (!g_printJobInfoList.SetJobNoRecievedTempData(slot, context->deck, context->jobSeqId)) {
    context->errCode = Error_Something;
    return false;
  }
  if (!g_printJobInfoList.WaitForHeldJobDeleted(slot, context->deck, kForever) ||
      !g_printJobInfoList.MoveJob_WaitingToPrint(slot, context->jobSeqId, kPrintKindComposedSheet, kForever,
                                                 context->position)) {
    if (composed) context->errCode = Error_Printing_Busy;
    return false;
  }
  return composed;
}

QX_PRINTCTL_END
