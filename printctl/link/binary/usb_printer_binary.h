// What the binary command sets of models 2600 and 52 share: one exchange over a link of its own, the
// direct query on the caller's link, the print transfer, the job cancel, and the code conversions of
// the settings and image-header blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "profile/build_profile.h"
#include "link/usb_printer.h"

struct QXDBandImageParams;
struct QXDIDinfo;
struct QX4MediaInfo;
struct QX4PaperRemain;
struct QXAPrinterParams;
struct QXAImageEffectParams;

QX_PRINTCTL_BEGIN

struct PrinterJobStatus {
  int32_t state;
  int32_t subState;
  int32_t jobError;
};

struct PrinterErrorInfo {
  uint8_t bytes[11];  // bytes 0..1: the printer's error code, big-endian
};

struct MemoryStatus {
  uint8_t state;
  uint8_t detail;
};

// One command and its reply: a reply length of 0 means the command has none.
struct ExecuteCommandDesc {
  int32_t commandLength;
  const uint8_t* command;
  int32_t replyLength;
  uint8_t* reply;
};

// An item query: ESC "G" "D" "0", `Gap` zero bytes, the count and the item codes. The reply repeats
// only the first four bytes.
template <size_t Gap, size_t N>
struct ItemQueryFrame {
  uint8_t bytes[5 + Gap + N] = {};
  explicit ItemQueryFrame(const uint8_t (&items)[N]) {
    bytes[0] = 0x1B;
    bytes[1] = 'G';
    bytes[2] = 'D';
    bytes[3] = '0';
    bytes[4 + Gap] = static_cast<uint8_t>(N);
    std::memcpy(bytes + 5 + Gap, items, N);
  }
};

template <size_t Gap, size_t N>
ItemQueryFrame<Gap, N> MakeItemQuery(const uint8_t (&items)[N]) {
  return ItemQueryFrame<Gap, N>(items);
}

class CUSBPrinterBinary : public CUSBPrinter {
 public:
  static constexpr int32_t kOutPipe = 1;
  static constexpr int32_t kInPipe = 2;
  static constexpr uint32_t kReplyDelay = 50;             // ms between a command and its reply
  static constexpr uint32_t kTransferChunk = 196608;      // bytes of image data a write
  static constexpr uint32_t kBlockSize = 512;             // the settings and image-header blocks
  static constexpr uint32_t kBlockTraceBytes = 25;
  static constexpr uint32_t kBlockDelay = 50;             // ms between the print's parts
  static constexpr uint32_t kPrintEndDelay = 500;         // ms after the image data

  CUSBPrinterBinary() = default;
  ~CUSBPrinterBinary() override = default;

  // Opens a link of its own for `printerIndex` (with `openTimeOut` ms of retries, or one attempt for 0),
  // writes the command and reads the reply; the link is closed on every path.
  bool ExecuteCommand(int16_t printerIndex, const ExecuteCommandDesc* desc, uint32_t openTimeOut);
  // The band's 24-bit rows, lowest in memory first, without the stride's padding; out pipe 1.
  bool SendImageData(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band);
  bool JobCancel(int16_t printerIndex);

  // The settings block: 512 bytes into `block`.
  static void MakeSPCommand(uint8_t* block, const QXAPrinterParams* params, const QXAImageEffectParams* effect);
  // The image header: 512 bytes into `block`, for the band's rectangle.
  static void MakeZTCommand(uint8_t* block, const QXDBandImageParams* band, const QXAPrinterParams* params);

  static uint8_t ConvertOvercoatCode(int16_t code);
  static uint8_t ConvertParamByte(int16_t value);
  static uint8_t ConvertColorTableCode(int16_t code);
  static uint8_t ConvertPrintModeCode(int16_t code);

  bool HasTransferBuffer() const { return transferBuffer != nullptr; }

 protected:
  using MakeSettingsBlock = void (*)(uint8_t*, const QXAPrinterParams*, const QXAImageEffectParams*);
  using MakeHeaderBlock = void (*)(uint8_t*, const QXDBandImageParams*, const QXAPrinterParams*);

  // A 16-bit field of the blocks, high byte first.
  static void PutWord(uint8_t* at, int64_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
  }
  bool Fail(int32_t error) {
    m_lastError = error;
    return false;
  }
  // Writes the operation's name and `what` at TRACE and fails with `error`.
  bool Refuse(const char* name, const char* what, int32_t error);
  // Every direct query: both pipes open, the frame written, the reply of `replyLength` bytes read and
  // its head matched to the frame's. `quiet` leaves out the error lines.
  bool Query(const char* name, CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength,
             uint8_t* reply, uint32_t replyLength, bool quiet = false, size_t readTraceSize = 260);
  // One exchange over a link of its own to the record's usbNo, whose reply head is matched to the
  // frame's; `cmpError` names the mismatch.
  bool Execute(const char* name, const QXDIDinfo* id, const uint8_t* frame, uint32_t frameLength, uint8_t* reply,
               uint32_t replyLength, const char* cmpError = " Error : Command read cmp error.",
               uint32_t openTimeOut = 0);
  // The direct queries whose replies both models lay out alike, each sending its model's `frame`.
  // The job status keeps the printer's error number as it came.
  bool GetMediaType(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength, QX4MediaInfo* out);
  bool GetMediaInfo(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength, QX4PaperRemain* out);
  bool GetJobStatus(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength, PrinterJobStatus* out);
  bool GetPrinterErrorInfo(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength,
                           PrinterErrorInfo* out);
  bool GetJobNoFromPrinter(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength, int32_t* out);
  bool GetMemoryStatus(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength, MemoryStatus* out);
  // The print on the caller's link: the model's settings block, its image header and the band's
  // pixels, each block traced with its first `traceBytes` bytes.
  bool SendPrintBlocks(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band, const QXAPrinterParams* params,
                       const QXAImageEffectParams* effect, MakeSettingsBlock makeSettings,
                       MakeHeaderBlock makeHeader, uint32_t traceBytes);

  // Exists only while image data is being sent.
  std::unique_ptr<uint8_t[]> transferBuffer;
};

// The status byte of a warning that lets work go on.
bool IsWarningStatusByte(uint8_t value);

// Whether a wait that began at tick `start` is over at tick `now`: `limit` ms or more have passed, or
// the count went back (a wrapped count is a time-out, not a wait of 49 days).
bool WaitExpired(uint32_t start, uint32_t now, uint32_t limit);

// Hexadecimal trace text of `length` bytes into `text` of `size` bytes.
void TraceBytes(const char* format, const void* data, uint32_t length, size_t size);

QX_PRINTCTL_END
