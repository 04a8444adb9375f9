// Which row of the layout table a job asks for, and the print parameters of the sheet it belongs to.
#include "engines/model52/dll_func52.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kLayoutPart = 0x20;  // flags1: the image is part of a layout

}  // namespace

// Without the layout flag 0x20 no row is looked for. The whole table is scanned and the last
// matching row is kept, so a later row with the same multiCut and image size wins; nullptr when
// none matches.
const LayoutRow52* CDllFunc52::GetLayoutInfo(const QXAPrinterParams* params) {
  if (params == nullptr || (params->flags1 & kLayoutPart) == 0) return nullptr;
  const LayoutRow52* found = nullptr;
  for (const LayoutRow52& row : kLayoutTable52) {
    if (row.multiCut == params->multiCut && row.imageSize[0] == params->printPixel[0] &&
        row.imageSize[1] == params->printPixel[1]) {
      found = &row;
    }
  }
  return found;
}

void CDllFunc52::MergeLayoutParams(const QXAPrinterParams* params, QXAPrinterParams* out) {
  if (params == nullptr || out == nullptr) return;
  *out = *params;
  const LayoutRow52* row = GetLayoutInfo(params);
  if (row == nullptr) return;
  // The sheet's size, cut type and all eight cut and margin entries come from the row, replacing
  // the single image's values.
  out->printPixel[0] = row->sheetSize[0];
  out->printPixel[1] = row->sheetSize[1];
  out->cutType = static_cast<int16_t>(row->cutType);
  int16_t* const cuts[kLayoutCuts52] = {&out->cutlist1, &out->cutlist2, &out->cutlist3, &out->cutlist4,
                                        &out->cutlist5, &out->cutlist6, &out->cutlist7, &out->cutlist8};
  int16_t* const margins[kLayoutCuts52] = {&out->margincut1, &out->margincut2, &out->margincut3, &out->margincut4,
                                           &out->margincut5, &out->margincut6, &out->margincut7, &out->margincut8};
  for (int i = 0; i < kLayoutCuts52; ++i) {
    *cuts[i] = static_cast<int16_t>(row->cutlist[i]);
    *margins[i] = static_cast<int16_t>(row->margincut[i]);
  }
}

QX_PRINTCTL_END
