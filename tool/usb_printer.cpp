/*
 * Moves bytes over a CUSBPrinterCtrl link with one call in each direction, and turns a short
 * transfer into a failure that copies the link's last error.
 */
#include "tool/usb_printer.h"

#include "tool/link_errors.h"

namespace qx::tool {

// Fills count even on a short move: 3 of 5 bytes gives count 3, a false result and the link's
// error.
bool CUSBPrinter::Moved(const CUSBPrinterCtrl* link, uint32_t moved, uint32_t length, uint32_t* count) {
  if (count != nullptr) *count = moved;
  if (moved == length) return true;
  m_lastError = link->GetLastError();
  return false;
}

bool CUSBPrinter::Send(CUSBPrinterCtrl* link, int32_t /*pipe*/, const void* data, uint32_t length, uint32_t* count) {
  // A null link sets kErrorSomething and leaves count untouched.
  if (link == nullptr) {
    m_lastError = kErrorSomething;
    return false;
  }
  return Moved(link, link->Write(data, length), length, count);
}

bool CUSBPrinter::Receive(CUSBPrinterCtrl* link, int32_t /*pipe*/, void* buffer, uint32_t length, uint32_t* count) {
  if (link == nullptr) {
    m_lastError = kErrorSomething;
    return false;
  }
  return Moved(link, link->Read(buffer, length), length, count);
}

}  // namespace qx::tool
