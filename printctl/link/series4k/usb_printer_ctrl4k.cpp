/*
 * Carries out the framing of the 4k command set: each operation writes a short ESC command, pauses
 * a fixed time and reads a reply of fixed length whose leading bytes must echo the command. A
 * mismatched echo sets m_lastError to Error_Something, and a null output pointer sets
 * kErrorNullPointer4k. Exchange is the write, pause and read step the reads share, and
 * NeedsBothPipes or NeedsOutPipe refuse an operation when the needed pipes are closed.
 * GetPrinterValue wraps the kind-code read in access mode 3 and switches back to mode 0
 * afterwards.
 */
#include "link/series4k/usb_printer_ctrl4k.h"

#include <cstring>
#include <memory>
#include <new>

#include "link/model_tables.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kIndexedDataHead = 5;

// The printer checks these before it answers a guarded read; mode 0 is the normal mode.
constexpr uint16_t kAccessCodes[4] = {0x0000, 0x5AA5, 0x3CC3, 0x6996};

}  // namespace

CUSBPrinterCtrl4k::CUSBPrinterCtrl4k(int16_t printerIndex) : CUSBPrinterCtrlBaseMtx(printerIndex) {}

// Image transfers allocate the staging buffer with new[].
CUSBPrinterCtrl4k::~CUSBPrinterCtrl4k() { delete[] transferBuffer; }

bool CUSBPrinterCtrl4k::NeedsBothPipes() {
  if (IsHandleOpen(kOutPipeMask | kInPipeMask)) return true;
  m_lastError = Error_Something;
  return false;
}

bool CUSBPrinterCtrl4k::NeedsOutPipe() {
  if (IsHandleOpen(kOutPipeMask)) return true;
  m_lastError = Error_Something;
  return false;
}

bool CUSBPrinterCtrl4k::IsSeries8() const { return GetSeriesID(printerID) == 8; }

bool CUSBPrinterCtrl4k::WriteCommand(const uint8_t* command, uint32_t length) {
  // A write that sends only part of the command counts as a failure.
  return Write(command, length) == length;
}

bool CUSBPrinterCtrl4k::Exchange(const uint8_t* command, uint32_t commandLength, uint32_t pause, uint8_t* reply,
                                 uint32_t replyLength) {
  if (!WriteCommand(command, commandLength)) return false;
  plat::Sleep(pause);
  return Read(reply, replyLength) == replyLength;
}

bool CUSBPrinterCtrl4k::WriteParameterPage(const uint8_t* page) {
  // The block is ESC 'W' and then the 48 page bytes: 50 bytes in all.
  uint8_t block[2 + kInfoBlockSize] = {kEsc, 'W'};
  std::memcpy(block + 2, page, kInfoBlockSize);
  return WriteCommand(block, sizeof(block));
}

