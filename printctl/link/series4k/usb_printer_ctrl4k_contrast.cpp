// The full build's tone settings of the 4k series: the contrast tables, written whole and read back
// as the printer holds them, and the printer's own sharpening switched off.
#include <cstring>
#include <memory>
#include <new>

#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kTableSettle = 2000;
constexpr uint32_t kTableHead = 4;  // ESC G id 0
constexpr uint32_t kReplyHead = 3;  // E4 R id

}  // namespace

uint8_t CUSBPrinterCtrl4k::ContrastTableId() const { return IsSeries8() ? 'Q' : 0xFF; }

bool CUSBPrinterCtrl4k::SetContrastTable(const uint8_t* tables) {
  if (tables == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsOutPipe()) return false;
  std::unique_ptr<uint8_t[]> frame(new (std::nothrow) uint8_t[kTableHead + kContrastTableSize]);
  if (!frame) {
    m_lastError = Error_MemAllocError;
    return false;
  }
  frame[0] = kEsc;
  frame[1] = 'G';
  frame[2] = ContrastTableId();
  frame[3] = 0x00;
  std::memcpy(frame.get() + kTableHead, tables, kContrastTableSize);
  if (!WriteCommand(frame.get(), kTableHead + kContrastTableSize)) return false;
  // The printer stores the tables before it takes the next command.
  plat::Sleep(kTableSettle);
  return true;
}

bool CUSBPrinterCtrl4k::GetContrastTable(uint8_t* tables) {
  if (tables == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsOutPipe()) return false;
  std::unique_ptr<uint8_t[]> reply(new (std::nothrow) uint8_t[kReplyHead + kContrastTableSize]);
  if (!reply) {
    m_lastError = Error_MemAllocError;
    return false;
  }
  const uint8_t id = ContrastTableId();
  const uint8_t frame[] = {kEsc, 'R', id, 0x00};
  if (!Exchange(frame, sizeof(frame), kReplyDelay, reply.get(), kReplyHead + kContrastTableSize)) return false;
  if (!DecodeContrastTableReply(reply.get(), id, tables)) {
    m_lastError = Error_Something;
    return false;
  }
  return true;
}

bool CUSBPrinterCtrl4k::DecodeContrastTableReply(const uint8_t* reply, uint8_t id, uint8_t* tables) {
  if (reply[0] != kReplyLead || reply[1] != 'R' || reply[2] != id) return false;
  std::memcpy(tables, reply + kReplyHead, kContrastTableSize);
  return true;
}

bool CUSBPrinterCtrl4k::SetPrinerSharpnessOff() {
  const int16_t series = GetSeriesID(printerID);
  if (series != 5 && series != 6 && series != 8) return true;
  if (!NeedsOutPipe()) return false;
  uint8_t page[kInfoBlockSize] = {0x22, '.'};
  page[3] = 0x80;
  page[8] = series == 8 ? 0x20 : 0x00;
  return WriteParameterPage(page);
}

QX_PRINTCTL_END
