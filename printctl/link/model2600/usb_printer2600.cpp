/*
 * Implements one printer model's binary commands. Each method builds an ESC-led frame, often an
 * item query made once by MakeItemQuery with no gap before its item count. It either passes the
 * frame to a CUSBPrinterBinary method that parses the reply, or sends it itself and reads fields
 * at fixed reply offsets, taking multi-byte numbers high byte first. Link methods go through Query
 * on an open CUSBPrinterCtrlBaseMtx; QXDIDinfo methods go through Execute or ExecuteCommand on the
 * id's usbNo. Setting commands that answer are checked against kDone in ExecuteDone; failures
 * return false, with the error recorded through Fail or Refuse.
 */
#include "link/model2600/usb_printer2600.h"

#include <cstring>
#include <string>

#include "profile/build_exports.h"
#include "link/api_error.h"
#include "link/log_writer.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// The whole six-byte answer, trailing zero included, must match.
constexpr uint8_t kDone[] = {kReplyMark, 'D', 'O', 'N', 'E', 0x00};

// Errors of this model, recorded through Fail or Refuse.
constexpr int32_t kErrorFlag = 201;
constexpr int32_t kErrorWakeUpTimeout = 203;
constexpr int32_t kErrorMenuShown = 205;
constexpr int32_t kErrorWarning = 1011;
constexpr int32_t kJobGone = 1330;
constexpr int32_t kJobUnknownState = 1331;

// This model's item query has its count right after ESC "G" "D" "0".
constexpr size_t kItemGap = 0;

// Reads four bytes high byte first: 00 00 01 02 gives 258.
uint32_t Long(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

}  // namespace

// Reads exactly sizeof(kDone) bytes after the frame. A failed exchange returns false with its own
// error; any answer other than kDone is refused with Error_Something.
bool CUSBPrinter2600::ExecuteDone(const char* name, const QXDIDinfo* id, const uint8_t* frame, uint32_t frameLength) {
  if (id == nullptr) return Fail(Error_FuncParamError);
  uint8_t reply[sizeof(kDone)];
  const ExecuteCommandDesc desc{static_cast<int32_t>(frameLength), frame, sizeof(reply), reply};
  if (!ExecuteCommand(id->usbNo, &desc, 0)) return false;
  if (std::memcmp(reply, kDone, sizeof(kDone)) != 0) {
    return Refuse(name, " Error : Command read cmp error.", Error_Something);
  }
  return true;
}

