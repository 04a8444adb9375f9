// Model 52's pre-processing: a job waits its turn, takes its place on a sheet from the printer's held
// group (giving up a sheet of another size, or any sheet when it prints alone), and is either parked
// in the group as a held image or enters the print list; a held image waits for its sheet's last
// image, for a print-out, or for its sheet to be given up.
#include "engines/binary/binary_engine_queries.h"
#include "engines/layout_job_values.h"
#include "engines/model52/dll_func52.h"
#include "engines/print_data.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kThreadError52 = "CDllFunc52::PrintThreadA Error : ";

bool Fail(const char* prefix, const char* step) {
  WriteLog(kLogTrace, "%s%s\r\n", prefix, step);
  return false;
}

// Where the job's id stands in the group, -1 when it is not there.
int IndexIn(const HeldJobGroup& group, int32_t seqId) {
  for (int i = 0; i < kHeldIdsPerGroup; ++i) {
    if (group.jobIds[i] == seqId) return i;
  }
  return -1;
}

// The first and the last of the images still held are the ones that give up and that print first.
bool IsFirstHeld(const HeldJobGroup& group, int32_t seqId) {
  for (const int32_t id : group.jobIds) {
    if (id != -1) return id == seqId;
  }
  return false;
}

bool IsLastHeld(const HeldJobGroup& group, int32_t seqId) {
  for (int i = kHeldIdsPerGroup - 1; i >= 0; --i) {
    if (group.jobIds[i] != -1) return group.jobIds[i] == seqId;
  }
  return false;
}

}  // namespace

bool CDllFunc52::DoPreProc1(JobContext52* context) {
  if (!g_printJobInfoList.WaitToStart(usbNo, jobSeqId, kForever)) {
    context->result = Error_Printing_Busy;
    return Fail(kPrintThreadError, "DoPreProc1 WaitToStart Timeout");
  }
  const LayoutRow52* row = context->layoutRow;
  if (row == nullptr) {
    return DoPreProc1_NormalJob(context) || Fail(kThreadError52, "DoPreProc1 DoPreProc1_NormalJob NG");
  }
  int32_t position = 1;
  if (!CheckLayoutCount(context, &position)) return Fail(kThreadError52, "DoPreProc1 CheckLayoutCount NG");
  // The printer places the image on the sheet by the band's rows.
  if (position >= 1 && position <= kHeldIdsPerGroup) {
    QXRect rect = context->printData->GetBandImage().bounds;
    rect.top += row->offset[position - 1];
    rect.bottom += row->offset[position - 1];
    context->printData->SetBandImageRect(rect);
  }
  QXAPrinterParams merged{};
  MergeLayoutParams(&context->printerParams, &merged);
  context->printerParams = merged;
  context->layoutPosition = position;
  if (position < row->imageCount) {
    return DoPreProc1_Layout_NotLastJob(context) || Fail(kThreadError52, "DoPreProc1 DoPreProc1_Layout_NotLastJob NG");
  }
  return DoPreProc1_Layout_LastJob(context) || Fail(kThreadError52, "DoPreProc1 DoPreProc1_Layout_LastJob NG");
}

bool CDllFunc52::CheckLayoutCount(JobContext52* context, int32_t* position) {
  if (context == nullptr) return false;
  if (position == nullptr) {
    context->result = Error_FuncParamError;
    return false;
  }
  const int32_t group = static_cast<int32_t>(deck);
  HeldJobGroup held{};
  // A group that could not be read is not an empty one: position 1 would start a second sheet.
  if (!g_printJobInfoList.GetHeldJob(usbNo, group, &held)) {
    context->result = Error_Printing_Busy;
    return false;
  }
  if (!HoldsAny(held)) {
    *position = 1;
    return true;
  }
  if (held.finalizeReq == 0 && held.kind == PrintSizeKind(context->printerParams)) {
    *position = held.count + 1;
    return true;
  }
  // A sheet on its way out, or of another size: this image starts a new sheet once it is gone. A group
  // that emptied since it was read has nothing left to give up, and its count is gone with it.
  if (held.finalizeReq == 0 && !g_printJobInfoList.FinalizeReqHeldJob(usbNo, group, kHeldGroupGiveUp)) {
    *position = 1;
    return true;
  }
  if (!g_printJobInfoList.WaitForHeldJobDeleted(usbNo, group, kForever)) {
    context->result = Error_Printing_Busy;
    return false;
  }
  *position = 1;
  return true;
}

bool CDllFunc52::DoPreProc1_NormalJob(JobContext52* context) {
  if (context == nullptr) return false;
  context->layoutFlag = 1;
  const int32_t group = static_cast<int32_t>(deck);
  HeldJobGroup held{};
  if (!g_printJobInfoList.GetHeldJob(usbNo, group, &held)) {
    context->result = Error_Printing_Busy;
    return false;
  }
  // A job that prints alone gives up any partly collected sheet.
  if (HoldsAny(held) && g_printJobInfoList.FinalizeReqHeldJob(usbNo, group, kHeldGroupGiveUp) &&
      !g_printJobInfoList.WaitForHeldJobDeleted(usbNo, group, kForever)) {
    context->result = Error_Printing_Busy;
    return false;
  }
  if (!g_printJobInfoList.MoveJob_WaitingToPrint(usbNo, jobSeqId, kPrintKindOwnSheet, kForever,
                                                 context->layoutPosition)) {
    context->result = Error_Printing_Busy;
    return false;
  }
  return true;
}

