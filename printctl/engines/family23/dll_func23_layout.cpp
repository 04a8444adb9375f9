// Layout rows and the composition of a layout sheet: which row a job asks for, its place on the
// sheet from the deck's held group, and the sheet made of the held images and the job's own.
#include "engines/family23/dll_func23.h"
#include "engines/layout_job_values.h"
#include "engines/layout_tables.h"
#include "engines/temp_image_file.h"
#include "imaging/band_image.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kLayoutPart = 0x20;  // flags1: the image is part of a layout

// What a held group records of its images: the print size, width in the low half.
int32_t HeldGroupKind(const QXAPrinterParams& params) {
  return static_cast<int32_t>(static_cast<uint16_t>(params.printPixel[0]) |
                              static_cast<uint32_t>(static_cast<uint16_t>(params.printPixel[1])) << 16);
}

// A white sheet of the row's print size, bottom-up rows.
bool CreateLayoutSheet(PrintJobContext* context) {
  DeleteBandImage(&context->sheet);
  const LayoutRow& row = *context->layoutRow;
  return CreateBandImage(&context->sheet, QXRect{0, 0, row.sheetSize[0], row.sheetSize[1]}, 1) != 0;
}

// Copies the band onto the sheet, moved down by the offset of its position.
bool PlaceLayoutImage(PrintJobContext* context, const QXDBandImageParams* band, int32_t position) {
  QXDBandImageParams moved = *band;
  const int32_t offset = context->layoutRow->positionOffset[position - 1];
  moved.bounds.top += offset;
  moved.bounds.bottom += offset;
  return CopyBandImageRect(&context->sheet, &moved);
}

}  // namespace

void CDllFunc23::InitJobSheet(PrintJobContext* context) { context->layoutRow = GetLayoutInfo(&context->params); }

void CDllFunc23::UseLayoutTable(LayoutOf engine) {
  switch (engine) {
    case LayoutOf::k23:
      layoutTable = kLayoutTable23;
      break;
    case LayoutOf::kR85:
      layoutTable = kLayoutTableR85;
      break;
    case LayoutOf::k41:
      layoutTable = kLayoutTable41;
      break;
  }
}

const LayoutRow* CDllFunc23::GetLayoutInfo(const QXAPrinterParams* params) {
  if (params == nullptr || (params->flags1 & kLayoutPart) == 0) return nullptr;
  const LayoutRow* found = nullptr;
  for (const LayoutRow& row : layoutTable) {
    if (row.layoutCode == params->multiCut && row.imageSize[0] == params->printPixel[0] &&
        row.imageSize[1] == params->printPixel[1]) {
      found = &row;
    }
  }
  return found;
}

void CDllFunc23::AdjustLayout(PrintJobContext* context) {
  if (context == nullptr || context->layoutRow == nullptr) return;
  if (context->position != 1 || context->layoutRow->droppable == 0) return;
  if (!IsLayoutDisabled(context->idInfo.usbNo)) return;
  context->layoutRow = nullptr;
  context->params.multiCut = 0;
}

bool CDllFunc23::CheckLayoutCount(PrintJobContext* context, int32_t* position) {
  if (context == nullptr) return false;
  if (position == nullptr) {
    context->errCode = Error_FuncParamError;
    return false;
  }
  const int32_t slot = context->idInfo.usbNo;
  HeldJobGroup group{};
  // A group that could not be read is not an empty one: taking position 1 would write over the
  // file of an image held there.
  if (!g_printJobInfoList.GetHeldJob(slot, context->deck, &group)) {
    context->errCode = Error_Printing_Busy;
    return false;
  }
  if (group.count == 0) {
    *position = 1;
    return true;
  }
  if (group.finalizeReq == 0 && group.kind == HeldGroupKind(context->params)) {
    *position = group.count + 1;
    return true;
  }
  // A group on its way out, or of another size: this image starts a new sheet once it is gone. A
  // group that emptied since it was read has nothing left to give up.
  if (group.finalizeReq == 0 && !g_printJobInfoList.FinalizeReqHeldJob(slot, context->deck, kHeldGroupGiveUp)) {
    *position = 1;
    return true;
  }
  if (!g_printJobInfoList.WaitForHeldJobDeleted(slot, context->deck, CPrintJobInfoList23::kNoTimeOut)) {
    context->errCode = Error_Printing_Busy;
    return false;
  }
  *position = 1;
  return true;
}

bool CDllFunc23::MakeLayout(PrintJobContext* context, QXDBandImageParams* band) {
  static constexpr const char* kError = "CDllFunc23::MakeLayout Error : ";
  if (context == nullptr) return false;
  const LayoutRow* row = context->layoutRow;
  if (band == nullptr || row == nullptr || context->position < 1 || context->position > kLayoutPositions) {
    context->errCode = Error_FuncParamError;
    return false;
  }
  if (!CreateLayoutSheet(context)) {
    WriteLog(kLogTrace, "%sCreateLayoutSheet NG\r\n", kError);
    context->errCode = Error_MemAllocError;
    return false;
  }
  const QXRect imageBounds{0, 0, context->params.printPixel[0], context->params.printPixel[1]};
  for (int32_t position = 1; position < context->position; ++position) {
    QXDBandImageParams held{};
    if (!LoadTempImage(context->idInfo.usbNo, context->deck, position, imageBounds, -1, &held)) {
      WriteLog(kLogTrace, "%stemp data load error.\r\n", kError);
      DeleteBandImage(&context->sheet);
      context->errCode = Error_Something;
      return false;
    }
    PlaceLayoutImage(context, &held, position);
    DeleteBandImage(&held);
  }
  if (!PlaceLayoutImage(context, band, context->position)) {
    DeleteBandImage(&context->sheet);
    context->errCode = Error_Something;
    return false;
  }
  return true;
}

QX_PRINTCTL_END
