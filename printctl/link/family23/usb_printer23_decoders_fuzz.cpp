// The 23 family's status and job bytes as a printer reports them: a deck's six status bytes and the
// four job bytes of a job-status reply.
#include <cstdlib>

#include "profile/build_exports.h"
#include "link/family23/usb_printer23.h"
#include "platform/testing/fuzz/fuzz_input.h"

using qx::printctl::CUSBPrinter23;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const auto status = input.Block<6>();
  const auto job = input.Block<4>();

  QXDStatusInfo info;
  const int32_t code = CUSBPrinter23::PrinterStatusToErrorCode(status.data(), &info);
  if (code != CUSBPrinter23::PrinterStatusToErrorCode(status.data(), nullptr)) std::abort();
  if (info.printerStatus < 0 || info.printerStatus > 3 || info.detail != (status[4] << 8 | status[5])) std::abort();
  if (code < 0) std::abort();

  int32_t jobCode = -1;
  const bool finished = CUSBPrinter23::JobStatusToErrorCode(job.data(), &jobCode);
  if (finished != CUSBPrinter23::JobStatusToErrorCode(job.data(), nullptr)) std::abort();
  // A job still running has no result yet.
  if (!finished && jobCode != 0) std::abort();
  if (jobCode < 0) std::abort();
  return 0;
}
