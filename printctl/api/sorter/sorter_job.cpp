/*
 * Gives a print job its own link to its printer's sorter and runs the job's sorter steps through
 * it. CreateLinkedSorterCtrl must come first, using sorterIdInfo's slot; without the link every
 * step returns 1. Each step opens the port, waiting up to 30 s, makes one exchange and closes it
 * again, so the port is free between steps.
 */
#include "api/sorter/sorter_job.h"

#include <new>

#include "api/library_globals.h"
#include "api/sorter/linked_sorter_status.h"

QX_PRINTCTL_BEGIN

namespace {

// Opens the job's sorter, runs `step` (sorter -> whether it succeeded) and closes it again: 0, or the
// link's last error.
template <class Step>
int32_t WithJobSorter(CPrintData& job, Step&& step) {
  CUSBSorterCtrl* sorter = LinkedSorterCtrl(job);
  if (sorter == nullptr) return Error_Something;
  if (!sorter->OpenPort(g_interfaceName.load(), kSorterJobOpenTimeout)) return sorter->GetLastError();
  // The result is settled before ClosePort, and the port is closed whatever the result is.
  const int32_t result = step(*sorter) ? Error_NoError : sorter->GetLastError();
  sorter->ClosePort();
  return result;
}

}  // namespace

int32_t CreateLinkedSorterCtrl(CPrintData& job) {
  // nothrow turns a failed allocation into a null link, and so into 202.
  job.sorterCtrl.reset(new (std::nothrow) CUSBSorterCtrl(job.sorterIdInfo.usbNo));
  return job.sorterCtrl ? Error_NoError : Error_MemAllocError;
}

int32_t DeleteLinkedSorterCtrl(CPrintData& job) {
  job.sorterCtrl.reset();
  return Error_NoError;
}

CUSBSorterCtrl* LinkedSorterCtrl(CPrintData& job) { return dynamic_cast<CUSBSorterCtrl*>(job.sorterCtrl.get()); }

int32_t CheckLinkedSorter(CPrintData& job) {
  PSSorterStatus status{};
  int32_t code = 0;
  const int32_t failed = WithJobSorter(job, [&](CUSBSorterCtrl& sorter) { return sorter.GetSorterStatus(&status, &code); });
  if (failed != Error_NoError) return failed;
  // This is the same mapping CheckLinkedSorterStatus uses, so both give the same result for a
  // printer.
  return SorterResultForPrinter(code, status, job.idInfo.printerID);
}

int32_t SendSorterParams(CPrintData& job) {
  const QXAPrinterParams params = job.printerParamsA;
  return WithJobSorter(job, [&](CUSBSorterCtrl& sorter) { return sorter.CreateJob(job.jobNo, params); });
}

int32_t DeleteLinkedSorterJob(CPrintData& job) {
  return WithJobSorter(job, [&](CUSBSorterCtrl& sorter) { return sorter.DeleteJob(job.jobNo); });
}

QX_PRINTCTL_END
