// Formatters of the records both builds share.
#include "link/record_formatters.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "profile/build_exports.h"
#include "imaging/imaging_types.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

bool StartRecordText(const void* record, char* buffer, size_t size) {
  // With no buffer or an empty one nothing is written. A null record writes "NULL". Both of these
  // return false so the caller skips the fields; otherwise the buffer is left untouched for the
  // caller.
  if (buffer == nullptr || size == 0) return false;
  if (record != nullptr) return true;
  std::snprintf(buffer, size, "NULL");
  return false;
}

void FormatQXDIDinfo(const QXDIDinfo* info, char* buffer, size_t size) {
  if (!StartRecordText(info, buffer, size)) return;
  // %.6s prints at most six characters, so serialNo need not end in a NUL.
  std::snprintf(buffer, size, "usbNo:%d, printerID:%d, serialNo:%.6s, mediaType:%d", info->usbNo, info->printerID,
                info->serialNo, info->mediaType);
}

void FormatQXDBandImageParams(const QXDBandImageParams* band, char* buffer, size_t size) {
  if (!StartRecordText(band, buffer, size)) return;
  // Pointers are printed as integers through PointerValue with PRIdPTR.
  std::snprintf(buffer, size, "baseAddr:%" PRIdPTR ", rowBytes:%d, bounds:(%d,%d,%d,%d)",
                PointerValue(band->baseAddr), band->rowBytes, band->bounds.top, band->bounds.left,
                band->bounds.bottom, band->bounds.right);
}

void FormatQX4PrinterParams(const QX4PrinterParams* p, char* buffer, size_t size) {
  if (!StartRecordText(p, buffer, size)) return;
  std::snprintf(buffer, size,
                "flags1:%d, reserved1:%d, printPixel:(%d,%d), reserved2:%d, printCount:%d, sharpness:%d, "
                "pSharpnessTbl:%" PRIdPTR
                ", gamma:%d, marginCut:%d, multiCutNum:%d, multiCutPos1:%d, multiCutPos2:%d, multiCutPos3:%d, "
                "mirror:%d, overCoat:%d, colorTabel:%d, contrastTabel:%d, printMode:%d",
                p->flags1, p->reserved1, p->printPixel[0], p->printPixel[1], p->reserved2, p->printCount,
                p->sharpness, PointerValue(p->pSharpnessTbl), p->gamma, p->marginCut, p->multiCutNum,
                p->multiCutPos1, p->multiCutPos2, p->multiCutPos3, p->mirror, p->overCoat, p->colorTabel,
                p->contrastTabel, p->printMode);
}

void FormatQX4PrinterParams2(const QX4PrinterParams2* p, char* buffer, size_t size) {
  if (!StartRecordText(p, buffer, size)) return;
  std::snprintf(buffer, size, "flags1:%d, reserved1:%d, mechaPreFeed:%d, jobResume:%d, TransferOnPrinting:%d",
                p->flags1, p->reserved1, p->mechaPreFeed, p->jobResume, p->TransferOnPrinting);
}

// Appends to the text already in the buffer, after its current length. Each byte takes six
// characters, "0x%02X, ". For example, in an empty 16-byte buffer the bytes 1, 2, 3 give "0x01,
// 0x02, " (12 characters), then "0x0" fills up to the last byte. used goes from 18 back to 15, and
// the loop stops because used + 1 is no longer below 16.
void FormatHexBytes(const void* data, uint32_t length, char* text, size_t size) {
  if (text == nullptr || size == 0) return;
  size_t used = strnlen(text, size);
  if (used == size) {  // no terminator within the buffer: end the text at its last byte
    text[size - 1] = '\0';
    return;
  }
  if (data == nullptr) {
    // A null data pointer appends "NULL" instead of bytes.
    std::snprintf(text + used, size - used, "NULL");
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  // At most the first 100 bytes are written.
  const uint32_t count = length < 100 ? length : 100;
  for (uint32_t i = 0; i < count && used + 1 < size; ++i) {
    int n = std::snprintf(text + used, size - used, "0x%02X, ", bytes[i]);
    // A negative result from snprintf means an encoding error, and writing stops.
    if (n < 0) break;
    used += static_cast<size_t>(n);
    if (used >= size) used = size - 1;  // cut: snprintf ended the text at the buffer's last byte
  }
}

QX_PRINTCTL_END
