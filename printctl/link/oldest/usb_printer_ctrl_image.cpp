// Images and prints: the 24-bit band, the three 8-bit planes and the prints of printer 5 and of the
// series-4 print thread, with the page printed in parts when it is longer than the printer takes.
#include <cstring>
#include <new>

#include "link/oldest/usb_printer_ctrl.h"
#include "platform/clock.h"

// Sends a band of 3-byte pixels either as one 24-bit image or, for printing, as three complemented
// 8-bit planes that go out one after another and are then printed out. ForEachRow walks the band
// top row first whatever the sign of its stride, and both SendImage and SplitPlanes read the band
// through it. PrintPlanes owns planeY, planeM and planeC: AllocatePlanes fills them,
// SendImagePlane sends each one with its header, and FreePlanes runs on every path once allocation
// has worked. A page longer than kLongPageLines also gets a print-out and a status wait after
// planes 1 and 2.
QX_PRINTCTL_BEGIN

namespace {

// Pause passed to plat::Sleep after each print-out, before the status is read again.
constexpr uint32_t kPrintOutPause = 2000;

int32_t Width(const QXDBandImageParams* band) { return band->bounds.right - band->bounds.left; }
int32_t Height(const QXDBandImageParams* band) { return band->bounds.bottom - band->bounds.top; }

// Each side is written by PutBE16 into a two-byte header field, so zero, negative and anything
// above kMaxPlaneSide are refused; the tests refuse 65536 and 70000.
bool FitsPlane(int32_t side) { return side > 0 && side <= CUSBPrinterCtrl::kMaxPlaneSide; }
// A place left of or above the page, or past what a 16-bit field carries, would be sent wrapped.
bool FitsOrigin(int32_t at) { return at >= 0 && at <= CUSBPrinterCtrl::kMaxPlaneSide; }

}  // namespace

// Calls `row` once per row, top row first. With a positive stride the top row is at the highest
// address, so the walk starts there and steps down; with a negative stride the top row is at
// baseAddr and the walk steps up. For height 2 and stride 8 the rows start at baseAddr + 8 and
// then baseAddr; for stride -8, at baseAddr and then baseAddr + 8.
template <class Row>
void CUSBPrinterCtrl::ForEachRow(const QXDBandImageParams* band, Row row) {
  const int32_t height = Height(band);
  const int64_t stride = band->rowBytes;
  // Either way the next row out lies `stride` bytes lower in memory.
  const uint8_t* at = stride > 0 ? band->baseAddr + (height - 1) * stride : band->baseAddr;
  for (int32_t y = 0; y < height; ++y, at -= stride) row(at);
}

// Sends ESC Z T with left, top, width and height as big-endian 16-bit values, then three bytes per
// pixel, top row first, through a DataStream. Every check runs before the first write, so a
// refused band sends nothing and leaves kErrorBadParameter.
bool CUSBPrinterCtrl::SendImage(const QXDBandImageParams* band) {
  if (!NeedsOutPipe()) return false;
  if (band == nullptr || band->baseAddr == nullptr || !FitsPlane(Width(band)) || !FitsPlane(Height(band)) ||
      !FitsOrigin(band->bounds.left) || !FitsOrigin(band->bounds.top)) {
    m_lastError = kErrorBadParameter;
    return false;
  }
  uint8_t head[11] = {kEsc, 'Z', 'T'};
  PutBE16(head + 3, band->bounds.left);
  PutBE16(head + 5, band->bounds.top);
  PutBE16(head + 7, Width(band));
  PutBE16(head + 9, Height(band));
  if (!WriteBlock(head, sizeof(head))) return false;
  const uint32_t rowLength = 3u * static_cast<uint32_t>(Width(band));
  DataStream stream(*this);
  // A stride of exactly minus one row means the rows are already top row first with no gap, so the
  // whole band goes in one Add; a 2 x 2 band with rowBytes -6 is one Add of 12 bytes.
  if (band->rowBytes == -static_cast<int32_t>(rowLength)) {
    if (!stream.Add(band->baseAddr, rowLength * static_cast<uint32_t>(Height(band)))) return false;
  } else {
    bool ok = true;
    // Once an Add fails, `ok &&` skips the Add for every later row, although the walk itself still
    // runs to the end.
    ForEachRow(band, [&](const uint8_t* row) { ok = ok && stream.Add(row, rowLength); });
    if (!ok) return false;
  }
  return stream.Finish();
}