bool CUSBPrinter2600::Get_iSerialNumber(CUSBPrinterCtrlBaseMtx* link, char* out, int32_t length) {
  // A negative count would be copied as a huge one.
  if (out == nullptr || length <= 0) return Fail(Error_FuncParamError);
  std::memset(out, 0, static_cast<size_t>(length));
  static const auto query = MakeItemQuery<kItemGap>({0x06});
  uint8_t reply[12];
  if (!Query("Get_iSerialNumber", link, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  // The serial is reply bytes 4 to 11. A length over 8 takes all eight and leaves zeros behind
  // them; a shorter length takes the last bytes, e.g. length 5 takes bytes 7 to 11.
  if (length > 8) {
    std::memcpy(out, reply + 4, 8);
  } else {
    std::memcpy(out, reply + 12 - length, static_cast<size_t>(length));
  }
  return true;
}

bool CUSBPrinter2600::GetMediaType(CUSBPrinterCtrlBaseMtx* link, QX4MediaInfo* out) {
  // Both media queries ask for the same item; the CUSBPrinterBinary method decides which fields
  // are read.
  static const auto query = MakeItemQuery<kItemGap>({0x2A});
  return CUSBPrinterBinary::GetMediaType(link, query.bytes, sizeof(query.bytes), out);
}

bool CUSBPrinter2600::GetMediaInfo(CUSBPrinterCtrlBaseMtx* link, QX4PaperRemain* out) {
  static const auto query = MakeItemQuery<kItemGap>({0x2A});
  return CUSBPrinterBinary::GetMediaInfo(link, query.bytes, sizeof(query.bytes), out);
}

bool CUSBPrinter2600::GetJobStatus(CUSBPrinterCtrlBaseMtx* link, int32_t jobNo, PrinterJobStatus* out) {
  // The job number goes high byte first; only its low 16 bits are sent.
  const uint8_t frame[] = {kEsc, 'G', 'D', '1', static_cast<uint8_t>(jobNo >> 8), static_cast<uint8_t>(jobNo)};
  return CUSBPrinterBinary::GetJobStatus(link, frame, sizeof(frame), out);
}

bool CUSBPrinter2600::GetPrinterErrorInfo(CUSBPrinterCtrlBaseMtx* link, PrinterErrorInfo* out) {
  static const auto query = MakeItemQuery<kItemGap>({0x16, 0x17});
  return CUSBPrinterBinary::GetPrinterErrorInfo(link, query.bytes, sizeof(query.bytes), out);
}

bool CUSBPrinter2600::GetJobNoFromPrinter(CUSBPrinterCtrlBaseMtx* link, int32_t* out) {
  static const auto query = MakeItemQuery<kItemGap>({0x97});
  return CUSBPrinterBinary::GetJobNoFromPrinter(link, query.bytes, sizeof(query.bytes), out);
}

// State 0x20 gives 1, state 0x80 gives 3 with detail 9 and 2 otherwise, and any other state gives
// 0.
int32_t CUSBPrinter2600::ConvertPrinterState(uint8_t state, uint8_t detail) {
  if (state == 0x20) return 1;
  if (state == 0x80) return detail == 9 ? 3 : 2;
  return 0;
}

bool CUSBPrinter2600::GetPrinterStatus(CUSBPrinterCtrlBaseMtx* link, QXDStatusInfo* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  static const auto query = MakeItemQuery<kItemGap>({0x16, 0x17, 0x1F});
  uint8_t reply[18];
  if (!Query("GetPrinterStatus", link, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  // The printer numbers its errors as the library does.
  m_lastError = MakeWord(reply[4], reply[5]);
  out->printerStatus = ConvertPrinterState(reply[15], reply[16]);
  out->detail = reply[15] * 256 + reply[16];
  // A warning counts only when there is no error. detail2 is written only in that case and
  // otherwise keeps its previous value.
  if (m_lastError == 0 && IsWarningStatusByte(reply[17])) {
    m_lastError = kErrorWarning;
    out->detail2 = reply[17];
  }
  return true;
}

bool CUSBPrinter2600::GetMemoryStatus(CUSBPrinterCtrlBaseMtx* link, const QXAPrinterParams* params,
                                      const QXAImageEffectParams* effect, MemoryStatus* out) {
  if (params == nullptr || effect == nullptr || out == nullptr) return Fail(Error_FuncParamError);
  uint8_t block[kBlockSize];
  // The memory query reuses bytes 4 to 21 of the SP block built for the same print settings; the
  // frame's last two bytes stay 0.
  MakeSPCommand(block, params, effect);
  uint8_t frame[24] = {kEsc, 'G', 'D', '3'};
  std::memcpy(frame + 4, block + 4, 18);
  return CUSBPrinterBinary::GetMemoryStatus(link, frame, sizeof(frame), out);
}

bool CUSBPrinter2600::SendImagePrint(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band,
                                     const QXAPrinterParams* params, const QXAImageEffectParams* effect) {
  // Shares the block-sending path, passing this model's SP and ZT builders.
  return SendPrintBlocks(link, band, params, effect, MakeSPCommand, MakeZTCommand, kBlockTraceBytes);
}

bool CUSBPrinter2600::GetPaperRemain(QX14PaperRemain* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  static const auto query = MakeItemQuery<kItemGap>({0x2A, 0x34});
  uint8_t reply[16];
  if (!Execute("GetPaperRemain", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  // Sheets and paper are read from reply bytes 10–11 and 14–15 and kept as signed 16-bit values.
  out->restSheet = static_cast<int16_t>(MakeWord(reply[10], reply[11]));
  out->restPaper = static_cast<int16_t>(MakeWord(reply[14], reply[15]));
  return true;
}

bool CUSBPrinter2600::GetTotalPrintCount(uint32_t* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  static const auto query = MakeItemQuery<kItemGap>({0x45});
  uint8_t reply[8];
  if (!Execute("GetTotalPrintCount", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  *out = Long(reply + 4);
  return true;
}

bool CUSBPrinter2600::GetTotalPrintCount2(uint32_t* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  static const auto query = MakeItemQuery<kItemGap>({0x3F});
  uint8_t reply[8];
  if (!Execute("GetTotalPrintCount2", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  *out = Long(reply + 4);
  return true;
}

bool CUSBPrinter2600::GetFWInfo(QX4FWInfo* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  static const auto query = MakeItemQuery<kItemGap>({0x0C, 0x0E, 0x0D});
  uint8_t reply[28];
  if (!Execute("GetFWInfo", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  // Each version occupies 6 bytes of an 8-byte slot, starting at 4, 12 and 20.
  std::memcpy(out->version_info1, reply + 4, 6);
  std::memcpy(out->version_info2, reply + 12, 6);
  std::memcpy(out->version_info3, reply + 20, 6);
  return true;
}

bool CUSBPrinter2600::GetErrorHistory(uint8_t* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // Zeroed so a failed read leaves an empty history.
  std::memset(out, 0, kErrorHistorySize);
  static constexpr uint8_t frame[] = {kEsc, 'G', 'H', '1'};
  uint8_t reply[4 + kErrorHistorySize];
  if (!Execute("GetErrorHistory", id, frame, sizeof(frame), reply, sizeof(reply))) return false;
  std::memcpy(out, reply + 4, kErrorHistorySize);
  return true;
}

bool CUSBPrinter2600::FixImageorPrintOut(int16_t setFlag, const QXDIDinfo* id) {
  // The flag is checked before the id, so a bad flag reports kErrorFlag even when the id is null.
  if (setFlag != 0 && setFlag != 1) {
    WriteLog(kLogTrace, "FixImageorPrintOut Error : setFlag NG [setFlag:%d]\r\n", setFlag);
    return Fail(kErrorFlag);
  }
  if (id == nullptr) return Fail(Error_FuncParamError);
  uint8_t block[kBlockSize] = {kEsc, 'Z', 'T', 0x01};
  // The flag goes in byte 13 and every other byte after the command letters stays 0; no reply is
  // read.
  block[13] = static_cast<uint8_t>(setFlag);
  const ExecuteCommandDesc desc{sizeof(block), block, 0, nullptr};
  return ExecuteCommand(id->usbNo, &desc, 0);
}

bool CUSBPrinter2600::Get_iSerial(int32_t* out, const QXDIDinfo* id) {
  static const auto query = MakeItemQuery<kItemGap>({0x83});
  uint8_t reply[6];
  if (!Execute("Get_iSerial", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  // 0x80 reads as 0, the byte Set_iSerial sends when turned off; any other byte reads as 1. A null
  // out still sends the query.
  if (out != nullptr) *out = reply[5] == 0x80 ? 0 : 1;
  return true;
}

bool CUSBPrinter2600::Set_iSerial(int32_t on, const QXDIDinfo* id) {
  const uint8_t frame[] = {kEsc, 'a', '6', '0', 'E', 0x00, 0x00, 0x00, 0x00, 0x01,
                           0x00, 0x00, 0x04, 0x00, static_cast<uint8_t>(on != 0 ? 0x00 : 0x80)};
  return ExecuteDone("Set_iSerial", id, frame, sizeof(frame));
}

bool CUSBPrinter2600::GetSleep(int32_t* out, const QXDIDinfo* id) {
  static const auto query = MakeItemQuery<kItemGap>({0x85});
  uint8_t reply[6];
  if (!Execute("GetSleep", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  if (out != nullptr) *out = MakeWord(reply[4], reply[5]);
  return true;
}

bool CUSBPrinter2600::SetSleep(uint16_t value, const QXDIDinfo* id) {
  if (id == nullptr) return Fail(Error_FuncParamError);
  // Writes item 0x85, the item GetSleep reads, as a 16-bit value high byte first; no reply is
  // read.
  const uint8_t frame[] = {kEsc, 'S', 'D', '1', 0x85, 0x00, static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value)};
  const ExecuteCommandDesc desc{sizeof(frame), frame, 0, nullptr};
  return ExecuteCommand(id->usbNo, &desc, 0);
}

bool CUSBPrinter2600::SetMaintenance(bool on, const QXDIDinfo* id) {
  const uint8_t frame[] = {kEsc, 'v', 'M', static_cast<uint8_t>(on ? 1 : 0)};
  return ExecuteDone("SetMaintenance", id, frame, sizeof(frame));
}

// Sends the wake command, then repeats the item query until its answer byte is 0. It sleeps
// kWakeUpPoll between tries and gives up with kErrorWakeUpTimeout once kWakeUpTimeout has passed
// since the first try. A failed query ends the wait at once.
bool CUSBPrinter2600::WakeUp(const QXDIDinfo* id) {
  if (id == nullptr) return Fail(Error_FuncParamError);
  static constexpr uint8_t kWake[] = {kEsc, 'E', 'W', 'U'};
  const ExecuteCommandDesc wake{sizeof(kWake), kWake, 0, nullptr};
  if (!ExecuteCommand(id->usbNo, &wake, 0)) return false;
  static const auto query = MakeItemQuery<kItemGap>({0x1E});
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    uint8_t reply[5];
    if (!Execute("WakeUp", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply),
                 " Error : Info Check Command read cmp error.")) {
      return false;
    }
    if (reply[4] == 0) return true;
    if (WaitExpired(start, plat::GetTickCount(), kWakeUpTimeout)) {
      WriteLog(kLogTrace, "WakeUp Error : Timeout [timeout:%d]\r\n", static_cast<int>(kWakeUpTimeout));
      return Fail(kErrorWakeUpTimeout);
    }
    plat::Sleep(kWakeUpPoll);
  }
}

bool CUSBPrinter2600::CheckMenuDisplaying(const QXDIDinfo* id) {
  static const auto query = MakeItemQuery<kItemGap>({0x1A});
  uint8_t reply[5];
  // The query is given kMenuOpenTimeout to answer; a nonzero answer byte means the menu is shown.
  if (!Execute("CheckMenuDisplaying", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply),
               " Error : Info Check Command read cmp error.", kMenuOpenTimeout)) {
    return false;
  }
  if (reply[4] != 0) return Refuse("CheckMenuDisplaying", " Error : Menu Displaying error.", kErrorMenuShown);
  return true;
}

bool CUSBPrinter2600::JobCancel(const QXDIDinfo* id) {
  if (id == nullptr) return Fail(Error_FuncParamError);
  return CUSBPrinterBinary::JobCancel(id->usbNo);
}

// Returns whether the job has ended, and gives the code it ended with. States 32, 80 and 96 are
// still running with code 0; 0 means the job is gone; 128 passes the job's error through, even 0;
// 144 does too unless that error is 0; unknown states give kJobUnknownState.
bool CUSBPrinter2600::JobStatusToErrorCode(const PrinterJobStatus& status, int32_t* code) {
  int32_t result = 0;
  bool ended = true;
  switch (status.state) {
    case 0: result = kJobGone; break;
    case 32:
    case 80:
    case 96: ended = false; break;
    case 128: result = status.jobError; break;
    case 144: result = status.jobError != 0 ? status.jobError : kJobUnknownState; break;
    default: result = kJobUnknownState; break;
  }
  if (code != nullptr) *code = result;
  return ended;
}

QX_PRINTCTL_END
