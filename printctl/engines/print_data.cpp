#include "engines/print_data.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engines/dll_func.h"
#include "engines/record_checks.h"
#include "imaging/apt_m.h"
#include "imaging/band_image.h"
#include "imaging/color_conv_3d.h"
#include "imaging/color_tbl_conv.h"
#include "imaging/image_filter.h"
#include "imaging/short_mam.h"
#include "link/printable_page.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

namespace {

// Replaces `to` with a copy of `count` elements of `from`; null copies nothing. On failure the old
// copy stays.
template <class T>
int32_t CopyTable(std::unique_ptr<T[]>& to, const T* from, size_t count) {
  if (from == nullptr) return Error_NoError;
  std::unique_ptr<T[]> copy(new (std::nothrow) T[count]);
  if (!copy) return Error_MemAllocError;
  std::memcpy(copy.get(), from, count * sizeof(T));
  to = std::move(copy);
  return Error_NoError;
}

}  // namespace

CPrintData::CPrintData() { InitImageEffectParams(&effectParamsA); }

// The members free every copy, buffer, working object, controller and engine the job still holds.
CPrintData::~CPrintData() = default;

int32_t CPrintData::SetIDInfo(const QXDIDinfo* info) {
  if (info == nullptr) return kPrintDataBadArgument;
  idInfo = *info;
  return Error_NoError;
}

bool CPrintData::SetSharpness(int16_t value) {
  sharpness = value;
  return true;
}

bool CPrintData::SetSharpness2(int16_t value) {
  if (value < -1 || value > 5) return false;
  sharpness2 = value;
  return true;
}

bool CPrintData::SetColorTable(int16_t value) {
  if (value < -1) return false;
  colorTable = value;
  return true;
}

int32_t CPrintData::SetBandImage(const QXDBandImageParams* source) {
  if (source == nullptr) return kPrintDataBadArgument;
  return CopyBandImage(source);
}

int32_t CPrintData::CopyBandImage(const QXDBandImageParams* source) {
  // A band the check refuses would make the copy read past the caller's pixels.
  if (!CheckQXDBandImageParams(source)) return kPrintDataBadArgument;
  QXDBandImageParams copy{};
  return ReplaceBand(copy, CreateCopy(&copy, source));
}

int32_t CPrintData::SetBandImagePaperSize(const QXDBandImageParams* source, const QXAPrinterParams* params) {
  if (params == nullptr || !CheckQXDBandImageParams(source)) return kPrintDataBadArgument;
  const int32_t width = params->printPixel[0];
  const int32_t height = params->printPixel[1];
  const QXRect& b = source->bounds;
  // A page block the 32-bit target could never hold fails as there, before it is asked for.
  if (b.left == 0 && b.top == 0 && b.right == width && b.bottom == height) {
    if (!FitsPageBlock(std::llabs(int64_t{source->rowBytes}) * height)) return ReplaceBand({}, 0);
    return CopyBandImage(source);
  }
  if (width <= 0 || height <= 0) return kPrintDataBadArgument;
  if (!FitsPageBlock(PageCanvasBytes(width, height))) return ReplaceBand({}, 0);
  QXDBandImageParams canvas{};
  return ReplaceBand(canvas, CreateCopyPaperSize(&canvas, source, width, height));
}

// Takes over a band built by the imaging helpers (result 1) in place of the old copy; after a
// failure (0: the source was valid, so memory ran out) the job has no pixels.
int32_t CPrintData::ReplaceBand(const QXDBandImageParams& copy, int result) {
  if (result == 0) {
    DeleteBandImage();
    return Error_MemAllocError;
  }
  pixels.reset(copy.baseAddr);
  band = copy;
  return Error_NoError;
}

void CPrintData::SetBandImageRect(const QXRect& rect) { band.bounds = rect; }

QXDBandImageParams CPrintData::GetBandImage() const { return band; }

void CPrintData::DeleteBandImage() {
  pixels.reset();
  band.baseAddr = nullptr;
}

void CPrintData::SetPrinterParamsX(const QXXPrinterParams* params) {
  if (params != nullptr) printerParamsX = *params;
}

void CPrintData::SetPrinterParams4(const QX4PrinterParams* params) {
  if (params != nullptr) printerParams4 = *params;
}

int32_t CPrintData::SetLUT(const uint8_t* table) { return CopyTable(lutCopy, table, kLutCopySize); }

int32_t CPrintData::SetSharpnessTable(const uint8_t* table, int16_t series) {
  return CopyTable(sharpnessTblCopy, table, series == 8 ? kSharpnessTblSizeSeries8 : kSharpnessTblSize);
}

int32_t CPrintData::SetGammaTable(const uint16_t* table) { return CopyTable(gammaTblCopy, table, kGammaTblSamples); }

int32_t CPrintData::SetEffectTable1(const uint16_t* table) {
  return CopyTable(effectTblCopy1, table, kGammaTblSamples);
}

int32_t CPrintData::SetEffectTable2(const uint16_t* table) {
  return CopyTable(effectTblCopy2, table, kGammaTblSamples);
}

int32_t CPrintData::SetEffectTable3(const uint16_t* table) {
  return CopyTable(effectTblCopy3, table, kGammaTblSamples);
}

int32_t CPrintData::SetEffectTable4(const uint16_t* table) {
  return CopyTable(effectTblCopy4, table, kGammaTblSamples);
}

uint16_t* CPrintData::CreateWMAMBuf(int32_t samples) {
  const bool fits = samples >= 0 && FitsPageBlock(int64_t{samples} * 2);
  wmamBuf = fits ? qx::TakeReusedArray<uint16_t>(static_cast<size_t>(samples)) : qx::ReusedArray<uint16_t>();
  return wmamBuf.get();
}

void CPrintData::DeleteWMAMBuf() { wmamBuf.reset(); }

CImageFilter* CPrintData::CreateCImageFilterObj() {
  imageFilter.reset(new (std::nothrow) CImageFilter());
  return imageFilter.get();
}

void CPrintData::DeleteCImageFilterObj() { imageFilter.reset(); }

QX_PRINTCTL_END
