// The engine of model 16. The full build's (printer series 18) runs the 23 family's print thread, job
// queue and layouts, but speaks the model's text command set: the caller's 24-bit image goes out
// unchanged as three 8-bit planes, jobs are paced by the printer's free print buffers, and a print has
// ended when the printer's life counter has reached the value noted when it was started. Its queue
// waits give up: 60 s before the image stage and 600 s before the transfer.
// The second build's (series 12) answers the status, paper and media queries and the search's
// identification; its prints are not the engine's but go through the send-image-print core to a
// thread of their own (api/second/thread_qxa16_print.h).
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "profile/build_profile.h"
#include "engines/dll_func.h"
#include "engines/family23/dll_func23.h"
#include "link/model16/usb_printer16.h"

QX_PRINTCTL_BEGIN

// Series 18 prints on the 23 family's engine; series 12 takes the engine base directly.
using CDllFunc16Base = std::conditional_t<BuildProfile::kIsSecond, CDllFunc, CDllFunc23>;

class CDllFunc16 : public CDllFunc16Base {
 public:
  static constexpr int16_t kFamily = BuildProfile::kSeriesModel16;
  static constexpr int16_t kPrinterID = 25;

  CDllFunc16();
  ~CDllFunc16() override;

  // Slot 1: the media type; the serial number is not asked, it is left zero.
  int32_t GetKAIDinfo(QXDIDinfo* pIDInfo, PrinterInfo* printerInfo) override;
  int32_t Func_QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) override;
  // In the second build, the empty flag only for a count of exactly 0.
  int32_t Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) override;

  QX_FULL_BUILD_ONLY(
      static constexpr uint32_t kImageWaitTimeout = 60000;
      static constexpr uint32_t kTransferWaitTimeout = 600000;
      // How long a printer may have no free buffer, and how often it is asked again.
      static constexpr uint32_t kFreeBufferTimeout = 180000;
      static constexpr uint32_t kFreeBufferPoll = 500;
      // The print-end wait: its open, how often the counter is read, and how long it may take.
      static constexpr uint32_t kPrintEndOpenPeriod = 400;
      static constexpr uint32_t kPrintEndOpenTimeout = 80000;
      static constexpr uint32_t kPrintEndPoll = 100;
      static constexpr uint32_t kPrintEndTimeout = 180000;
      // Registered jobs a printer takes with and without a free print buffer.
      static constexpr uint16_t kJobLimitFree = 6;
      static constexpr uint16_t kJobLimitBusy = 3;

      int32_t Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) override;
      int32_t Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                      const QXAImageEffectParams* piep, int32_t memClear,
                                      PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) override;
      // Slot 20: the printer's 256-byte firmware text.
      int32_t Func_QXU16GetFWInfo(void* out, const QXDIDinfo* pIDInfo) override;

      int32_t WaitForPrintEnd(PrintJobContext* context) override;
      // The image goes to the printer in its own colours.
      int32_t DoColorConvert(QXDBandImageParams* band, const QXAImageEffectParams* piep) override;
      void SetPrinterModel(int16_t printerID) override;
      bool DoImageProc(PrintJobContext* context) override;
      bool DoDataTransferProc(PrintJobContext* context) override;
      // A sheet printed before it is full takes the row for the images it has, or prints a lone image
      // without the layout.
      void AdjustLayout(PrintJobContext* context) override;)

 private:
  // The road of the queries: the slot, the port (without retry), the device's model, then the bulk
  // pipes alone. 0, or the code of the step that failed.
  int32_t OpenQueryPort(const QXDIDinfo* pIDInfo, CUSBPrinterCtrlBaseMtx& port);
  // A query on that road: false from `query` gives the command set's last error.
  using Query16 = std::function<bool(CUSBPrinter16& command, CUSBPrinterCtrlBaseMtx* port)>;
  int32_t RunQuery(const QXDIDinfo* pIDInfo, const Query16& query);

  QX_FULL_BUILD_ONLY(
      // The transfer of a job whose port is open: the printer's state, a free buffer, the settings and
      // the planes. 0, or the failing step's code (its name in `step`).
      int32_t SendWhenBufferFree(PrintJobContext* context, CUSBPrinter16& command, const char** step);
      // After the print start: the life counter value at which this job has printed.
      void NoteExpectedPrintCount(PrintJobContext* context, CUSBPrinter16& command);)
};

QX_PRINTCTL_END
