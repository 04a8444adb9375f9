// The thread of a model-16 job of the second build. The job waits for the one ahead in the JobInfo
// table, sends its band only when the printer has a free print buffer and its job-number slots allow
// it (there is no polling: a busy printer ends the job with 102), starts the print, and follows the
// printer's life counter until it has counted this job's sheet.
#include "api/second/thread_qxa16_print.h"

#include <new>

#include "api/legacy_print/legacy_job.h"
#include "link/device_path_table.h"
#include "link/job_no_table.h"
#include "link/link_globals.h"
#include "link/second/wait_job_no_first.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// A job that waits for its print end; no job (what the job ahead of the first one reads as). This
// job sends once the one ahead waits for its end, and waits for its own once that one is gone.
constexpr int32_t kStatusWaitingForEnd = BuildProfile::kJobStatus.waitingForPrintEnd;
constexpr int32_t kStatusNoJob = BuildProfile::kJobStatus.free;

// The printer's status that lets a job go on besides ready.
constexpr int32_t kStatusTolerated = 1011;
// With this many free buffers a job takes a printer job number that no other job shares.
constexpr int16_t kAllBuffersFree = 2;

constexpr uint32_t kPrintEndOpenPeriod = 400;
constexpr uint32_t kPrintEndOpenTimeout = 80000;
constexpr uint32_t kPrintEndPoll = 100;
constexpr uint32_t kPrintEndTimeout = 180000;

bool IsTolerated(int32_t status) { return status == Error_NoError || status == kStatusTolerated; }

// The printer's state, its free buffers and job-number slots, the settings and the band; the control
// channel is closed once the band is sent. 0, or the code that ends the job.
int32_t SendJob(CPrintData16& job, const QXDBandImageParams& band, int16_t* freeBuffers) {
  CUSBPrinterCtrlBaseMtx& port = *job.port;
  CUSBPrinter16& printer = *job.printer16;
  if (!printer.CheckIdInfo(&port, &job.idInfo)) return Error_FuncParamError;
  if (const int32_t status = printer.ReadStatus(&port, nullptr); !IsTolerated(status)) return status;
  if (!printer.GetFreeBuffer(&port, freeBuffers)) return printer.GetLastError();
  if (*freeBuffers <= 0) return Error_Printing_Busy;
  const int32_t usbNo = job.idInfo.usbNo;
  if (isJobNoUsed(usbNo, JOBNO_ALL)) return Error_Printing_Busy;
  // With two free buffers the job takes a number of its own (below), which a taken slot forbids.
  if ((isJobNoUsed(usbNo, 1) || isJobNoUsed(usbNo, 2)) && *freeBuffers >= kAllBuffersFree) {
    return Error_Printing_Busy;
  }
  if (!printer.SendPrinterParams(&port, &job.printerParamsA, &job.effectParamsA)) return printer.GetLastError();
  const int32_t fine = IsFinePrintMode(&job.effectParamsA) ? 1 : 0;
  const bool sent = printer.SendImage(&port, &band, nullptr, &fine);
  port.CloseControl();
  if (!sent) return printer.GetLastError();
  return Error_NoError;
}

// Starts the print and notes the life counter's value at which it has printed. 0, or the code that
// ends the job.
int32_t StartPrint(CPrintData16& job, LegacyJobState& state, uint32_t* expectedCount) {
  CUSBPrinterCtrlBaseMtx& port = *job.port;
  CUSBPrinter16& printer = *job.printer16;
  bool done = printer.PrintOut(&port);
  if (done) {
    state.printFlag = 1;
    int16_t freeBuffers = 0;
    uint32_t counter = 0;
    done = printer.GetFreeBuffer(&port, &freeBuffers) && printer.GetTotalPrintCount(&port, &counter);
    // Without a free buffer the job waits in the printer behind another one.
    if (done) *expectedCount = counter + (freeBuffers > 0 ? 1 : 2);
  }
  port.ClosePort();
  return done ? Error_NoError : printer.GetLastError();
}

