// The command set of the 4k series: short ESC commands written as long as they are, answered by
// 48-byte information blocks, by indexed data, or by replies that echo the command with 0xE4 in
// place of ESC. One object serves one exported call or one print job of the older series' print
// threads; operations that follow series rules read the base's printerID, which the caller sets.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

// The media bytes of the '$' block.
struct QX4MediaBytes {
  uint16_t mediaType;  // 0xFFFF when not read
  uint8_t mediaBackInfo;
};

// Last errors of the command set besides those of the transport.
inline constexpr int32_t kErrorNullPointer4k = 1000;

class CUSBPrinterCtrl4k : public CUSBPrinterCtrlBaseMtx {
 public:
  // Called while a print is followed: (0, 0, printer index, userData, sheets printed).
  using ProgressCallback = void(QX_CALL*)(int32_t, int32_t, int32_t, int32_t, int32_t);

  // Every command opens with ESC; a reply echoes it with kReplyLead in place of ESC.
  static constexpr uint8_t kEsc = 0x1B;
  static constexpr uint8_t kReplyLead = 0xE4;
  // Pauses, in ms: between a command and its reply, after a failed write, between status reads.
  static constexpr uint32_t kReplyDelay = 50;
  static constexpr uint32_t kFailedWritePause = 10;
  static constexpr uint32_t kStatusWait = 50;

  static constexpr uint32_t kInfoBlockSize = 48;
  static constexpr int32_t kErrorHistoryEntries = 20;
  static constexpr uint32_t kErrorHistoryReplySize = 324;
  static constexpr uint32_t kSerialNumberSize = 6;
  // Information block codes.
  static constexpr uint8_t kStatusBlock = '0';
  static constexpr uint8_t kPaperBlock = '!';
  static constexpr uint8_t kCounterBlock = '#';
  static constexpr uint8_t kMediaBlock = '$';
  // Printer value unlocked by access mode 3.
  static constexpr uint8_t kKindCodeIndex = 0x7F;
  // Printer value whose code names the exact model of series 12 and 13 (and proves series 7's).
  static constexpr uint8_t kPrinterCodeIndex = 0;
  // Status codes that let a print go on.
  static constexpr int32_t kStatusPrinting = 102;
  static constexpr int32_t kStatusWarning = 1011;

  explicit CUSBPrinterCtrl4k(int16_t printerIndex);
  ~CUSBPrinterCtrl4k() override;

  // Framing.
  bool ReadInfo(uint8_t* block, uint8_t code, uint32_t wait);
  bool ReadData(uint8_t* buffer, uint8_t index, uint16_t length);
  static uint32_t GetInfoWaitTime(int16_t printerID);

  // Status: the code of ConvertStatus, also the last error; 1 when the pipes are not open.
  int32_t ReadStatus(int32_t* state);
  int32_t ConvertStatus(const uint8_t* block, int32_t* state) const;
  static int32_t ConvertStatusA(const uint8_t* block, int32_t* state);
  static int32_t ConvertStatusB(const uint8_t* block, int32_t* state);
  static bool IsPrintingStage(char stage);
  // Byte 16 of the status block: the memory and print flags.
  bool GetMemoryStatusData(uint16_t* flags);

  // Access modes 0 (normal) to 3; the guarded reads switch back to mode 0 whatever happens.
  bool SetAccessMode(int32_t mode);
  bool GetPrinterValue(uint8_t index, int16_t* value);
  bool GetPrinterKindCode(int16_t* code);
  bool SetTestMode(const int32_t* flag);

  // Counters and information.
  bool GetTotalPrintCount2(int32_t* count);
  bool GetFWInfo(QX4FWInfo* info);
  bool GetMediaInfo(QX4MediaBytes* media);
  bool GetMediaType(int16_t* mediaType);
  bool WarningPaperRest(QX4PaperRest* rest);
  bool CheckPaperRemain(QX4PaperRemain* remain);
  // Six characters, not terminated.
  bool Get_iSerialNumber(char* serial);
  bool ReadErrorHistory(QX4ErrorHistoryEntry* entries);
  bool GetErrorHistory(QX4ErrorHistoryEntry* entries);

  // Parameter pages, checked and built from the callers' records; any refusal (201) comes before
  // anything is sent.
  bool CheckPrintParams(const QX4PrinterParams* params);
  bool SendPrinterParams4k(const QX4PrinterParams* params, int16_t printerID);
  bool SendPrinterParamsA(const QXAPrinterParams* setP, const QXAImageEffectParams* piep);
  bool SendPrinterParams47(const QXAPrinterParams* setP, const QXAImageEffectParams* piep, const int16_t* printerID);
  bool SendPrinterParams2(const QX4PrinterParams2* params);

  // Image planes, bottom row first, each behind its 12-byte header.
  static constexpr uint32_t kImageHeaderSize = 12;
  static constexpr uint32_t kMaxImagePiece = 0x40000;
  // The header of a band's planes: false when the band's position or size does not fit the
  // header's 16-bit fields (a size must be 1 to 65535).
  static bool MakeImageHeader(const QXRect& bounds, uint8_t depth, uint8_t* header);
  // Rows of `rowBytes` each that make one piece of at most kMaxImagePiece bytes (at least one row).
  static uint32_t RowsPerPiece(uint32_t rowBytes, uint32_t height);
  bool SendImagePixelBMP4k(const QXDBandImageParams* band);
  bool SendImagePixelBMP4k12bit(const QXDBandImageParams* band, int32_t split);
  bool SendMatteImage(const QXDBandImageParams* band);

