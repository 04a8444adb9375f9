// Model 16's print path: the settings' commands, the three BMP planes and the print start.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "profile/build_exports.h"
#include "imaging/band_layout.h"
#include "link/model16/usb_printer16.h"

// The byte table stays valid because every setting goes out as exactly this many decimal digits,
// and the command block that precedes them declares that same length.
QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kSettingDigits = 8;
// Only an overcoat mode equal to kOvercoatOn sends 1; every other value, including 0, sends 0.
constexpr int16_t kOvercoatOn = 259;
constexpr int16_t kFinePrintMode = 258;
constexpr int32_t kBytesPerPixel = 3;
constexpr int32_t kPlanes = 3;
// Indexed by plane number, so plane 0 goes out as YPLANE, 1 as MPLANE and 2 as CPLANE, the order
// SendImage sends them in.
constexpr const char* kPlaneArguments[kPlanes] = {"YPLANE", "MPLANE", "CPLANE"};

constexpr uint32_t kBmpInfoHeaderSize = 40;
constexpr uint32_t kPixelsPerMetre = 11808;
// The palette follows the 14-byte file header and the 40-byte info header: 14 + 40 = 54.
constexpr uint32_t kPaletteAt = 54;
constexpr uint32_t kPaletteEntries = 256;

// Writes the low byte first, the order BMP stores its numbers in; only the low 16 bits of value
// are kept.
void PutLe16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void PutLe32(uint8_t* at, uint32_t value) {
  PutLe16(at, value);
  PutLe16(at + 2, value >> 16);
}

}  // namespace

bool IsFinePrintMode(const QXAImageEffectParams* effect) {
  return effect != nullptr && effect->printMode == kFinePrintMode;
}

// Returns the code of the first MultiCutSizes row whose fine or standard size, as *fine chooses,
// equals both print dimensions; a null pointer, a fine flag other than 0 or 1, or no matching row
// all give 0.
int16_t GetMultiCutCodeBySize(const int16_t* printPixel, const int32_t* fine) {
  if (printPixel == nullptr || fine == nullptr || (*fine != 0 && *fine != 1)) return 0;
  for (const MultiCutSize& row : MultiCutSizes()) {
    const int16_t* size = *fine == 1 ? row.fine : row.standard;
    if (size[0] == printPixel[0] && size[1] == printPixel[1]) return row.code;
  }
  return 0;
}

// The block goes first, declaring eight bytes, then the value as eight zero-padded digits, e.g. 1
// as "00000001"; if the block fails, the digits are not sent.
bool CUSBPrinter16::SendSetting(CUSBPrinterCtrlBaseMtx* link, const char* name, const char* argument,
                                int32_t value) {
  char digits[kSettingDigits + 1];
  std::snprintf(digits, sizeof digits, "%08d", value);
  if (!SendCommand(link, name, argument, kSettingDigits)) return false;
  return Send(link, digits, kSettingDigits, nullptr);
}

bool CUSBPrinter16::SetOvercoat(CUSBPrinterCtrlBaseMtx* link, int16_t overcoatMode) {
  return SendSetting(link, "CNTRL", "OVERCOAT", overcoatMode == kOvercoatOn ? 1 : 0);
}

bool CUSBPrinter16::SetMultiCut(CUSBPrinterCtrlBaseMtx* link, const int16_t* code) {
  if (code == nullptr) return Fail(Error_Something);
  return SendSetting(link, "IMAGE", "MULTICUT", *code);
}

// START carries no data, and a length of 0 leaves the block's length field blank.
bool CUSBPrinter16::PrintOut(CUSBPrinterCtrlBaseMtx* link) { return SendCommand(link, "CNTRL", "START", 0); }

bool CUSBPrinter16::SendPlaneCommand(CUSBPrinterCtrlBaseMtx* link, const int32_t* plane,
                                     const uint32_t* fileLength) {
  if (plane == nullptr || fileLength == nullptr || *plane < 0 || *plane >= kPlanes) return Fail(Error_Something);
  return SendCommand(link, "IMAGE", kPlaneArguments[*plane], *fileLength);
}

// Writes an 8-bit BMP header for rows of kPlaneWidth bytes. Fields not written stay 0, so
// compression and image size are 0. The palette maps index i to grey i, so plane bytes pass
// through as they are.
void CUSBPrinter16::MakePlaneBmpHeader(uint8_t* header, int32_t height, int32_t fine) {
  std::memset(header, 0, kBmpHeaderSize);
  const uint32_t planeBytes = static_cast<uint32_t>(kPlaneWidth) * static_cast<uint32_t>(height);
  header[0] = 'B';
  header[1] = 'M';
  // File size is header plus pixels: for 2560-byte rows and 3 rows, 1088 + 7680 = 8768, the same
  // figure SendImage puts in each plane command.
  PutLe32(header + 2, kBmpHeaderSize + planeBytes);
  PutLe32(header + 10, kBmpHeaderSize);
  PutLe32(header + 14, kBmpInfoHeaderSize);
  PutLe32(header + 18, kPlaneWidth);
  // A positive height declares bottom row first, the order MakePlaneImages fills.
  PutLe32(header + 22, static_cast<uint32_t>(height));
  PutLe16(header + 26, 1);
  PutLe16(header + 28, 8);
  PutLe32(header + 38, kPixelsPerMetre);
  // Fine mode doubles the vertical resolution field to 23616.
  PutLe32(header + 42, fine == 1 ? 2 * kPixelsPerMetre : kPixelsPerMetre);
  PutLe32(header + 46, kPaletteEntries);
  for (uint32_t i = 0; i < kPaletteEntries; ++i) {
    uint8_t* entry = header + kPaletteAt + 4 * i;
    entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
  }
}

