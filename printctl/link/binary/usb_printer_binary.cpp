/*
 * Exchanges fixed command frames with a USB printer over bulk pipes. Query works on a link the
 * caller has already opened: it writes, waits, reads, and checks the reply header. Execute goes
 * through ExecuteCommand instead, which opens its own link for each call. The getters pick values
 * out of fixed reply bytes. SendPrintBlocks sends a settings block, a header block and then the
 * image in chunks, pausing between steps. Failures are logged at trace level and recorded through
 * Fail.
 */
#include "link/binary/usb_printer_binary.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "imaging/band_layout.h"
#include "link/api_error.h"
#include "link/image_output_file.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/record_formatters.h"
#include "platform/clock.h"
#include "platform/files.h"

QX_PRINTCTL_BEGIN

namespace {

// Capacity of the text buffer given to FormatHexBytes for ExecuteCommand traces; other traces use
// kTraceSize.
constexpr size_t kExecuteTraceSize = 1202;
constexpr size_t kTraceSize = 260;

// A reply opens with 0xE4 and the command's bytes 1 to 3.
bool ReplyHeadMatches(const uint8_t* reply, const uint8_t* frame) {
  // Reads four bytes of each buffer, so both the reply and the frame must hold at least four.
  return reply[0] == kReplyMark && std::memcmp(reply + 1, frame + 1, 3) == 0;
}

}  // namespace

void TraceBytes(const char* format, const void* data, uint32_t length, size_t size) {
  std::vector<char> text(size, '\0');
  FormatHexBytes(data, length, text.data(), text.size());
  WriteLog(kLogInfo, format, text.data());
}

// A clock reading earlier than the start counts as expired. With start 100 and limit 250, now 350
// is expired, and so is now 50.
bool WaitExpired(uint32_t start, uint32_t now, uint32_t limit) { return now < start || now - start >= limit; }

bool IsWarningStatusByte(uint8_t value) { return value == 0x40 || value == 0x80; }

// Logs the name and text together, then records the error through Fail and returns Fail's result.
bool CUSBPrinterBinary::Refuse(const char* name, const char* what, int32_t error) {
  WriteLog(kLogTrace, "%s\r\n", (std::string(name) + what).c_str());
  return Fail(error);
}

bool CUSBPrinterBinary::Query(const char* name, CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame,
                              uint32_t frameLength, uint8_t* reply, uint32_t replyLength, bool quiet,
                              size_t readTraceSize) {
  // A failed transfer keeps the link's own reason as the last error.
  auto note = [&](const char* what) {
    if (!quiet) WriteLog(kLogTrace, "%s\r\n", (std::string(name) + what).c_str());
    return false;
  };
  // Query never opens pipes; both must already be open on the caller's link.
  if (link == nullptr || !link->IsBulkHandleOpen(kOutPipe) || !link->IsBulkHandleOpen(kInPipe)) {
    note(" Error : IsBulkHandleOpen NG");
    return Fail(Error_Something);
  }
  if (!SendToPipe(link, kOutPipe, frame, frameLength, nullptr)) return note(" Error : Command write error.");
  TraceBytes((std::string(name) + " Write cmd : %s\r\n").c_str(), frame, frameLength, kTraceSize);
  // The reply is cleared before the read, and kReplyDelay is the same pause ExecuteCommand waits
  // between write and read.
  std::memset(reply, 0, replyLength);
  plat::Sleep(kReplyDelay);
  if (!ReceiveFromPipe(link, kInPipe, reply, replyLength, nullptr)) return note(" Error : Command read error.");
  TraceBytes((std::string(name) + " Read cmd : %s\r\n").c_str(), reply, replyLength, readTraceSize);
  // The reply is traced first, so a mismatched header still appears in the log.
  if (!ReplyHeadMatches(reply, frame)) {
    note(" Error : Command read error(mismatched command part).");
    return Fail(Error_Something);
  }
  return true;
}