  // Print-out and memory.
  bool PrintOut_4k(int16_t printerID);
  // The matte print-out of the printer, in the build's own form of the command.
  bool SendMattePrintOut(int16_t printerID);
  bool MemoryClear();
  bool ReleaseMemory();

  // Following a print to its end.
  int32_t GetPrintedCount() const;
  bool WaitforPrintEndA(uint16_t before, uint16_t after);

  // Decoders of the replies, for the operations above.
  static int32_t DecodeBcdCounter(const uint8_t* digits);
  static void DecodeErrorHistory(const uint8_t* reply, QX4ErrorHistoryEntry* entries);
  // UTF-16LE characters in the system's narrow encoding, terminated; `out` holds `outSize` bytes.
  static void ConvertToAnsi(const uint8_t* utf16, uint32_t characters, char* out, uint32_t outSize);
  // Whether the memory flags now show the job's frame free again, given the flags before and after
  // its data went out.
  static bool IsFrameReleased(uint16_t before, uint16_t after, uint8_t flags);
  // A media code as the callers report it: 0x80 to 0x8F as it is, any other its low nibble.
  static constexpr uint16_t NormalizeMediaType(uint16_t mediaCode) {
    return mediaCode >= 0x80 && mediaCode <= 0x8F ? mediaCode : static_cast<uint16_t>(mediaCode & 0x0F);
  }

  uint8_t* transferBuffer = nullptr;  // staging buffer of an image transfer; owned
  int32_t printedOut = 0;
  int32_t jobId = -2;
  int32_t totalSheets = 0;
  int32_t remainingSheets = 0;
  ProgressCallback progressCallback = nullptr;
  int32_t userData = 0;

  // What the two builds' classes do not share: the operations of one build alone and those whose
  // shape differs.
  QX_FULL_BUILD_ONLY(
      // ESC P letter 00; the letter as it is.
      bool SendPrintCommand(char command);
      // ESC P letter 00 and a 16-bit value, answered by the printer's own 16-bit result.
      bool SendPrintCommandEx(char command, uint16_t value, int16_t* result);
      bool PrintOutSorterMode(int32_t sorterCount, uint16_t value);
      bool PrintOutMatteOP();
      bool PrintOutAndWait(uint16_t before, int16_t printerID);
      bool PrintJobCancel();
      bool WaitForMemory(uint16_t before, uint16_t after);

      // The counter shown in access mode 2, and the printer number a host gives the printer.
      bool GetTotalPrintCount(int32_t* count);
      bool SetPrinterNumber(const QX4PrinterNumber* number);
      bool GetPrinterNumber(QX4PrinterNumber* number);

      bool SetPrinerSharpnessOff();
      // Contrast tables: three 256-byte tables in order.
      static constexpr uint32_t kContrastTableSize = 768;
      bool SetContrastTable(const uint8_t* tables);
      bool GetContrastTable(uint8_t* tables);

      // E4 'P' letter 00 and a non-zero 16-bit result (stored when the reply is one).
      static bool DecodePrintCommandReply(const uint8_t* reply, uint8_t letter, int16_t* result);
      // E4 'R' id and the 768 table bytes (copied out when the reply is one).
      static bool DecodeContrastTableReply(const uint8_t* reply, uint8_t id, uint8_t* tables);

     protected:
      // The table id of the contrast commands: 'Q' for series 8, else 0xFF.
      uint8_t ContrastTableId() const;)
  QX_SECOND_BUILD_ONLY(
      // ESC P and the character `command` points at, then 00; false with 201 for no character.
      bool SendPrintCommand(const char* command);
      // The matte print-out: ESC P 'V' 00 for printer 26, ESC P 00 00 for any other.
      bool PrintOutMatteOP(int16_t printerID);)

 protected:
  // The print-end and memory waits reopen the printer at this period, for at most this long.
  static constexpr uint32_t kWaitStartPause = 20;
  static constexpr uint32_t kReopenPeriod = 400;
  static constexpr uint32_t kReopenTimeout = 80000;
  // ESC P letter 00: the print-out and print commands.
  bool SendPrintLetter(uint8_t letter);
  // False with last error 1 when the pipes are not open.
  bool NeedsBothPipes();
  bool NeedsOutPipe();
  // Writes the command and reads `replyLength` bytes after `pause` ms into `reply`.
  bool Exchange(const uint8_t* command, uint32_t commandLength, uint32_t pause, uint8_t* reply,
                uint32_t replyLength);
  // ESC W followed by the 48-byte page.
  bool WriteParameterPage(const uint8_t* page);
  bool IsSeries8() const;
  // Sends a command written as it is; false when it did not all go out.
  bool WriteCommand(const uint8_t* command, uint32_t length);
  // The three planes or the matte plane: `planes` sample offsets of `sampleBytes`-byte samples in
  // `pixelBytes`-byte pixels, each plane behind a header of `depth`. `shift` drops low bits of a
  // 16-bit sample; `asStored` copies 16-bit samples in memory order.
  struct PlaneLayout {
    uint32_t pixelBytes;
    uint32_t sampleBytes;
    uint8_t depth;
    uint32_t planes;
    uint32_t offsets[3];
    uint32_t shift;
    bool asStored;
  };
  bool SendPlanes(const QXDBandImageParams* band, const PlaneLayout& layout);
  // The bulk pipes of the printer slot, with its path from the shared path table: false with last
  // error 100 when that is not `devicePath`.
  bool OpenBulkAt(int16_t printerIndex, const char* devicePath);
  // The same under the other slots below the number of devices present; the first that matches is
  // kept. None: the own slot back, and 104 when a slot was busy or the devices changed meanwhile.
  bool OpenBulkElsewhere(int16_t ownIndex, const char* devicePath);
};

QX_PRINTCTL_END