bool CUSBPrinterCtrl4k::ReadInfo(uint8_t* block, uint8_t code, uint32_t wait) {
  if (block == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  const uint8_t command[] = {kEsc, 'V', code, 0x00};
  if (Write(command, sizeof(command)) != sizeof(command)) {
    // The pause comes before the failure returns; m_lastError is not set here.
    plat::Sleep(kFailedWritePause);
    return false;
  }
  plat::Sleep(wait);
  if (Read(block, kInfoBlockSize) != kInfoBlockSize) return false;
  // Byte 0 must echo the requested code and byte 1 must be '.'.
  if (block[0] != code || block[1] != '.') {
    m_lastError = Error_Something;
    return false;
  }
  return true;
}

bool CUSBPrinterCtrl4k::ReadData(uint8_t* buffer, uint8_t index, uint16_t length) {
  if (buffer == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  // Example: length 300 reads 305 bytes, E4 'r' index 0x01 0x2C and then the data.
  const uint32_t replyLength = length + kIndexedDataHead;
  // nothrow turns an allocation failure into Error_MemAllocError instead of an exception.
  std::unique_ptr<uint8_t[]> reply(new (std::nothrow) uint8_t[replyLength]);
  if (!reply) {
    m_lastError = Error_MemAllocError;
    return false;
  }
  const uint8_t command[] = {kEsc, 'r', index, 0x00};
  if (!Exchange(command, sizeof(command), kReplyDelay, reply.get(), replyLength)) return false;
  // The command carries no length: a reply of another length than the index's is not this one.
  if (reply[0] != kReplyLead || reply[1] != 'r' || reply[2] != index || reply[3] != (length >> 8) ||
      reply[4] != (length & 0xFF)) {
    m_lastError = Error_Something;
    return false;
  }
  std::memcpy(buffer, reply.get() + kIndexedDataHead, length);
  return true;
}

// Series 8, 10 and 13 wait 50 ms, series 12 waits 50 ms only in builds that serve it, and every
// other series waits 5000 ms.
uint32_t CUSBPrinterCtrl4k::GetInfoWaitTime(int16_t printerID) {
  switch (GetSeriesID(printerID)) {
    case 8:
    case 10:
    case 13:
      return 50;
    case 12:
      return BuildProfile::k4kServesSeries12 ? 50 : 5000;
    default:
      return 5000;
  }
}

bool CUSBPrinterCtrl4k::SetAccessMode(int32_t mode) {
  // A mode outside 0 to 3 is refused before kAccessCodes is indexed.
  if (mode < 0 || mode > 3) {
    m_lastError = Error_FuncParamError;
    return false;
  }
  const uint16_t code = kAccessCodes[mode];
  // The code goes low byte first: mode 1, 0x5AA5, is sent as 0xA5 0x5A.
  const uint8_t command[] = {kEsc, 'S', static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)};
  return Write(command, sizeof(command)) == sizeof(command);
}

bool CUSBPrinterCtrl4k::GetPrinterValue(uint8_t index, int16_t* value) {
  if (value == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  *value = 0;
  if (!NeedsBothPipes()) return false;
  const bool guarded = index == kKindCodeIndex;
  // Only the kind-code index is read in access mode 3; any other index skips the mode switches.
  bool ok = !guarded || SetAccessMode(3);
  if (ok) {
    const uint8_t command[] = {kEsc, 'K', index, 0x00};
    uint8_t reply[7];
    ok = Exchange(command, sizeof(command), kReplyDelay, reply, sizeof(reply));
    // The 7-byte reply is E4 'K' index 00 02 and then a big-endian value: bytes 0x01 0x2C give
    // 300.
    if (ok && (reply[0] != kReplyLead || reply[1] != 'K' || reply[2] != index || reply[3] != 0x00 ||
               reply[4] != 0x02)) {
      m_lastError = Error_Something;
      ok = false;
    }
    if (ok) *value = static_cast<int16_t>((reply[5] << 8) | reply[6]);
  }
  // Mode 0 is restored even after a failed read; if restoring fails, the call returns false even
  // though the value may already be stored.
  if (guarded && !SetAccessMode(0)) ok = false;
  return ok;
}

bool CUSBPrinterCtrl4k::GetPrinterKindCode(int16_t* code) { return GetPrinterValue(kKindCodeIndex, code); }

bool CUSBPrinterCtrl4k::SetTestMode(const int32_t* flag) {
  if (flag == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsBothPipes()) return false;
  // Any non-zero flag sends '1', zero sends '0'.
  const uint8_t command[] = {kEsc, 'v', static_cast<uint8_t>(*flag != 0 ? '1' : '0'), 0x00};
  uint8_t reply[5];
  if (!Exchange(command, sizeof(command), kReplyDelay, reply, sizeof(reply))) return false;
  // The reply must be E4 followed by "DONE" exactly.
  constexpr uint8_t kDone[] = {kReplyLead, 'D', 'O', 'N', 'E'};
  if (std::memcmp(reply, kDone, sizeof(kDone)) != 0) {
    m_lastError = Error_Something;
    return false;
  }
  return true;
}

QX_PRINTCTL_END
