// The two-image sheet of a job: a white sheet of the engine's sheet size, the images placed on it
// (the one placed first at the lower position, the next at the top), and the file in which a held
// image waits for its partner.
#include <cstring>
#include <string>

#include "engines/family23/dll_func23.h"
#include "engines/temp_image_file.h"
#include "imaging/band_image.h"
#include "link/log_writer.h"
#include "platform/files.h"

QX_PRINTCTL_BEGIN

// The two-image sheets take their sizes from the size table, not from a layout table.
void CDllFunc23::UseLayoutTable(LayoutOf /*engine*/) {}

void CDllFunc23::InitJobSheet(PrintJobContext* context) {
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
}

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
