// The two-image sheets each engine of the 23 family composes: which jobs ask for one, the size the
// printer is asked about, and where the two images lie on the sheet.
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"

QX_PRINTCTL_BEGIN

namespace {

// Together with kKGx2MultiCut, this flag marks a job whose engine composes a two-image sheet; see
// IsKGx2Job.
constexpr uint32_t kLayoutPart = 0x20;  // flags1: the print is part of a sheet
constexpr int16_t kKGx2MultiCut = 65;
constexpr int16_t kSingleCut = 1;

// Indexes of kKGx2Sizes.
constexpr int kImage23 = 0;
constexpr int kSheet23 = 1;
constexpr int kImageR85L = 2;
constexpr int kHeaderOfImage23 = 4;
constexpr int kSheetR85L = 5;
constexpr int kImageR85 = 6;
constexpr int kSheetR85 = 7;
constexpr int kTallImage23 = 8;

// Each layout leaves room for both images. The 23 image, 1228 rows placed at row 1266, ends at
// 2494 within the 2730-row sheet. The tall 1346-row image, placed at 1384, ends at 2730 exactly.
constexpr KGx2Layout kLayout23 = {kSheet23, 1266};
constexpr KGx2Layout kLayoutTall23 = {kSheet23, 1384};
// Both R85 sheets end exactly where the lower image ends: 1236 + 1218 = 2454 for index 7, and 1114
// + 1076 = 2190 for index 5.
constexpr KGx2Layout kLayoutR85 = {kSheetR85, 1236};
constexpr KGx2Layout kLayoutR85L = {kSheetR85L, 1114};

// Packs width into the low 16 bits and height into the high 16. Each half goes through uint16_t
// first, so a negative value cannot sign-extend into the other half. Index 4, {1864, 2422}, gives
// 1864 | 2422 << 16.
uint32_t SizeCode(int sizeIndex) {
  return static_cast<uint16_t>(kKGx2Sizes[sizeIndex][0]) |
         static_cast<uint32_t>(static_cast<uint16_t>(kKGx2Sizes[sizeIndex][1])) << 16;
}

uint32_t OwnSizeCode(const QXAPrinterParams& params) {
  return static_cast<uint16_t>(params.printPixel[0]) | static_cast<uint32_t>(static_cast<uint16_t>(params.printPixel[1]))
                                                           << 16;
}

// The size slot's rule: `out` gets the job's own size, or `changed` where `change` holds.
uint32_t* WritePrintSize(uint32_t* out, const QXAPrinterParams* params, bool change, int changed) {
  // A null out is returned without a write. With out set but params null, the slot gets 0.
  if (out == nullptr) return out;
  *out = params == nullptr ? 0 : change ? SizeCode(changed) : OwnSizeCode(*params);
  return out;
}

}  // namespace

bool CDllFunc23::IsKGx2Job(const QXAPrinterParams& params) {
  return (params.flags1 & kLayoutPart) != 0 && params.multiCut == kKGx2MultiCut;
}

// A job that is already at the 23 sheet size, part of a sheet and cut once counts as a composed
// sheet. Only the 23 engine's GetPrintSize asks this.
bool CDllFunc23::NeedsPrintSizeChange(const QXAPrinterParams& params) {
  return (params.flags1 & kLayoutPart) != 0 && params.multiCut == kSingleCut &&
         params.printPixel[0] == kKGx2Sizes[kSheet23][0] && params.printPixel[1] == kKGx2Sizes[kSheet23][1];
}

bool CDllFunc23::IsSize(const QXAPrinterParams& params, int sizeIndex) const {
  return params.printPixel[0] == kKGx2Sizes[sizeIndex][0] && params.printPixel[1] == kKGx2Sizes[sizeIndex][1];
}

uint32_t CDllFunc23::PrintSizeToCheck(const QXAPrinterParams& params) {
  uint32_t size = 0;
  GetPrintSize(&size, &params);
  return size;
}

bool CDllFunc23::GetLayoutInfo(const QXAPrinterParams* params) {
  return params != nullptr && IsKGx2Job(*params) && (IsSize(*params, kImage23) || IsSize(*params, kTallImage23));
}

// A KGx2 job of the 1864 x 1228 image, or an already composed sheet, is reported as index 4, 1864
// x 2422. The tall 1346-row image and every other job keep their own size.
uint32_t* CDllFunc23::GetPrintSize(uint32_t* out, const QXAPrinterParams* params) {
  const bool change =
      params != nullptr && ((IsKGx2Job(*params) && IsSize(*params, kImage23)) || NeedsPrintSizeChange(*params));
  return WritePrintSize(out, params, change, kHeaderOfImage23);
}

// Only the image size picks the layout here, with no IsKGx2Job check. 1864 x 1346 gets row 1384;
// anything else, null included, gets 1266 on the same sheet.
KGx2Layout CDllFunc23::GetKGx2Layout(const QXAPrinterParams* params) {
  return params != nullptr && IsSize(*params, kTallImage23) ? kLayoutTall23 : kLayout23;
}

bool CDllFuncR85::GetLayoutInfo(const QXAPrinterParams* params) {
  return params != nullptr && IsKGx2Job(*params) && (IsSize(*params, kImageR85) || IsSize(*params, kImageR85L));
}

// Each R85 image is reported as its own sheet: 1864 x 1218 as index 7, and 1568 x 1076 as index 5.
// Other jobs keep their own size, and null params give 0.
uint32_t* CDllFuncR85::GetPrintSize(uint32_t* out, const QXAPrinterParams* params) {
  if (params != nullptr && IsKGx2Job(*params) && IsSize(*params, kImageR85)) {
    return WritePrintSize(out, params, true, kSheetR85);
  }
  return WritePrintSize(out, params, params != nullptr && IsKGx2Job(*params) && IsSize(*params, kImageR85L),
                        kSheetR85L);
}

// Only a KGx2 job of the 1568-wide image takes the narrow sheet. Every other job, null included,
// gets the 1864-wide layout.
KGx2Layout CDllFuncR85::GetKGx2Layout(const QXAPrinterParams* params) {
  return params != nullptr && IsKGx2Job(*params) && IsSize(*params, kImageR85L) ? kLayoutR85L : kLayoutR85;
}

bool CDllFunc41::GetLayoutInfo(const QXAPrinterParams* params) {
  return params != nullptr && IsKGx2Job(*params) && IsSize(*params, kImage23);
}

uint32_t* CDllFunc41::GetPrintSize(uint32_t* out, const QXAPrinterParams* params) {
  return WritePrintSize(out, params, params != nullptr && IsKGx2Job(*params) && IsSize(*params, kImage23),
                        kHeaderOfImage23);
}

// Every job gets the 23 layout, whatever its size.
KGx2Layout CDllFunc41::GetKGx2Layout(const QXAPrinterParams*) { return kLayout23; }

QX_PRINTCTL_END
