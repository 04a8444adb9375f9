/*
 * Carries out model 52's operations on top of the binary printer base. Several queries build this
 * model's item query, with its two extra zero bytes, and hand it to the base's method of the same
 * name. Settings, counters, the serial number and the error history are read and written as
 * printer-memory items through ReadMemory and WriteMemory, which wrap the checked address block.
 * The on/off settings go one step further, through GetSwitch and SetSwitch. Printing uses
 * MakeSPCommand for the settings block and MakeZTCommand for each band's header, and the same
 * settings block, with a new head, is sent to ask about memory. The printer's own error numbers
 * are turned into library codes in both status replies and job status.
 */
#include "link/model52/usb_printer52.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "profile/build_exports.h"
#include "imaging/band_layout.h"
#include "link/api_error.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

// This model's item and job queries carry two zero bytes after ESC "G" "D" "n", which the reply does
// not repeat.
constexpr size_t kItemGap52 = 2;

// Codes reported in this file: 201 for a bad FixImageorPrintOut flag, 1011 for a warning found in
// a status reply, 1330 for job state 0 and 1331 for a job state not listed.
constexpr int32_t kErrorFlag52 = 201;
constexpr int32_t kErrorWarning52 = 1011;
constexpr int32_t kJobGone52 = 1330;
constexpr int32_t kJobUnknownState52 = 1331;

// GetFWInfo copies 6 bytes for each of its 6 fields, and the fields lie 8 bytes apart in the
// reply.
constexpr uint32_t kSerialNumberLength = 6;
constexpr uint32_t kFWFieldCount = 6;
constexpr uint32_t kFWFieldLength = 6;
constexpr uint32_t kFWFieldStride = 8;  // each value follows its item's two bytes

// Each item gives its area, address and length. A read or a write moves exactly that many bytes,
// so the buffers in the getters below match these lengths.
constexpr PrinterMemoryItem kSerialNumber{'A', 0x30, kSerialNumberLength};
constexpr PrinterMemoryItem kTotalPrintCount{'E', 0x0710, 4};
constexpr PrinterMemoryItem kTotalPrintCount2{'E', 0x0700, 4};
constexpr PrinterMemoryItem kErrorHistory{'E', 0x0C00, CUSBPrinter52::kErrorHistorySize};
constexpr PrinterMemoryItem kSerialReporting{'A', 0x11, 1};
constexpr PrinterMemoryItem kResume{'E', 0x0605, 1};
constexpr PrinterMemoryItem kCutLimit{'E', 0x0705, 1};
constexpr PrinterMemoryItem kWaitTime{'E', 0x0405, 1};
constexpr PrinterMemoryItem kSleep{'E', 0x0205, 2};

// The serial-reporting and resume switches are on at 0x00 and off at 0x80. The cut limit uses 0
// and 1 instead.
constexpr uint8_t kSwitchOn = 0x00;
constexpr uint8_t kSwitchOff = 0x80;
constexpr uint8_t kCutLimitOn = 0;
constexpr uint8_t kCutLimitOff = 1;

// Low byte first, so the bytes 10 27 00 00 give 10000.
uint32_t LittleLong(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

}  // namespace

// Builds the read command and receives a reply of 22 header bytes plus the item's length. Only the
// data past the header is copied into `data`, so `data` must hold item.length bytes and is left
// untouched when anything fails.
bool CUSBPrinter52::ReadMemory(const char* name, const QXDIDinfo* id, const PrinterMemoryItem& item, uint8_t* data) {
  static constexpr const char* kCmpError = " Error : Command read cmp error.";
  const auto frame = MakeMemoryReadCommand(item);
  std::vector<uint8_t> reply(kMemoryReplyDataOffset + item.length);
  if (!Execute(name, id, frame.data(), frame.size(), reply.data(), static_cast<uint32_t>(reply.size()), kCmpError)) {
    return false;
  }
  if (!MemoryReplyAccepted(reply.data(), item)) return Refuse(name, kCmpError, Error_Something);
  std::memcpy(data, reply.data() + kMemoryReplyDataOffset, item.length);
  return true;
}

// Only `id` is checked here. The command carries the data, and the descriptor names no reply
// buffer.
bool CUSBPrinter52::WriteMemory(const QXDIDinfo* id, const PrinterMemoryItem& item, const uint8_t* data) {
  if (id == nullptr) return Fail(Error_FuncParamError);
  const std::vector<uint8_t> command = MakeMemoryWriteCommand(item, data);
  const ExecuteCommandDesc desc{static_cast<int32_t>(command.size()), command.data(), 0, nullptr};
  return ExecuteCommand(id->usbNo, &desc, 0);
}

