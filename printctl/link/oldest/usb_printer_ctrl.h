// The command set of the oldest printer series (printer ids 1 to 6): every command one 64-byte block,
// data in 4096-byte writes padded to a 64-byte block, answered by 8-byte status replies or fixed-size
// information replies. One object serves one exported call or one print job; it also carries what a
// print needs across its steps: the page size and turn, the three plane buffers and the sheet counter.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

class CUSBPrinterCtrl : public CUSBPrinterCtrlBaseMtx {
 public:
  // Called while a print is followed: (0, 0, printer index, userData, sheets counted).
  using ProgressCallback = void(QX_CALL*)(int32_t, int32_t, int32_t, int32_t, int32_t);

  static constexpr uint8_t kEsc = 0x1B;
  static constexpr uint8_t kReplyLead = 0xE4;
  static constexpr uint32_t kReplyDelay = 50;  // ms between a command and its reply
  static constexpr uint32_t kBlockSize = 64;
  static constexpr uint32_t kSharpnessBlockSize = 128;
  static constexpr uint32_t kStatusSize = 8;
  static constexpr uint32_t kDataPiece = 4096;
  static constexpr uint32_t kMediaBlockSize = 48;
  static constexpr uint32_t kTableSize = 256;
  // A page longer than this many lines is printed in parts.
  static constexpr int32_t kLongPageLines = 3134;
  // The largest plane side the headers' 16-bit fields carry.
  static constexpr int32_t kMaxPlaneSide = 65535;

  static constexpr int32_t kStatusIdle = 0;
  static constexpr int32_t kStatusPrinting = 102;
  static constexpr int32_t kStatusStopped = 103;
  static constexpr int32_t kErrorBadParameter = 1000;

  // How long the waits follow a printer that keeps reporting printing before they give up with 102:
  // the longest page of the series prints in well under this.
  static constexpr uint32_t kPrintingWaitLimit = 600000;

  explicit CUSBPrinterCtrl(int16_t printerIndex);
  ~CUSBPrinterCtrl() override;

  // Print-out, memory and mode.
  bool PrintOut();
  bool MemoryClear();
  bool SendPrintModeY(int16_t value);

  // Status. ConvertStatus decodes an 8-byte reply into its status code.
  static int32_t ConvertStatus(const uint8_t* reply);
  // The ready judgement of an unsolicited reply whose code is `code`.
  static bool IsReadyStatus(int16_t printerID, const uint8_t* reply, int32_t code);
  static int32_t StageFromStatusChar(uint8_t c);
  int32_t ReadStatus(int16_t printerID);
  bool ReceiveStatus(int16_t printerID);
  int32_t ReadStableStatus(int16_t printerID);
  bool WaitStatusReady();
  bool WaitForPrintEnd();

  // Information.
  bool WarningPaperRest(QXXPaperRest* rest);
  bool GetTotalPrintCount(int32_t* count, int16_t printerID);
  bool SetPrinterNumber(const QXXPrinterNumber* number, int16_t printerID);
  bool GetPrinterNumber(QXXPrinterNumber* number, int16_t printerID);
  bool GetMediaIcInfo(QXXMediaIcInfo* info, int16_t printerID);
  bool GetFWInfo(QXXFWInfo* info, int16_t printerID);
  // Six BCD digits, high nibble first.
  static int32_t DecodeBcdCount(const uint8_t* digits);

  // Parameters.
  static bool CheckPrintParams(const QXXPrinterParams* params);
  bool SetPrintParameter(const QXXPrinterParams* params, int16_t printerID);
  bool SendPageSetup(const QXXPrinterParams* params);
  bool SetPrinerSharpnessOff();
  bool SetLinearContrastTable();
  // The three parameter pages as they go out, 64 bytes each.
  static void BuildParameterPages(const QXXPrinterParams* params, int16_t printerID, uint8_t pages[3][kBlockSize]);

  // Images.
  bool SendImage(const QXDBandImageParams* band);
  bool SendImagePlane(const uint8_t* plane, int32_t left, int32_t top, int32_t right, int32_t bottom, char planeChar);
  void SplitPlanes(const QXDBandImageParams* band);
  bool SendImagePrint1460(const QXDBandImageParams* band);
  bool SendImagePrint1460Ex(const QXDBandImageParams* band);
  bool SendImagePrint(const QXDBandImageParams* band);
  // A 16-bit field of a block, big-endian.
  static void PutBE16(uint8_t* at, int32_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
  }
  // The page length that decides a long page: the width when turned.
  int32_t PageLength() const { return sidePrint != 0 ? printPixelX : printPixelY; }

  int16_t printPixelX = 0;
  int16_t printPixelY = 0;
  int32_t sidePrint = 0;
  uint8_t* planeY = nullptr;
  uint8_t* planeM = nullptr;
  uint8_t* planeC = nullptr;
  int32_t printedOut = 0;
  int32_t maxCount = 0;
  int32_t count = 0;
  int32_t userData = 0;
  ProgressCallback progressCallback = nullptr;

 protected:
  bool NeedsOutPipe();
  bool NeedsBothPipes();
  bool NeedsInPipe();
  // False with 1000 for a null record, 1018 for a printer without the capability column.
  bool NeedsRecordAndColumn(const void* record, int16_t printerID, int16_t column);
  // One command block of `size` bytes (64 or 128) from `head`, zero filled.
  bool WriteBlock(const uint8_t* head, uint32_t headLength, uint32_t size = kBlockSize);
  bool WriteFullBlock(const uint8_t* block, uint32_t size);
  // Raw data in 4096-byte pieces, the tail in its largest multiple of 64 and one padded block.
  bool WriteData(const uint8_t* data, uint32_t length);
  // A read request and its reply after the reply delay.
  bool Exchange(const uint8_t* head, uint32_t headLength, uint8_t* reply, uint32_t replyLength);
  bool ReadReply(uint8_t* reply, uint32_t length);
  bool WriteParameterPage(const uint8_t* page);
  // The three planes of `band`, allocated (1000 for a size the headers cannot carry, 202 when out of
  // memory) and split.
  bool AllocatePlanes(const QXDBandImageParams* band);
  void FreePlanes();
  void IncrementCount();
  // Sends a plane of the band from its buffer.
  bool SendPlaneOf(const QXDBandImageParams* band, const uint8_t* plane, char planeChar);
  // The print-out of a page part, behind the settled-status check of the thread forms.
  bool CheckedPrintOut(bool checked);
  // Rows of the band in the order they go out: `row(pointer)` for each, 3 x width bytes.
  template <class Row>
  static void ForEachRow(const QXDBandImageParams* band, Row row);
  enum class EndWait { None, StatusReady, PrintEnd };
  bool PrintPlanes(const QXDBandImageParams* band, bool checked, bool freeEach, EndWait endWait);
  // Collects data into 4096-byte writes and sends the tail by the padding rule.
  class DataStream {
   public:
    explicit DataStream(CUSBPrinterCtrl& ctrl) : ctrl_(ctrl) {}
    bool Add(const uint8_t* data, uint32_t length);
    bool Finish();

   private:
    CUSBPrinterCtrl& ctrl_;
    uint8_t buffer_[kDataPiece];
    uint32_t used_ = 0;
  };
};

QX_PRINTCTL_END