bool CUSBPrinterBinary::Execute(const char* name, const QXDIDinfo* id, const uint8_t* frame, uint32_t frameLength,
                                uint8_t* reply, uint32_t replyLength, const char* cmpError, uint32_t openTimeOut) {
  if (id == nullptr) return Fail(Error_FuncParamError);
  const ExecuteCommandDesc desc{static_cast<int32_t>(frameLength), frame, static_cast<int32_t>(replyLength), reply};
  // ExecuteCommand opens its own link from id->usbNo and has already recorded any error.
  if (!ExecuteCommand(id->usbNo, &desc, openTimeOut)) return false;
  // A header mismatch is logged with the caller's cmpError text.
  if (!ReplyHeadMatches(reply, frame)) return Refuse(name, cmpError, Error_Something);
  return true;
}

bool CUSBPrinterBinary::GetMediaType(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength,
                                     QX4MediaInfo* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  uint8_t reply[14];
  if (!Query("GetMediaType", link, frame, frameLength, reply, sizeof(reply))) return false;
  // Type and code come from bytes 5 and 6 of the 14-byte reply.
  out->mediaType = reply[5];
  out->mediaCode = reply[6];
  return true;
}

bool CUSBPrinterBinary::GetMediaInfo(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength,
                                     QX4PaperRemain* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  uint8_t reply[14];
  // Reads are traced into a larger buffer here: 512 instead of kTraceSize.
  if (!Query("GetMediaInfo", link, frame, frameLength, reply, sizeof(reply), false, 512)) return false;
  // The count is big-endian in bytes 10 and 11: 0x01, 0x2C gives 300. restState is always written
  // as 0.
  out->restSheet = MakeWord(reply[10], reply[11]);
  out->restState = 0;
  return true;
}

bool CUSBPrinterBinary::GetJobStatus(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength,
                                     PrinterJobStatus* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  uint8_t reply[8];
  if (!Query("GetJobStatus", link, frame, frameLength, reply, sizeof(reply))) return false;
  out->state = reply[4];
  out->subState = reply[5];
  // The job error is the big-endian word in bytes 6 and 7.
  out->jobError = MakeWord(reply[6], reply[7]);
  return true;
}

bool CUSBPrinterBinary::GetPrinterErrorInfo(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength,
                                            PrinterErrorInfo* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  // The output is cleared first, so a failed query leaves it all zero.
  std::memset(out, 0, sizeof(*out));
  uint8_t reply[17];
  if (!Query("GetPrinterErrorInfo", link, frame, frameLength, reply, sizeof(reply))) return false;
  // The error bytes start at reply offset 4, after the echoed header.
  std::memcpy(out->bytes, reply + 4, sizeof(out->bytes));
  return true;
}

bool CUSBPrinterBinary::GetJobNoFromPrinter(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength,
                                            int32_t* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  uint8_t reply[6];
  // Quiet mode: transfer failures are not logged.
  if (!Query("GetJobNoFromPrinter", link, frame, frameLength, reply, sizeof(reply), true)) return false;
  *out = MakeWord(reply[4], reply[5]);
  return true;
}

bool CUSBPrinterBinary::GetMemoryStatus(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength,
                                        MemoryStatus* out) {
  if (out == nullptr) return Fail(Error_FuncParamError);
  uint8_t reply[6];
  if (!Query("GetMemoryStatus", link, frame, frameLength, reply, sizeof(reply))) return false;
  out->state = reply[4];
  out->detail = reply[5];
  return true;
}

bool CUSBPrinterBinary::SendPrintBlocks(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band,
                                        const QXAPrinterParams* params, const QXAImageEffectParams* effect,
                                        MakeSettingsBlock makeSettings, MakeHeaderBlock makeHeader,
                                        uint32_t traceBytes) {
  // Only the out pipe is needed, since nothing is read back here.
  if (link == nullptr || !link->IsBulkHandleOpen(kOutPipe)) return Fail(Error_Something);
  if (band == nullptr || params == nullptr || effect == nullptr) return Fail(Error_FuncParamError);
  uint8_t block[kBlockSize];
  // One buffer serves both blocks in turn. MakeSPCommand and MakeZTCommand zero it themselves
  // before filling it.
  makeSettings(block, params, effect);
  if (!SendToPipe(link, kOutPipe, block, sizeof(block), nullptr)) {
    // m_lastError is passed on, keeping whatever the failed send left there.
    return Refuse("SendImagePrint", " Error : SPcmd WRITE_PORT NG", m_lastError);
  }
  // traceBytes limits how much of the block goes into the trace.
  TraceBytes("SendImagePrint SP cmd : %s\r\n", block, traceBytes, kTraceSize);
  plat::Sleep(kBlockDelay);
  makeHeader(block, band, params);
  if (!SendToPipe(link, kOutPipe, block, sizeof(block), nullptr)) {
    return Refuse("SendImagePrint", " Error : ZTcmd WRITE_PORT NG", m_lastError);
  }
  TraceBytes("SendImagePrint ZT cmd : %s\r\n", block, traceBytes, kTraceSize);
  plat::Sleep(kBlockDelay);
  // The image data follows only after both blocks have been sent.
  if (!SendImageData(link, band)) return Refuse("SendImagePrint", " Error : SendImageData NG", m_lastError);
  plat::Sleep(kPrintEndDelay);
  return true;
}

