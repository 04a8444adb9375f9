// The command set of model 16: 32-byte text commands (ESC "P", a 6-character name, a 16-character
// argument, the length of the data that follows), replies of 8 length digits and a CR-ended text, and
// a print as three 8-bit planes of 2560 pixels a row, each sent as a grey-scale BMP file. It owns no
// handle: every operation takes the caller's open link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "profile/build_profile.h"
#include "link/usb_printer.h"

struct QXDBandImageParams;
struct QXAPrinterParams;
struct QXAImageEffectParams;

QX_PRINTCTL_BEGIN

class CUSBPrinter16 : public CUSBPrinter {
 public:
  static constexpr uint32_t kCommandSize = 32;
  static constexpr uint32_t kLengthDigits = 8;
  static constexpr uint32_t kFWInfoSize = 256;
  static constexpr int32_t kPlaneWidth = 2560;
  static constexpr uint32_t kBmpHeaderSize = 1088;
  static constexpr uint32_t kPlaneChunk = 262144;
  // The largest data length the eight digits of a command can carry.
  static constexpr int64_t kMaxDataLength = 99999999;
  // The band does not fit the printer's planes.
  static constexpr int32_t kErrorBandSize = 1000;

  CUSBPrinter16();
  ~CUSBPrinter16() override = default;

  // Fills the 32 bytes of `block`; a length of 0 or less leaves its field blank. False, with the block
  // untouched, for a length the eight digits cannot carry.
  static bool MakeCommand(uint8_t* block, const char* name, const char* argument, int64_t length);
  bool SendCommand(CUSBPrinterCtrlBaseMtx* link, const char* name, const char* argument, int64_t length);
  // One reply into `buffer`, its CR made the terminator. A reply whose length digits are not eight
  // decimal digits, or which the build's reply rule refuses (link/model16/usb_printer16_reply.h), gives last
  // error 1.
  bool ReceiveReply(CUSBPrinterCtrlBaseMtx* link, uint8_t* buffer, uint32_t bufferSize);
  // Sends a prepared command and reads its reply, which must open with `prefix` when one is given.
  bool QueryCommand(CUSBPrinterCtrlBaseMtx* link, const uint8_t* block, uint32_t blockLength, uint8_t* reply,
                    uint32_t replySize, const char* prefix, uint32_t prefixLength);

  // Each writes its value only on success.
  bool GetMediaType(CUSBPrinterCtrlBaseMtx* link, int16_t* mediaType);
  bool GetFreeBuffer(CUSBPrinterCtrlBaseMtx* link, int16_t* freeBuffers);
  bool GetTotalPrintCount(CUSBPrinterCtrlBaseMtx* link, uint32_t* count);
  bool GetPaperRemain(CUSBPrinterCtrlBaseMtx* link, int16_t* remain);
  // kFWInfoSize bytes of text, always terminated.
  bool GetFWInfo(CUSBPrinterCtrlBaseMtx* link, uint8_t* text);
  // The error code of the printer's status (0 ready), or of the failed exchange; kept as the last error
  // too. `printing` (optional) receives 1 while the printer prints, else 0.
  int32_t ReadStatus(CUSBPrinterCtrlBaseMtx* link, int32_t* printing);
  static int32_t StatusToErrorCode(const char* statusText, int32_t* printing);

  bool SetOvercoat(CUSBPrinterCtrlBaseMtx* link, int16_t overcoatMode);
  bool SetMultiCut(CUSBPrinterCtrlBaseMtx* link, const int16_t* code);
  bool SendPrinterParams(CUSBPrinterCtrlBaseMtx* link, const QXAPrinterParams* params,
                         const QXAImageEffectParams* effect);

  // The band's pixels as three planes, blue, green and red, centred on the planes' width.
  bool SendImage(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band, const void* unused,
                 const int32_t* fine);
  bool SendPlaneCommand(CUSBPrinterCtrlBaseMtx* link, const int32_t* plane, const uint32_t* fileLength);
  bool PrintOut(CUSBPrinterCtrlBaseMtx* link);

  // Three planes of kPlaneWidth x band height, white where the band does not cover them; plane row 0
  // is the image's bottom row. Null when memory runs out.
  static uint8_t* MakePlaneImages(const QXDBandImageParams* band, size_t* planeBytes);
  static void MakePlaneBmpHeader(uint8_t* header, int32_t height, int32_t fine);

 private:
  bool Fail(int32_t error);
  // A query of the table's shape: a reply of `replySize` bytes with `prefix`, and the number after it,
  // which must lie in [`least`, `most`] (and be given at all when `digitsRequired`).
  bool QueryNumber(CUSBPrinterCtrlBaseMtx* link, const char* name, const char* argument, uint32_t replySize,
                   const char* prefix, long long least, long long most, bool digitsRequired, long long* value);
  bool SendSetting(CUSBPrinterCtrlBaseMtx* link, const char* name, const char* argument, int32_t value);
};

// The print sizes of a multi-cut code, in standard and fine mode.
struct MultiCutSize {
  int16_t code;
  int16_t standard[2];
  int16_t fine[2];
};
// The build's table of them, searched in order.
std::span<const MultiCutSize> MultiCutSizes();

// True when the effect record asks for the fine (double vertical resolution) mode.
bool IsFinePrintMode(const QXAImageEffectParams* effect);
// The printer's multi-cut code for a print: the record's multiCut when it names one, else its size
// (the full build's rule).
int16_t GetMultiCutCode(const QXAPrinterParams* params, const int32_t* fine);
// The code of the first row of MultiCutSizes() of the print's size; 0 when none is.
int16_t GetMultiCutCodeBySize(const int16_t* printPixel, const int32_t* fine);

QX_PRINTCTL_END