// Sends one 8-bit plane after an ESC Z header whose third byte is planeChar. With sidePrint 0 the
// header carries the rectangle as given. On a turned page it carries the rectangle turned: x is
// printPixelY minus bottom, clamped at 0, y is left, and width and height swap. For printPixelY
// 300 and bounds 10, 20, 110, 70 that gives x 230, y 10, width 50, height 100.
bool CUSBPrinterCtrl::SendImagePlane(const uint8_t* plane, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     char planeChar) {
  if (!NeedsOutPipe()) return false;
  const int32_t width = right - left;
  const int32_t height = bottom - top;
  // The origin is checked before the turn, so a negative left or top is refused in both
  // orientations.
  if (plane == nullptr || !FitsPlane(width) || !FitsPlane(height) || !FitsOrigin(left) || !FitsOrigin(top)) {
    m_lastError = kErrorBadParameter;
    return false;
  }
  uint8_t head[11] = {kEsc, 'Z', static_cast<uint8_t>(planeChar)};
  if (sidePrint == 0) {
    PutBE16(head + 3, left);
    PutBE16(head + 5, top);
    PutBE16(head + 7, width);
    PutBE16(head + 9, height);
  } else {
    const int32_t x = printPixelY - bottom;
    PutBE16(head + 3, x < 0 ? 0 : x);
    PutBE16(head + 5, left);
    PutBE16(head + 7, height);
    PutBE16(head + 9, width);
  }
  if (!WriteBlock(head, sizeof(head))) return false;
  // The plane is width x height bytes with no row padding; in the tests WriteData sends it as
  // 4096-byte pieces, then whole 64-byte blocks, then one last block padded with zeros.
  return WriteData(plane, static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
}

// Fills the planes top row first, one byte per pixel in each: the complement of a pixel's first
// byte goes to planeY, of its second to planeM and of its third to planeC, so pixel bytes 0, 1, 2
// give 255, 254, 253. Each plane must already hold width x height bytes.
void CUSBPrinterCtrl::SplitPlanes(const QXDBandImageParams* band) {
  const int32_t width = Width(band);
  uint8_t* y = planeY;
  uint8_t* m = planeM;
  uint8_t* c = planeC;
  ForEachRow(band, [&](const uint8_t* row) {
    for (int32_t x = 0; x < width; ++x, row += 3) {
      *y++ = static_cast<uint8_t>(~row[0]);
      *m++ = static_cast<uint8_t>(~row[1]);
      *c++ = static_cast<uint8_t>(~row[2]);
    }
  });
}

// Frees any planes left over, then allocates all three at width x height bytes and fills them. If
// any allocation fails, all three are freed and Error_MemAllocError is left. The origin is not
// checked here; SendImagePlane refuses it before any header goes out.
bool CUSBPrinterCtrl::AllocatePlanes(const QXDBandImageParams* band) {
  FreePlanes();
  if (band == nullptr || band->baseAddr == nullptr || !FitsPlane(Width(band)) || !FitsPlane(Height(band))) {
    m_lastError = kErrorBadParameter;
    return false;
  }
  const size_t size = static_cast<size_t>(Width(band)) * static_cast<size_t>(Height(band));
  planeY = new (std::nothrow) uint8_t[size];
  planeM = new (std::nothrow) uint8_t[size];
  planeC = new (std::nothrow) uint8_t[size];
  if (planeY == nullptr || planeM == nullptr || planeC == nullptr) {
    FreePlanes();
    m_lastError = Error_MemAllocError;
    return false;
  }
  SplitPlanes(band);
  return true;
}

bool CUSBPrinterCtrl::SendPlaneOf(const QXDBandImageParams* band, const uint8_t* plane, char planeChar) {
  const QXRect& r = band->bounds;
  return SendImagePlane(plane, r.left, r.top, r.right, r.bottom, planeChar);
}

// With `checked`, the settled status must be idle or stopped; any other value, read errors
// included, is stored in m_lastError and no print-out is sent.
bool CUSBPrinterCtrl::CheckedPrintOut(bool checked) {
  if (checked) {
    const int32_t status = CUSBPrinterCtrl::ReadStableStatus(printerID);
    if (status != kStatusIdle && status != kStatusStopped) {
      m_lastError = status;
      return false;
    }
  }
  return PrintOut();
}

// Sends planes 1, 2 and 3 and prints them out. On a long page, planes 1 and 2 are each followed by
// a print-out, a pause and a wait for a ready status, so the page prints in three parts; plane 3's
// print-out is the one after the loop. freeEach drops each plane once it is sent, checked sets
// printedOut after each print-out that works, and endWait picks the wait after the last print-out.
bool CUSBPrinterCtrl::PrintPlanes(const QXDBandImageParams* band, bool checked, bool freeEach, EndWait endWait) {
  if (!AllocatePlanes(band)) return false;
  const bool longPage = PageLength() > kLongPageLines;
  uint8_t** planes[3] = {&planeY, &planeM, &planeC};
  const char letters[3] = {'1', '2', '3'};
  bool ok = true;
  for (int i = 0; ok && i < 3; ++i) {
    ok = SendPlaneOf(band, *planes[i], letters[i]);
    if (freeEach) {
      delete[] *planes[i];
      *planes[i] = nullptr;
    }
    // Ends the work for this plane after a failure, after plane 3, or on a page that prints in one
    // part; a failure then ends the loop through its condition.
    if (!ok || i == 2 || !longPage) continue;
    ok = CheckedPrintOut(checked);
    if (!ok) break;
    if (checked) printedOut = 1;
    plat::Sleep(kPrintOutPause);
    ok = WaitStatusReady();
  }
  // Skipped once any plane or part has failed, so a failure never leads to a further print-out.
  if (ok) ok = CheckedPrintOut(checked);
  if (ok && checked) printedOut = 1;
  if (ok && endWait != EndWait::None) {
    plat::Sleep(kPrintOutPause);
    ok = endWait == EndWait::StatusReady ? WaitStatusReady() : WaitForPrintEnd();
  }
  FreePlanes();
  return ok;
}

// Unchecked form: no status read before a print-out and no wait after the last one.
bool CUSBPrinterCtrl::SendImagePrint1460(const QXDBandImageParams* band) {
  return PrintPlanes(band, false, false, EndWait::None);
}

// Checks the settled status before each print-out and waits for a ready status after the last one.
bool CUSBPrinterCtrl::SendImagePrint1460Ex(const QXDBandImageParams* band) {
  return PrintPlanes(band, true, false, EndWait::StatusReady);
}

// Checked like the Ex form, but frees each plane once it is sent and follows the page to its end
// with WaitForPrintEnd, which counts the printed sheets.
bool CUSBPrinterCtrl::SendImagePrint(const QXDBandImageParams* band) {
  return PrintPlanes(band, true, true, EndWait::PrintEnd);
}

QX_PRINTCTL_END