bool CUSBPrinterBinary::ExecuteCommand(int16_t printerIndex, const ExecuteCommandDesc* desc, uint32_t openTimeOut) {
  // A reply length of 0 is allowed with a null reply, and the command must have at least one byte.
  if (desc == nullptr || desc->command == nullptr || desc->commandLength <= 0 || desc->replyLength < 0 ||
      (desc->replyLength > 0 && desc->reply == nullptr)) {
    return Fail(Error_FuncParamError);
  }
  // A new link object is made for each call, with its scope limited to this function.
  CUSBPrinterCtrlBaseMtx link(printerIndex);
  link.SetPipes(kOutPipe, kInPipe);
  const char* name = g_interfaceName.load();
  // A zero timeout uses the OpenBulk overload without a timeout.
  const bool opened = openTimeOut != 0 ? link.OpenBulk(name, openTimeOut) : link.OpenBulk(name);
  if (!opened) {
    WriteLog(kLogTrace, "%s\r\n", "ExecuteCommand Error : port open error.");
    return Fail(link.GetLastError());
  }
  if (!SendToPipe(&link, kOutPipe, desc->command, static_cast<uint32_t>(desc->commandLength), nullptr)) {
    WriteLog(kLogTrace, "%s\r\n", "ExecuteCommand Error : Command write error.");
    return false;
  }
  TraceBytes("ExecuteCommand Write cmd : %s\r\n", desc->command, static_cast<uint32_t>(desc->commandLength),
             kExecuteTraceSize);
  // Commands that expect no reply, such as JobCancel, stop after the write.
  if (desc->replyLength == 0) return true;
  std::memset(desc->reply, 0, static_cast<size_t>(desc->replyLength));
  plat::Sleep(kReplyDelay);
  if (!ReceiveFromPipe(&link, kInPipe, desc->reply, static_cast<uint32_t>(desc->replyLength), nullptr)) {
    WriteLog(kLogTrace, "%s\r\n", "ExecuteCommand Error : Command read error.");
    return false;
  }
  TraceBytes("ExecuteCommand Read cmd : %s\r\n", desc->reply, static_cast<uint32_t>(desc->replyLength),
             kExecuteTraceSize);
  return true;
}

bool CUSBPrinterBinary::SendImageData(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band) {
  BandLayout layout;
  const BandStatus status = GetBandLayout(band, 3, &layout);
  // Only Invalid fails. Any other status except Ok sends no data and still returns true.
  if (status == BandStatus::Invalid) return Fail(Error_FuncParamError);
  // The buffer is allocated for this call only and released before returning.
  transferBuffer.reset(new (std::nothrow) uint8_t[kTransferChunk]);
  if (!transferBuffer) return Fail(Error_MemAllocError);
  const ImageOutput copy;
  bool ok = true;
  if (status == BandStatus::Ok) {
    // Rows go out as the printer reads them, back to back; a chunk may end inside a row.
    const size_t rowBytes = static_cast<size_t>(layout.width) * 3;
    uint32_t filled = 0;
    auto flush = [&] {
      ok = SendToPipe(link, kOutPipe, transferBuffer.get(), filled, nullptr);
      // Only chunks that were sent successfully are appended to copy.
      if (ok) copy.Append(transferBuffer.get(), filled);
      // The buffer is cleared after each send. A failed send sets ok to false, which ends both
      // loops.
      std::memset(transferBuffer.get(), 0, filled);
      filled = 0;
      return ok;
    };
    for (int32_t i = 0; i < layout.height && ok; ++i) {
      const uint8_t* row = layout.MemoryRow(i);
      size_t left = rowBytes;
      while (left > 0 && ok) {
        const uint32_t k = static_cast<uint32_t>(std::min<size_t>(left, kTransferChunk - filled));
        std::memcpy(transferBuffer.get() + filled, row, k);
        row += k;
        left -= k;
        filled += k;
        if (filled == kTransferChunk) flush();
      }
    }
    // The last partial chunk is sent with its actual length.
    if (ok && filled > 0) flush();
  }
  transferBuffer.reset();
  return ok;
}