bool CUSBPrinter52::GetSwitch(const char* name, const QXDIDinfo* id, const PrinterMemoryItem& item,
                              uint8_t offValue, int32_t* out) {
  uint8_t value = 0;
  if (!ReadMemory(name, id, item, &value)) return false;
  // With offValue 0x80, a byte of 0x80 reads as 0, and 0x00 or any other byte reads as 1.
  if (out != nullptr) *out = value == offValue ? 0 : 1;
  return true;
}

bool CUSBPrinter52::SetSwitch(const QXDIDinfo* id, const PrinterMemoryItem& item, uint8_t onValue, uint8_t offValue,
                              int32_t on) {
  // Any nonzero `on`, such as 5, writes onValue.
  const uint8_t value = on != 0 ? onValue : offValue;
  return WriteMemory(id, item, &value);
}

bool CUSBPrinter52::Get_iSerialNumber(CUSBPrinterCtrlBaseMtx* link, char* out, int32_t length) {
  // A negative count would be cleared and copied as a huge one.
  if (out == nullptr || length <= 0) return Fail(Error_FuncParamError);
  // Cleared first, so a failed query leaves `out` all zero. With length 10, only the first 6 bytes
  // receive the serial number.
  std::memset(out, 0, static_cast<size_t>(length));
  // Built on the first call and reused after that.
  static const auto frame = MakeMemoryReadCommand(kSerialNumber);
  uint8_t reply[kMemoryReplyDataOffset + kSerialNumberLength];
  if (!Query("Get_iSerialNumber", link, frame.data(), frame.size(), reply, sizeof(reply))) return false;
  if (!MemoryReplyAccepted(reply, kSerialNumber)) {
    return Refuse("Get_iSerialNumber", " Error : Command read error(mismatched command part).", Error_Something);
  }
  std::memcpy(out, reply + kMemoryReplyDataOffset, std::min<size_t>(static_cast<size_t>(length), kSerialNumberLength));
  return true;
}

bool CUSBPrinter52::GetMediaType(CUSBPrinterCtrlBaseMtx* link, QX4MediaInfo* out) {
  // GetMediaType and GetMediaInfo send the same item query, 0x2A.
  static const auto query = MakeItemQuery<kItemGap52>({0x2A});
  return CUSBPrinterBinary::GetMediaType(link, query.bytes, sizeof(query.bytes), out);
}

bool CUSBPrinter52::GetMediaInfo(CUSBPrinterCtrlBaseMtx* link, QX4PaperRemain* out) {
  static const auto query = MakeItemQuery<kItemGap52>({0x2A});
  return CUSBPrinterBinary::GetMediaInfo(link, query.bytes, sizeof(query.bytes), out);
}

bool CUSBPrinter52::GetJobStatus(CUSBPrinterCtrlBaseMtx* link, int32_t jobNo, PrinterJobStatus* out) {
  // The job number goes high byte first, after the two zero bytes, so job 300 becomes 01 2C.
  const uint8_t frame[] = {kEsc, 'G', 'D', '1', 0x00, 0x00, static_cast<uint8_t>(jobNo >> 8),
                           static_cast<uint8_t>(jobNo)};
  if (!CUSBPrinterBinary::GetJobStatus(link, frame, sizeof(frame), out)) return false;
  // jobError is passed through PrinterErrorToErrorCode with only its low 16 bits kept. This
  // happens only after the base call has succeeded.
  out->jobError = PrinterErrorToErrorCode(static_cast<uint16_t>(out->jobError));
  return true;
}

bool CUSBPrinter52::GetPrinterErrorInfo(CUSBPrinterCtrlBaseMtx* link, PrinterErrorInfo* out) {
  static const auto query = MakeItemQuery<kItemGap52>({0x16, 0x17});
  return CUSBPrinterBinary::GetPrinterErrorInfo(link, query.bytes, sizeof(query.bytes), out);
}

bool CUSBPrinter52::GetJobNoFromPrinter(CUSBPrinterCtrlBaseMtx* link, int32_t* out) {
  static const auto query = MakeItemQuery<kItemGap52>({0x28});
  return CUSBPrinterBinary::GetJobNoFromPrinter(link, query.bytes, sizeof(query.bytes), out);
}

