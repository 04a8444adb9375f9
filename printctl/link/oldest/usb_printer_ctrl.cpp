/*
 * Sends the oldest series' command blocks and image data over the out pipe and reads fixed-size
 * replies from the in pipe. Commands go through WriteBlock, which copies a short head into a
 * zero-filled 64- or 128-byte block. Data goes through DataStream, which gathers it into 4096-byte
 * writes and pads only the final tail. Exchange pairs a command with its reply after a fixed
 * delay. The pipe checks set the last error before any traffic, and the destructor frees the plane
 * buffers.
 */
#include "link/oldest/usb_printer_ctrl.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"

QX_PRINTCTL_BEGIN

CUSBPrinterCtrl::CUSBPrinterCtrl(int16_t printerIndex) : CUSBPrinterCtrlBaseMtx(printerIndex) {}

CUSBPrinterCtrl::~CUSBPrinterCtrl() { FreePlanes(); }

void CUSBPrinterCtrl::FreePlanes() {
  delete[] planeY;
  delete[] planeM;
  delete[] planeC;
  planeY = planeM = planeC = nullptr;
}

bool CUSBPrinterCtrl::NeedsOutPipe() {
  if (IsHandleOpen(kOutPipeMask)) return true;
  m_lastError = Error_Something;
  return false;
}

bool CUSBPrinterCtrl::NeedsInPipe() {
  if (IsHandleOpen(kInPipeMask)) return true;
  m_lastError = Error_Something;
  return false;
}

bool CUSBPrinterCtrl::NeedsBothPipes() {
  if (IsHandleOpen(kOutPipeMask | kInPipeMask)) return true;
  m_lastError = Error_Something;
  return false;
}

bool CUSBPrinterCtrl::WriteFullBlock(const uint8_t* block, uint32_t size) { return Write(block, size) == size; }

bool CUSBPrinterCtrl::WriteBlock(const uint8_t* head, uint32_t headLength, uint32_t size) {
  uint8_t block[kSharpnessBlockSize] = {};
  // The block is fixed at 128 bytes, so size must be at most 128. For example, PrintOut's 2-byte
  // head with size 64 sends bytes 2 to 63 as zeros.
  std::memcpy(block, head, std::min(headLength, size));
  return WriteFullBlock(block, size);
}

bool CUSBPrinterCtrl::DataStream::Add(const uint8_t* data, uint32_t length) {
  while (length > 0) {
    const uint32_t n = std::min(length, kDataPiece - used_);
    std::memcpy(buffer_ + used_, data, n);
    used_ += n;
    data += n;
    length -= n;
    if (used_ == kDataPiece) {
      used_ = 0;
      if (!ctrl_.WriteFullBlock(buffer_, kDataPiece)) return false;
    }
  }
  return true;
}

bool CUSBPrinterCtrl::DataStream::Finish() {
  // For example, 300 bytes left become one 256-byte write as they stand, and the 44-byte tail goes
  // out as one zero-padded 64-byte block.
  const uint32_t whole = used_ / kBlockSize * kBlockSize;
  if (whole > 0 && !ctrl_.WriteFullBlock(buffer_, whole)) return false;
  const uint32_t tail = used_ - whole;
  used_ = 0;
  return tail == 0 || ctrl_.WriteBlock(buffer_ + whole, tail);
}

bool CUSBPrinterCtrl::WriteData(const uint8_t* data, uint32_t length) {
  DataStream stream(*this);
  return stream.Add(data, length) && stream.Finish();
}

bool CUSBPrinterCtrl::ReadReply(uint8_t* reply, uint32_t length) { return Read(reply, length) == length; }

bool CUSBPrinterCtrl::Exchange(const uint8_t* head, uint32_t headLength, uint8_t* reply, uint32_t replyLength) {
  if (!WriteBlock(head, headLength)) return false;
  plat::Sleep(kReplyDelay);
  return ReadReply(reply, replyLength);
}

bool CUSBPrinterCtrl::PrintOut() {
  if (!NeedsOutPipe()) return false;
  const uint8_t head[] = {kEsc, 'P'};
  return WriteBlock(head, sizeof(head));
}

bool CUSBPrinterCtrl::MemoryClear() {
  if (!NeedsOutPipe()) return false;
  const uint8_t head[] = {kEsc, 'Z', 'C'};
  return WriteBlock(head, sizeof(head));
}

bool CUSBPrinterCtrl::SendPrintModeY(int16_t value) {
  // Zero sends mode byte 2, and any other value sends 0.
  const uint8_t head[] = {kEsc, 'Y', static_cast<uint8_t>(value == 0 ? 2 : 0)};
  return WriteBlock(head, sizeof(head));
}

QX_PRINTCTL_END
