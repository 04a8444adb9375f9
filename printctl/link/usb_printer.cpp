#include "link/usb_printer.h"

#include "fendral.h"

QX_PRINTCTL_BEGIN

namespace {

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// Whether `printerID` is a model of the family whose USB ids name `familyID`.
bool BelongsToFamily(int32_t familyID, int32_t printerID) {
  switch (familyID) {
    case 2100:
      return InRange(printerID, 31, 34) || InRange(printerID, 2100, 2103) || InRange(printerID, 2120, 2123) ||
             InRange(printerID, 2130, 2133);
    case 2140:
      return InRange(printerID, 35, 38) || InRange(printerID, 2140, 2143);
    case 2300:
      return printerID == 44 || printerID == 2300;
    default:
      return printerID == familyID;
  }
}

}  // namespace

bool CUSBPrinter::Moved(const CUSBPrinterCtrlBaseMtx* link, uint32_t moved, uint32_t length, uint32_t* count) {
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

bool CUSBPrinter::CheckIdInfo(CUSBPrinterCtrlBaseMtx* link, const QXDIDinfo* record) {
  if (link == nullptr || record == nullptr) return false;
  QXDIDinfo connected = {};
  if (!link->GetPrinterID(&connected)) return false;
  return BelongsToFamily(connected.printerID, record->printerID);
}

QX_PRINTCTL_END