bool CDllFunc52::DoPreProc1_Layout_NotLastJob(JobContext52* context) {
  context->layoutFlag = 0;
  if (!g_printJobInfoList.MoveJob_WaitingToHeld(usbNo, jobSeqId)) {
    context->result = Error_Something;
    return false;
  }
  return true;
}

bool CDllFunc52::DoPreProc1_Layout_LastJob(JobContext52* context) {
  context->layoutFlag = 1;
  const int32_t group = static_cast<int32_t>(deck);
  // Tells the held images that their sheet has come.
  if (!g_printJobInfoList.SetJobNoRecievedTempData(usbNo, group, jobSeqId)) {
    context->result = Error_Something;
    return false;
  }
  if (!g_printJobInfoList.WaitForHeldJobDeleted(usbNo, group, kForever) ||
      !g_printJobInfoList.MoveJob_WaitingToPrint(usbNo, jobSeqId, kPrintKindComposedSheet, kForever,
                                                 context->layoutPosition)) {
    context->result = Error_Printing_Busy;
    return false;
  }
  return true;
}

void CDllFunc52::WaitForHeldJobTurn(int32_t group, int32_t seqId) {
  for (;;) {
    HeldJobGroup held{};
    if (g_printJobInfoList.GetHeldJob(usbNo, group, &held)) {
      const int index = IndexIn(held, seqId);
      if (index <= 0 || held.jobIds[index - 1] == -1) return;
    }
    plat::Sleep(kHeldGroupPollMs);
  }
}

bool CDllFunc52::DoPreProc2(JobContext52* context) {
  if (context == nullptr) return false;
  if (context->layoutRow == nullptr) return true;
  const int32_t group = static_cast<int32_t>(deck);
  if (context->layoutFlag == 1) {
    WaitForHeldJobTurn(group, jobSeqId);
    return true;
  }
  for (;;) {
    HeldJobGroup held{};
    // A read the list's lock refused says nothing of the group: ask again at the next poll.
    if (!g_printJobInfoList.GetHeldJob(usbNo, group, &held)) {
      plat::Sleep(kHeldGroupPollMs);
      continue;
    }
    const int32_t slot = context->layoutPosition - 1;
    if (slot < 0 || slot >= kHeldIdsPerGroup || held.jobIds[slot] == -1) {
      context->result = Error_Something;
      return Fail(kThreadError52, "DoPreProc2 the held job was deleted.");
    }
    if (held.tempDataJobNo != -1) {
      context->heldTempNo = held.tempDataJobNo;
      WaitForHeldJobTurn(group, jobSeqId);
      if (!g_printJobInfoList.MoveJob_HeldToPrint(usbNo, jobSeqId, kPrintKindPlacedImage, kForever,
                                                  context->layoutPosition)) {
        context->result = Error_Printing_Busy;
        return false;
      }
      break;
    }
    // Given up: the image ends without printing, and without an error.
    if (held.finalizeReq == kHeldGroupGiveUp && IsFirstHeld(held, jobSeqId)) return false;
    if (held.finalizeReq == kHeldGroupPrintNow && IsLastHeld(held, jobSeqId)) {
      if (!DoPreProc2_ForcedPrint(context)) return Fail(kThreadError52, "DoPreProc2 DoPreProc2_ForcedPrint NG");
      break;
    }
    plat::Sleep(kHeldGroupPollMs);
  }
  // The printer's job number as it is when the image goes out.
  if (const int32_t result =
          binary_engine::ReadPrinterJobNo<CUSBPrinter52>(usbNo, kOpenTimeout, &context->printerJobNo);
      result != 0) {
    context->result = result;
    return Fail(kThreadError52, "DoPreProc2 GetJobNoFromPrinter NG");
  }
  return true;
}

bool CDllFunc52::DoPreProc2_ForcedPrint(JobContext52* context) {
  context->layoutFlag = 1;
  const int32_t group = static_cast<int32_t>(deck);
  if (!g_printJobInfoList.SetJobNoRecievedTempData(usbNo, group, jobSeqId)) {
    context->result = Error_Something;
    return false;
  }
  WaitForHeldJobTurn(group, jobSeqId);
  const int32_t kind = context->layoutPosition < 2 ? kPrintKindOwnSheet : kPrintKindComposedSheet;
  if (!g_printJobInfoList.MoveJob_HeldToPrint(usbNo, jobSeqId, kind, kForever, context->layoutPosition)) {
    context->result = Error_Printing_Busy;
    return false;
  }
  return true;
}

QX_PRINTCTL_END