// Splits the band's 3-byte pixels into three kPlaneWidth × height planes laid end to end in one
// array, which the caller frees with delete[]. Returns nullptr on a bad band, a null planeBytes or
// a failed allocation.
uint8_t* CUSBPrinter16::MakePlaneImages(const QXDBandImageParams* band, size_t* planeBytes) {
  qx::BandLayout layout;
  if (qx::GetBandLayout(band, kBytesPerPixel, &layout) != qx::BandStatus::Ok || planeBytes == nullptr) {
    return nullptr;
  }
  const size_t bytes = static_cast<size_t>(kPlaneWidth) * static_cast<size_t>(layout.height);
  auto* planes = new (std::nothrow) uint8_t[kPlanes * bytes];
  if (planes == nullptr) return nullptr;
  // 0xFF fills the margins beside a band narrower than the plane.
  std::memset(planes, 0xFF, kPlanes * bytes);
  // Centres the band: a 2448-pixel band gets (2560 − 2448) / 2 = 56 bytes of margin on the left.
  // This needs width at most kPlaneWidth, which SendImage checks first.
  const size_t left = static_cast<size_t>(kPlaneWidth - layout.width) / 2;
  for (int32_t k = 0; k < layout.height; ++k) {
    // Plane row k takes image row height − 1 − k counted from the top, giving the bottom-up order
    // the header declares whichever way the band lies in memory.
    const uint8_t* pixel = layout.Row(layout.height - 1 - k);
    uint8_t* rows[kPlanes];
    for (int32_t p = 0; p < kPlanes; ++p) rows[p] = planes + p * bytes + static_cast<size_t>(k) * kPlaneWidth + left;
    for (int32_t x = 0; x < layout.width; ++x, pixel += kBytesPerPixel) {
      // The pixel's first byte goes to Y, the second to M and the third to C.
      rows[0][x] = pixel[0];
      rows[1][x] = pixel[1];
      rows[2][x] = pixel[2];
    }
  }
  *planeBytes = bytes;
  return planes;
}

// For each of Y, M and C in turn, sends the plane command, the shared header and the plane bytes.
// Any failed write ends the transfer at once, keeping the error that send set.
bool CUSBPrinter16::SendImage(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band, const void* /*unused*/,
                              const int32_t* fine) {
  if (link == nullptr || !link->IsHandleOpen(CUSBPrinterCtrlBaseMtx::kOutPipeMask)) return Fail(Error_Something);
  if (band == nullptr) return Fail(Error_Something);
  const int64_t width = qx::RectWidth(band->bounds);
  const int64_t height = qx::RectHeight(band->bounds);
  // The plane file's length must fit the command's eight digits.
  const int64_t maxHeight = (kMaxDataLength - kBmpHeaderSize) / kPlaneWidth;
  // Bounds are checked before any allocation or write, so a refused band sends nothing; a band
  // 39063 rows tall is refused because its file length would need nine digits.
  if (width <= 0 || width > kPlaneWidth || height <= 0 || height > maxHeight) return Fail(kErrorBandSize);
  qx::BandLayout layout;
  // Checked here so that a band the layout rejects reports Error_Something; otherwise
  // MakePlaneImages would return nullptr for it and the failure would read as a memory error.
  if (qx::GetBandLayout(band, kBytesPerPixel, &layout) != qx::BandStatus::Ok) return Fail(Error_Something);

  size_t planeBytes = 0;
  std::unique_ptr<uint8_t[]> planes(MakePlaneImages(band, &planeBytes));
  if (!planes) return Fail(Error_MemAllocError);
  uint8_t header[kBmpHeaderSize];
  MakePlaneBmpHeader(header, static_cast<int32_t>(height), fine != nullptr ? *fine : 0);
  const auto fileLength = static_cast<uint32_t>(kBmpHeaderSize + planeBytes);
  for (int32_t p = 0; p < kPlanes; ++p) {
    if (!SendPlaneCommand(link, &p, &fileLength)) return false;
    if (!Send(link, header, kBmpHeaderSize, nullptr)) return false;
    const uint8_t* plane = planes.get() + p * planeBytes;
    // Sends each plane in pieces of at most kPlaneChunk bytes: a 16 × 103 band's 263680-byte plane
    // goes as 262144 and then 1536.
    for (size_t sent = 0; sent < planeBytes;) {
      const auto n = static_cast<uint32_t>(std::min<size_t>(kPlaneChunk, planeBytes - sent));
      if (!Send(link, plane + sent, n, nullptr)) return false;
      sent += n;
    }
  }
  return true;
}

QX_PRINTCTL_END
