// The two-image sheet of a job: a white sheet of the engine's sheet size, the images placed on it
// (the one placed first at the lower position, the next at the top), and the file in which a held
// image waits for its partner.
#include "engines/dll_func23.h"
#include "imaging/band_image.h"
#include "link/log_writer.h"
#include "platform/files.h"

QX_PRINTCTL_BEGIN

// The two-image sheets take their sizes from the size table, not from a layout table.
void CDllFunc23::UseLayoutTable(LayoutOf /*engine*/) {}

bool CDllFunc23::CreateLayoutSheet(PrintJobContext* context) {
  if (context == nullptr) return false;
  DeleteBandImage(&context->sheet);
  context->sheetImageCount = 0;
  if (CreateBandImage(&context->sheet, QXRect{0, 0, context->sheetSize[0], context->sheetSize[1]}, 1) == 0) {
    WriteLog(kLogTrace, "CDllFunc23::MakeLayout Error : CreateLayoutSheet NG\r\n");
    context->errCode = Error_MemAllocError;
    return false;
  }
  return true;
}

bool CDllFunc23::MakeLayout(PrintJobContext* context, const QXDBandImageParams* band) {
  if (context == nullptr) return false;
  if (band == nullptr || context->sheet.baseAddr == nullptr) {
    context->errCode = Error_FuncParamError;
    return false;
  }
  QXDBandImageParams placed = *band;
  if (context->sheetImageCount == 0) {
    placed.bounds.top += context->secondImageOffset;
    placed.bounds.bottom += context->secondImageOffset;
  }
  if (!CopyBandImageRect(&context->sheet, &placed)) {
    context->errCode = Error_Something;
    return false;
  }
  ++context->sheetImageCount;
  return true;
}

void CDllFunc23::DeleteTempFile(PrintJobContext* context) {
  // Without a whole path there is no file of this job's to delete.
  if (context == nullptr || context->tempFilePath[0] == '\0') return;
  plat::DeleteFile(context->tempFilePath);
}

QX_PRINTCTL_END
