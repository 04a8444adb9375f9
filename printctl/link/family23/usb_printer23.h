// The command set of the 23 family: short ESC commands with fixed-length replies, and a print as a
// 512-byte header followed by three 16-bit colour planes and an optional matte plane, streamed through
// one transfer buffer. Every frame goes out on the build's out pipe and every reply comes back on its
// in pipe, whatever pipes the link was set to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "profile/build_profile.h"
#include "link/family23/printer_info_block23.h"
#include "link/usb_printer.h"

struct QXDBandImageParams;
struct QXAPrinterParams;
struct QXAImageEffectParams;
struct QXDStatusInfo;

QX_PRINTCTL_BEGIN

// The job-status answer: the job number, the printer's 16-bit job value, then reply bytes 8..25.
struct JobStatus23 {
  uint16_t jobNo;
  uint16_t value;
  uint8_t jobState[4];  // reply bytes 8..11: state, sub-state, 16-bit code
  uint8_t reserved[2];
  uint8_t deck1Status[6];  // reply bytes 14..19
  uint8_t deck2Status[6];  // reply bytes 20..25
};
static_assert(sizeof(JobStatus23) == 22);

class CUSBPrinter23 : public CUSBPrinter {
 public:
  static constexpr uint32_t kTransferBufferSize = 262144;
  static constexpr uint32_t kTransferAlignment = 512;  // the last part of a plane is padded to this
  static constexpr uint32_t kPrintHeaderSize = 512;
  static constexpr uint32_t kErrorHistorySize = 320;
  static constexpr uint32_t kReplyDelay = 50;         // ms between a command and its reply
  static constexpr uint32_t kPrintEndDelay = 500;     // ms after the last plane of a print

  CUSBPrinter23() = default;
  ~CUSBPrinter23() override = default;

  bool GetJobStatus(CUSBPrinterCtrlBaseMtx* link, uint16_t job, JobStatus23* out);
  // Deck 0 (both), 1 or 2; another deck is 201 and sends nothing.
  bool GetPrinterInfo(CUSBPrinterCtrlBaseMtx* link, int32_t deck, PrinterInfoBlock23* block);
  // `size`: width in the low half, height in the high half. `out`: the general, deck-1 and deck-2
  // answers.
  bool CheckPrintSize(CUSBPrinterCtrlBaseMtx* link, uint32_t size, bool matte, uint8_t out[3]);
  bool GetMediaRemainAfterAllJobPrinted(CUSBPrinterCtrlBaseMtx* link, int32_t deck, uint16_t* out);
  // 320 bytes into `out`.
  bool GetErrorHistory(CUSBPrinterCtrlBaseMtx* link, uint8_t* out, int32_t deck);
  bool SetSleep(CUSBPrinterCtrlBaseMtx* link, uint32_t value);
  bool Set_iSerial(CUSBPrinterCtrlBaseMtx* link, int32_t on);
  bool SetInitialSettingP(CUSBPrinterCtrlBaseMtx* link, int32_t on);
  bool WakeUp(CUSBPrinterCtrlBaseMtx* link);
  bool InkSkip(CUSBPrinterCtrlBaseMtx* link, int32_t deck);
  bool PreHeat(CUSBPrinterCtrlBaseMtx* link, int32_t deck);

  // The header, the three planes of `image` (48-bit pixels) and, for a matte type other than 0, the
  // plane of `matte` (16-bit pixels).
  bool SendImagePrint(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* image, const QXDBandImageParams* matte,
                      const QXAPrinterParams* params, const QXAImageEffectParams* effect, int32_t matteType,
                      int32_t deck, uint16_t printerJobNo, uint32_t subModel, int32_t reverseFlag, int32_t skipFlag);
  // Fills header bytes 4..511 (the caller sets bytes 0..3). False, with the header unchanged, when a
  // size does not fit its 16-bit field.
  bool MakePrintHeader(uint8_t* header, const QXDBandImageParams* matte, const QXAPrinterParams* params,
                       const QXAImageEffectParams* effect, int32_t matteType, int32_t deck, uint16_t printerJobNo,
                       int32_t reverseFlag, int32_t skipFlag);
  bool SendImageData(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band);
  bool SendMatteImage(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band);

  // The result code of a printer's three error bytes.
  static int32_t StatusToErrorCode(uint8_t s0, uint8_t s1, uint8_t s2);
  // The result code of a deck's six status bytes; `out` (optional) gets the state and detail.
  static int32_t PrinterStatusToErrorCode(const uint8_t* status, QXDStatusInfo* out);
  // Whether the job of the four job bytes has finished; `code` (optional) gets its result.
  static bool JobStatusToErrorCode(const uint8_t* job, int32_t* code);

 private:
  bool Fail(int32_t error);
  // A frame on the out pipe, which must be open.
  bool Command(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength);
  // A frame and, after the delay, its reply of exactly `replyLength` bytes, which must open with
  // `head`; both pipes must be open.
  bool Query(CUSBPrinterCtrlBaseMtx* link, const uint8_t* frame, uint32_t frameLength, uint8_t* reply,
             uint32_t replyLength, std::initializer_list<uint8_t> head);
  // False with last error 202 when the buffer cannot be had.
  bool AllocateTransferBuffer();

  // Exists only while a plane is being sent.
  std::unique_ptr<uint8_t[]> m_transferBuffer;
};

QX_PRINTCTL_END