bool CUSBPrinterBinary::JobCancel(int16_t printerIndex) {
  static constexpr uint8_t kCancel[] = {0x1B, 0x44, 0x43, 0x41, 0x4E, 0x43, 0x45, 0x4C, 0x00, 0x00, 0x00, 0x00};
  // Reply length 0: the frame is written and nothing is read.
  const ExecuteCommandDesc desc{sizeof(kCancel), kCancel, 0, nullptr};
  return ExecuteCommand(printerIndex, &desc, 0);
}

// Codes 512 and -1 both map to 0xFF; any code not listed gives 0.
uint8_t CUSBPrinterBinary::ConvertOvercoatCode(int16_t code) {
  switch (code) {
    case 259: return 2;
    case 260: return 1;
    case 261: return 3;
    case 512:
    case -1: return 0xFF;
    default: return 0;
  }
}

uint8_t CUSBPrinterBinary::ConvertParamByte(int16_t value) {
  // -1 gives 0; any other value keeps only its low byte, so 300 gives 44.
  return value == -1 ? 0 : static_cast<uint8_t>(value & 0xFF);
}

// -1 gives 1 and every other code gives 0.
uint8_t CUSBPrinterBinary::ConvertColorTableCode(int16_t code) { return code == -1 ? 1 : 0; }

uint8_t CUSBPrinterBinary::ConvertPrintModeCode(int16_t code) {
  if (code == 257) return 1;
  if (code == 260) return 2;
  return 0;
}

void CUSBPrinterBinary::MakeSPCommand(uint8_t* block, const QXAPrinterParams* p, const QXAImageEffectParams* e) {
  // The block is zeroed first, so bytes past offset 21 go out as zero. Words go in at offsets 4,
  // 6, 9 and 11 through PutWord.
  std::memset(block, 0, kBlockSize);
  block[0] = 0x1B;
  block[1] = 'S';
  block[2] = 'P';
  block[3] = '0';
  PutWord(block + 4, p->printPixel[0]);
  PutWord(block + 6, p->printPixel[1]);
  block[8] = static_cast<uint8_t>(p->cutType);
  PutWord(block + 9, p->cutlist1);
  PutWord(block + 11, p->cutlist2);
  block[13] = static_cast<uint8_t>(p->printSize);
  block[14] = ConvertOvercoatCode(e->overcoatMode);
  block[15] = ConvertOvercoatCode(e->backOverCoat);
  block[16] = static_cast<uint8_t>(p->printCount);
  block[17] = static_cast<uint8_t>(p->flipside);
  block[18] = ConvertColorTableCode(e->ColorTabel);
  block[19] = ConvertParamByte(e->sharpnessH);
  block[20] = ConvertParamByte(e->sharpnessV);
  block[21] = ConvertPrintModeCode(e->printMode);
}

void CUSBPrinterBinary::MakeZTCommand(uint8_t* block, const QXDBandImageParams* band, const QXAPrinterParams* p) {
  // The header carries the band's left, top, width and height as words, followed by fixSW at
  // offset 12.
  std::memset(block, 0, kBlockSize);
  block[0] = 0x1B;
  block[1] = 'Z';
  block[2] = 'T';
  block[3] = 0x01;
  const QXRect& r = band->bounds;
  PutWord(block + 4, r.left);
  PutWord(block + 6, r.top);
  PutWord(block + 8, RectWidth(r));
  PutWord(block + 10, RectHeight(r));
  block[12] = static_cast<uint8_t>(p->fixSW);
}

QX_PRINTCTL_END
