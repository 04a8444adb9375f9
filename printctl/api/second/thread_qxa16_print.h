// A model-16 print job of the second build: its print data, which also owns the port and the command
// set the job's thread opens, and the thread that takes the job from the JobInfo table's waits to the
// printer's life counter confirming the print.
#pragma once

#include <cstdint>
#include <memory>

#include "profile/build_profile.h"
#include "engines/print_data.h"
#include "link/model16/usb_printer16.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

class CPrintData16 : public CPrintData {
 public:
  CPrintData16() = default;
  ~CPrintData16() override;

  // Both none until the thread creates them; the thread deletes them before the job is freed.
  std::unique_ptr<CUSBPrinterCtrlBaseMtx> port;
  std::unique_ptr<CUSBPrinter16> printer16;
};

// The thread of one job, started by the send-image-print core once the job is registered in the
// JobInfo table (its number there as jobSeqId), listed in the print-data list, its errorCode set to
// 0, and counted as a job thread (AddJobThread, as for the legacy threads; the thread's end undoes
// it). `arg` is the job's CPrintData16, which the thread owns from then on: whatever happens,
// it frees the job and, when the job has a completion callback, calls it as its last action with
// (result, print flag, usbNo, the caller's job number, sheets printed). Returns 0.
uint32_t thread_QXA16Print(void* arg);

QX_PRINTCTL_END
