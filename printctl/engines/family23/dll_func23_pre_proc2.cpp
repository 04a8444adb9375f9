// The second stage, for an image held for a layout sheet: it waits until a job has taken it onto a
// sheet, until its group is given up, or until the partly filled sheet is to be printed now, which
// the group's last image does. Every other job passes.
// The second build takes engines/second/dll_func23_sheet_pre_proc2.cpp in place of this file.
#include "engines/family23/dll_func23.h"
#include "engines/layout_job_values.h"
#include "engines/print_data.h"
#include "engines/temp_image_file.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/usb_no.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// What a poll of the held group shows of one job.
struct HeldView {
  HeldJobGroup group{};
  bool present = false;  // the job's id still stands at its position
  bool first = false;    // no id of the group stands before it
  bool last = false;     // no id of the group stands after it
  bool turn = false;     // the id just before it is gone
};

// False while the group cannot be read (the job list's lock failed): try again at the next poll. A
// slot or group that names no group shows the job absent.
bool ReadHeld(const PrintJobContext& context, HeldView* view) {
  *view = HeldView{};
  if (!IsUsbNo(context.idInfo.usbNo) || context.deck < 0 || context.deck >= kHeldGroups) return true;
  if (!g_printJobInfoList.GetHeldJob(context.idInfo.usbNo, context.deck, &view->group)) return false;
  const int32_t index = context.position - 1;
  if (index < 0 || index >= kHeldIdsPerGroup || view->group.jobIds[index] != context.jobSeqId) return true;
  view->present = true;
  view->first = view->last = true;
  for (int32_t i = 0; i < kHeldIdsPerGroup; ++i) {
    if (i < index && view->group.jobIds[i] != -1) view->first = false;
    if (i > index && view->group.jobIds[i] != -1) view->last = false;
  }
  view->turn = index == 0 || view->group.jobIds[index - 1] == -1;
  return true;
}

// Waits until the image just before the job's own has moved on; false once the job itself has left
// the group, which would otherwise leave it waiting for ever.
bool WaitForHeldJobTurn(const PrintJobContext& context) {
  for (;;) {
    HeldView view;
    if (ReadHeld(context, &view)) {
      if (!view.present) return false;
      if (view.turn) return true;
    }
    plat::Sleep(kHeldGroupPollMs);
  }
}

}  // namespace

bool CDllFunc23::DoPreProc2(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (context->layoutRow == nullptr || context->sendsData != 0) return true;
  const int32_t slot = context->idInfo.usbNo;
  for (;;) {
    HeldView view;
    if (!ReadHeld(*context, &view)) {
      plat::Sleep(kHeldGroupPollMs);
      continue;
    }
    if (!view.present) {
      WriteLog(kLogTrace, "%sDoPreProc2 the held job was deleted.\r\n", kPrintThreadError);
      context->errCode = Error_Something;
      return false;
    }
    if (view.group.tempDataJobNo != -1) {
      context->sheetJobSeqId = view.group.tempDataJobNo;
      DeleteTempImageFile(slot, context->deck, context->position);
      if (!WaitForHeldJobTurn(*context)) {
        WriteLog(kLogTrace, "%sDoPreProc2 the held job was deleted.\r\n", kPrintThreadError);
        context->errCode = Error_Something;
        return false;
      }
      if (!g_printJobInfoList.MoveJob_HeldToPrint(slot, context->jobSeqId, kPrintKindPlacedImage, kForever,
                                                  context->position)) {
        WriteLog(kLogTrace, "%sDoPreProc2 MoveJob_HeldToPrint Timeout\r\n", kPrintThreadError);
        context->errCode = Error_Printing_Busy;
        return false;
      }
      if (!g_printJobInfoList.WaitForJobToMoveToPrint(slot, context->sheetJobSeqId, kForever)) {
        WriteLog(kLogTrace, "%sDoPreProc2 WaitForJobToMoveToPrint Timeout\r\n", kPrintThreadError);
        context->errCode = Error_Printing_Busy;
        return false;
      }
      return true;
    }
    // Given up: the images leave one by one, from the first.
    if (view.group.finalizeReq == kHeldGroupGiveUp && view.first) {
      DeleteTempImageFile(slot, context->deck, context->position);
      context->errCode = Error_NoError;
      return false;
    }
    if (view.group.finalizeReq == kHeldGroupPrintNow && view.last) {
      if (DoPreProc2_ForcedPrint(context)) return true;
      WriteLog(kLogTrace, "%sDoPreProc2 DoPreProc2_ForcedPrint NG\r\n", kPrintThreadError);
      return false;
    }
    plat::Sleep(kHeldGroupPollMs);
  }
}

bool CDllFunc23::DoPreProc2_ForcedPrint(PrintJobContext* context) {
  if (context == nullptr) return false;
  CPrintData* data = context->printData;
  if (data == nullptr) {
    context->errCode = Error_FuncParamError;
    return false;
  }
  const int32_t slot = context->idInfo.usbNo;
  context->sendsData = 1;
  QXDBandImageParams image{};
  const QXDBandImageParams stored = data->GetBandImage();
  if (!LoadTempImage(slot, context->deck, context->position, stored.bounds, stored.rowBytes < 0 ? -1 : 1,
                     &image)) {
    context->errCode = Error_Something;
    return false;
  }
  data->pixels.reset(image.baseAddr);
  data->band = image;
  DeleteTempImageFile(slot, context->deck, context->position);
  AdjustLayout(context);
  const bool composed = context->layoutRow == nullptr || MakeLayout(context, &image);
  if (!g_printJobInfoList.SetJobNoRecievedTempData(slot, context->deck, context->jobSeqId)) {
    context->errCode = Error_Something;
    return false;
  }
  if (!WaitForHeldJobTurn(*context)) {
    context->errCode = Error_Something;
    return false;
  }
  const int32_t kind = context->position == 1 ? kPrintKindOwnSheet : kPrintKindComposedSheet;
  if (!g_printJobInfoList.MoveJob_HeldToPrint(slot, context->jobSeqId, kind, kForever, context->position)) {
    if (composed) context->errCode = Error_Printing_Busy;
    return false;
  }
  return composed;
}

QX_PRINTCTL_END