int32_t CUSBPrinter52::ConvertPrinterState(uint8_t state, uint8_t detail) {
  // State 0x50 gives 1. State 0x80 gives 3 when detail is 16 and 2 otherwise. Any other state
  // gives 0.
  if (state == 0x50) return 1;
  if (state == 0x80) return detail == 16 ? 3 : 2;
  return 0;
}

bool CUSBPrinter52::GetPrinterStatus(CUSBPrinterCtrlBaseMtx* link, QXDStatusInfo* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  static const auto query = MakeItemQuery<kItemGap52>({0x16, 0x17, 0x1F});
  // The error number sits at bytes 4 and 5, state and detail at 15 and 16, and the warning byte at
  // 17.
  uint8_t reply[18];
  if (!Query("GetPrinterStatus", link, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  const uint16_t number = MakeWord(reply[4], reply[5]);
  m_lastError = PrinterErrorToErrorCode(number);
  out->printerStatus = ConvertPrinterState(reply[15], reply[16]);
  // For example, state 0x80 with detail 16 gives 128 * 256 + 16 = 32784.
  out->detail = reply[15] * 256 + reply[16];
  // The caller sees the printer's own number beside the library's code.
  out->detail2 = number;
  // A warning is looked for only when the error number maps to 0. In that case the warning byte
  // replaces the error number in detail2.
  if (m_lastError == 0 && IsWarningStatusByte(reply[17])) {
    m_lastError = kErrorWarning52;
    out->detail2 = reply[17];
  }
  return true;
}

bool CUSBPrinter52::GetMemoryStatus(CUSBPrinterCtrlBaseMtx* link, const QXAPrinterParams* params,
                                    const QXAImageEffectParams* effect, MemoryStatus* out) {
  if (params == nullptr || effect == nullptr || out == nullptr) return Fail(Error_FuncParamError);
  // The printer weighs the very settings block of the print, under the query's own head.
  uint8_t frame[kBlockSize];
  MakeSPCommand(frame, params, effect);
  // Bytes 1 to 3 are overwritten so the head reads ESC G D 3, while bytes 4 onward stay the
  // settings block.
  frame[1] = 'G';
  frame[2] = 'D';
  frame[3] = '3';
  return CUSBPrinterBinary::GetMemoryStatus(link, frame, sizeof(frame), out);
}

bool CUSBPrinter52::SendImagePrint(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band,
                                   const QXAPrinterParams* params, const QXAImageEffectParams* effect) {
  // Hands this model's two block builders to the base's band sender, together with the block size.
  return SendPrintBlocks(link, band, params, effect, MakeSPCommand, MakeZTCommand, kBlockSize);
}

bool CUSBPrinter52::GetTotalPrintCount(uint32_t* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  uint8_t data[4];
  // The count comes back as four bytes, low byte first.
  if (!ReadMemory("GetTotalPrintCount", id, kTotalPrintCount, data)) return false;
  *out = LittleLong(data);
  return true;
}

bool CUSBPrinter52::GetTotalPrintCount2(uint32_t* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  uint8_t data[4];
  if (!ReadMemory("GetTotalPrintCount2", id, kTotalPrintCount2, data)) return false;
  *out = LittleLong(data);
  return true;
}

bool CUSBPrinter52::GetFWInfo(QX52FWInfo* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // Cleared first, so a failed query leaves every version field zeroed.
  std::memset(out, 0, sizeof(*out));
  static const auto query = MakeItemQuery<kItemGap52>({0x0C, 0x0D, 0x0E, 0x0F, 0x13, 0x0B});
  uint8_t reply[52];
  if (!Execute("GetFWInfo", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  char* const fields[kFWFieldCount] = {out->version_info1, out->version_info2, out->version_info3,
                                      out->version_info4, out->version_info5, out->version_info6};
  // Field i is copied from reply offset 4 + 8 * i, so the sixth field comes from bytes 44 to 49 of
  // the 52-byte reply.
  for (uint32_t i = 0; i < kFWFieldCount; ++i) std::memcpy(fields[i], reply + 4 + kFWFieldStride * i, kFWFieldLength);
  return true;
}

bool CUSBPrinter52::GetErrorHistory(uint8_t* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // Cleared so that a failed read leaves the whole 5120-byte buffer zero, because ReadMemory
  // copies only on success.
  std::memset(out, 0, kErrorHistorySize);
  return ReadMemory("GetErrorHistory", id, kErrorHistory, out);
}

bool CUSBPrinter52::FixImageorPrintOut(int16_t setFlag, const QXDIDinfo* id) {
  // The flag is checked before `id`, so a bad flag reports 201 even when `id` is null.
  if (setFlag != 0 && setFlag != 1) {
    WriteLog(kLogTrace, "FixImageorPrintOut Error : setFlag NG [setFlag:%d]\r\n", setFlag);
    return Fail(kErrorFlag52);
  }
  if (id == nullptr) return Fail(Error_FuncParamError);
  // 1 prints the held image out; 0 keeps it.
  static constexpr uint8_t kHold[] = {kEsc, 'B', 'Q', '1', 0x00, 0xFF};
  static constexpr uint8_t kPrintOut[] = {kEsc, 'B', 'Q', '2', 0x00, 0x00};
  // Both frames are six bytes long, so sizeof(kHold) works for either one.
  const ExecuteCommandDesc desc{sizeof(kHold), setFlag == 1 ? kHold : kPrintOut, 0, nullptr};
  return ExecuteCommand(id->usbNo, &desc, 0);
}

bool CUSBPrinter52::CheckInkSkip(void* out, const QXDIDinfo* id) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // All 8 bytes are cleared, but only the first two receive the reply word, copied in the
  // machine's byte order.
  std::memset(out, 0, kInkSkipRecordSize);
  static const auto query = MakeItemQuery<kItemGap52>({0x2B});
  uint8_t reply[6];
  if (!Execute("CheckInkSkip", id, query.bytes, sizeof(query.bytes), reply, sizeof(reply))) return false;
  const uint16_t value = MakeWord(reply[4], reply[5]);
  std::memcpy(out, &value, sizeof(value));
  return true;
}

bool CUSBPrinter52::InkSkip(const QXDIDinfo* id) {
  if (id == nullptr) return Fail(Error_FuncParamError);
  static constexpr uint8_t kInkSkip[] = {kEsc, 'E', 'J', '0', 0x00, 0x00};
  const ExecuteCommandDesc desc{sizeof(kInkSkip), kInkSkip, 0, nullptr};
  return ExecuteCommand(id->usbNo, &desc, 0);
}

bool CUSBPrinter52::JobCancel(const QXDIDinfo* id) {
  if (id == nullptr) return Fail(Error_FuncParamError);
  return CUSBPrinterBinary::JobCancel(id->usbNo);
}

bool CUSBPrinter52::Get_iSerial(int32_t* out, const QXDIDinfo* id) {
  return GetSwitch("Get_iSerial", id, kSerialReporting, kSwitchOff, out);
}

bool CUSBPrinter52::Set_iSerial(int32_t on, const QXDIDinfo* id) {
  return SetSwitch(id, kSerialReporting, kSwitchOn, kSwitchOff, on);
}

bool CUSBPrinter52::GetResume(int32_t* out, const QXDIDinfo* id) {
  return GetSwitch("GetResume", id, kResume, kSwitchOff, out);
}

bool CUSBPrinter52::SetResume(int32_t on, const QXDIDinfo* id) {
  return SetSwitch(id, kResume, kSwitchOn, kSwitchOff, on);
}

bool CUSBPrinter52::GetCutLimit(int32_t* out, const QXDIDinfo* id) {
  return GetSwitch("GetCutLimit", id, kCutLimit, kCutLimitOff, out);
}

bool CUSBPrinter52::SetCutLimit(int32_t on, const QXDIDinfo* id) {
  return SetSwitch(id, kCutLimit, kCutLimitOn, kCutLimitOff, on);
}

bool CUSBPrinter52::GetWaitTime(int32_t* out, const QXDIDinfo* id) {
  uint8_t value = 0;
  if (!ReadMemory("GetWaitTime", id, kWaitTime, &value)) return false;
  if (out != nullptr) *out = value;
  return true;
}

bool CUSBPrinter52::SetWaitTime(int32_t value, const QXDIDinfo* id) {
  // Only the low byte is written, so 300 is sent as 44.
  const uint8_t low = static_cast<uint8_t>(value);
  return WriteMemory(id, kWaitTime, &low);
}

bool CUSBPrinter52::GetSleep(int32_t* out, const QXDIDinfo* id) {
  uint8_t data[2];
  if (!ReadMemory("GetSleep", id, kSleep, data)) return false;
  // Low byte first, so the bytes 58 02 read as 600.
  if (out != nullptr) *out = data[0] | data[1] << 8;
  return true;
}

bool CUSBPrinter52::SetSleep(uint16_t value, const QXDIDinfo* id) {
  // Written low byte first, the same order GetSleep reads in.
  const uint8_t data[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  return WriteMemory(id, kSleep, data);
}

// Any code not listed maps to 0.
uint8_t CUSBPrinter52::ConvertPrintModeCode(int16_t code) {
  switch (code) {
    case 257: return 3;
    case 261: return 2;
    case 262: return 1;
    case 263: return 0x82;
    default: return 0;
  }
}

uint8_t CUSBPrinter52::ConvertColorTableCode(int16_t code) {
  // -1 maps to 1, 260 maps to 2 and anything else maps to 0.
  if (code == -1) return 1;
  if (code == 260) return 2;
  return 0;
}

uint8_t CUSBPrinter52::ConvertMarginCutFlag(int16_t value) { return value == 0 ? 1 : 0; }

void CUSBPrinter52::MakeSPCommand(uint8_t* block, const QXAPrinterParams* p, const QXAImageEffectParams* e) {
  // The block is zeroed, so every byte not set below, from 57 to the end, is sent as 0.
  std::memset(block, 0, kBlockSize);
  block[0] = kEsc;
  block[1] = 'S';
  block[2] = 'P';
  block[3] = '0';
  block[4] = 0x00;
  block[5] = 0x33;
  PutWord(block + 6, p->printPixel[0]);
  PutWord(block + 8, p->printPixel[1]);
  block[10] = static_cast<uint8_t>(p->printOut);
  block[11] = static_cast<uint8_t>(p->rewind);
  block[12] = static_cast<uint8_t>(p->inkSkip);
  block[13] = static_cast<uint8_t>(p->printCount);
  block[14] = ConvertMarginCutFlag(p->marginCut);
  block[15] = static_cast<uint8_t>(p->cutType);
  const int16_t cuts[] = {p->cutlist1, p->cutlist2, p->cutlist3, p->cutlist4,
                          p->cutlist5, p->cutlist6, p->cutlist7, p->cutlist8};
  const int16_t margins[] = {p->margincut1, p->margincut2, p->margincut3, p->margincut4,
                             p->margincut5, p->margincut6, p->margincut7, p->margincut8};
  // Each of the eight cuts fills a four-byte slot starting at byte 16: the word at 16 + 4k, the
  // margin flag at 18 + 4k and a zero at 19 + 4k. The last slot ends at byte 47, just before the
  // effect settings at 48.
  for (size_t k = 0; k < 8; ++k) {
    PutWord(block + 16 + 4 * k, cuts[k]);
    block[18 + 4 * k] = ConvertMarginCutFlag(margins[k]);
  }
  block[48] = ConvertOvercoatCode(e->overcoatMode);
  block[49] = ConvertPrintModeCode(e->printMode);
  block[50] = ConvertColorTableCode(e->ColorTabel);
  block[51] = ConvertParamByte(e->sharpnessH);
  block[52] = ConvertParamByte(e->sharpnessV);
  block[53] = static_cast<uint8_t>(e->lut);
  block[54] = static_cast<uint8_t>(e->autoContrast);
  block[55] = static_cast<uint8_t>(p->mirror);
  block[56] = static_cast<uint8_t>(p->border);
}

void CUSBPrinter52::MakeZTCommand(uint8_t* block, const QXDBandImageParams* band, const QXAPrinterParams* p) {
  // Zeroed first. Only the head, the band's left, top, width and height words, and the fixSW byte
  // at 14 are set.
  std::memset(block, 0, kBlockSize);
  block[0] = kEsc;
  block[1] = 'Z';
  block[2] = 'T';
  block[3] = 0x01;
  block[4] = 0x00;
  block[5] = 0x09;
  const QXRect& r = band->bounds;
  PutWord(block + 6, r.left);
  PutWord(block + 8, r.top);
  PutWord(block + 10, RectWidth(r));
  PutWord(block + 12, RectHeight(r));
  block[14] = static_cast<uint8_t>(p->fixSW);
}

bool CUSBPrinter52::JobStatusToErrorCode(const PrinterJobStatus& status, int32_t* code) {
  int32_t result = 0;
  bool ended = true;
  // States 16, 32 and 80 leave the job running with code 0. State 0 ends it with 1330, states 128
  // and 144 end it with the job's own error, and any other state ends it with 1331.
  switch (status.state) {
    case 0: result = kJobGone52; break;
    case 16:
    case 32:
    case 80: ended = false; break;
    case 128:
    case 144: result = status.jobError; break;
    default: result = kJobUnknownState52; break;
  }
  // `code` may be null, and whether the job has ended is still returned.
  if (code != nullptr) *code = result;
  return ended;
}

QX_PRINTCTL_END
