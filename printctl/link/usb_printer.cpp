/*
 * All four transfers go through Moved, which judges success by whether the bytes moved equal the
 * length asked for. On a short or failed transfer, Moved copies the link's last error into this
 * object, or sets 1 when there is no link.
 */
#include "link/usb_printer.h"

#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

bool CUSBPrinter::Moved(const CUSBPrinterCtrlBaseMtx* link, uint32_t moved, uint32_t length, uint32_t* count) {
  // The count is written before the null check, so it is 0 when there is no link. A zero-length
  // request over a link succeeds.
  if (count != nullptr) *count = moved;
  if (link == nullptr) {
    m_lastError = Error_Something;
    return false;
  }
  if (moved == length) return true;
  m_lastError = link->GetLastError();
  return false;
}

bool CUSBPrinter::Send(CUSBPrinterCtrlBaseMtx* link, const void* data, uint32_t length, uint32_t* count) {
  return Moved(link, link != nullptr ? link->Write(data, length) : 0, length, count);
}

bool CUSBPrinter::SendToPipe(CUSBPrinterCtrlBaseMtx* link, int32_t pipe, const void* data, uint32_t length,
                             uint32_t* count) {
  return Moved(link, link != nullptr ? link->WritePipe(pipe, data, length) : 0, length, count);
}

bool CUSBPrinter::Receive(CUSBPrinterCtrlBaseMtx* link, void* buffer, uint32_t length, uint32_t* count) {
  return Moved(link, link != nullptr ? link->Read(buffer, length) : 0, length, count);
}

bool CUSBPrinter::ReceiveFromPipe(CUSBPrinterCtrlBaseMtx* link, int32_t pipe, void* buffer, uint32_t length,
                                  uint32_t* count) {
  return Moved(link, link != nullptr ? link->ReadPipe(pipe, buffer, length) : 0, length, count);
}

QX_PRINTCTL_END