// Until the life counter reaches `expectedCount`, read on the bulk pipes alone. 0, or the code that
// ends the job (1 when the print end is not seen within 180 s).
int32_t WaitForPrintEnd(CPrintData16& job, uint32_t expectedCount) {
  CUSBPrinterCtrlBaseMtx& port = *job.port;
  CUSBPrinter16& printer = *job.printer16;
  const uint32_t start = plat::GetTickCount();
  char path[kDevicePathSize] = {};
  port.GetDevicePath(path);
  if (!port.WaitAndOpenBulk(path, kPrintEndOpenPeriod, kPrintEndOpenTimeout)) return port.GetLastError();
  for (;;) {
    if (const int32_t status = printer.ReadStatus(&port, nullptr); !IsTolerated(status)) return status;
    uint32_t counter = 0;
    if (!printer.GetTotalPrintCount(&port, &counter)) return printer.GetLastError();
    port.CloseBulk();
    if (counter >= expectedCount) return Error_NoError;
    // A tick count that went backwards gives a large difference: the wait is over.
    if (plat::GetTickCount() - start > kPrintEndTimeout) return Error_Something;
    plat::Sleep(kPrintEndPoll);
    if (!port.WaitAndOpenBulk(path, kPrintEndOpenPeriod, kPrintEndOpenTimeout)) return port.GetLastError();
  }
}

int32_t PrintJob16(CPrintData& data, LegacyJobState& state, const LegacyTrace& /*trace*/) {
  auto& job = static_cast<CPrintData16&>(data);
  state.sheets = 0;
  if (!WaitJobAhead(job, kJobImageDone, kWaitImageTimeout)) return Error_Printing_Busy;
  // The band goes out as the caller gave it: there is no image stage.
  SetJobStatus(job, kJobImageBegins);
  const QXDBandImageParams band = job.GetBandImage();
  SetJobStatus(job, kJobImageDone);
  if (!WaitJobAhead(job, kStatusWaitingForEnd, kWaitSendTimeout)) return Error_Printing_Busy;

  SetJobStatus(job, kJobSending);
  job.port.reset(new (std::nothrow) CUSBPrinterCtrlBaseMtx(job.idInfo.usbNo));
  if (!job.port) return Error_MemAllocError;
  if (!job.port->OpenPort(g_interfaceName.load(), kPortTimeout)) return job.port->GetLastError();
  job.printer16.reset(new (std::nothrow) CUSBPrinter16);
  if (!job.printer16) return Error_MemAllocError;
  int16_t freeBuffers = 0;
  if (const int32_t result = SendJob(job, band, &freeBuffers); result != Error_NoError) return result;
  if (const int32_t status = job.printer16->ReadStatus(job.port.get(), nullptr); !IsTolerated(status)) return status;
  AllocJobNo(job.idInfo.usbNo, state.printerJobNo, freeBuffers != kAllBuffersFree);
  uint32_t expectedCount = 0;
  if (const int32_t result = StartPrint(job, state, &expectedCount); result != Error_NoError) return result;

  SetJobStatus(job, kJobPrintOutSent);
  if (!WaitJobAhead(job, kStatusNoJob, kWaitSendTimeout)) return Error_Printing_Busy;
  SetJobStatus(job, kStatusWaitingForEnd);
  if (const int32_t result = WaitForPrintEnd(job, expectedCount); result != Error_NoError) return result;
  state.sheets = 1;
  WaitJobNoFirst(&job.idInfo, &state.printerJobNo);
  state.printFlag = 0;
  return Error_NoError;
}

// The job's printer objects go before the job is freed.
void DropPrinter16(CPrintData& data, const LegacyJobState& /*state*/, int32_t /*result*/) {
  auto& job = static_cast<CPrintData16&>(data);
  job.printer16.reset();
  job.port.reset();
}

}  // namespace

CPrintData16::~CPrintData16() = default;

uint32_t thread_QXA16Print(void* arg) {
  auto* job = static_cast<CPrintData16*>(arg);
  if (job == nullptr) return 0;
  RunLegacyJob(*job, LegacyTrace(nullptr), PrintJob16, DropPrinter16);
  return 0;
}

QX_PRINTCTL_END
