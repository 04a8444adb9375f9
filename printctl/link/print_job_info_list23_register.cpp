// The full build's registrations, each engine family with its own limit; the second build's engines
// call RegisterJob with the list's one limit.
#include "link/print_job_info_list23.h"

QX_PRINTCTL_BEGIN

bool CPrintJobInfoList23::Register(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut,
                                   bool busy) {
  return RegisterJob(usbNo, groupNo, kind, seqIdOut, busy ? 4 : 8);
}

bool CPrintJobInfoList23::Register(int32_t usbNo, const int32_t* kind, int32_t* seqIdOut, bool busy) {
  return RegisterJob(usbNo, 0, kind, seqIdOut, busy ? 3 : 6);
}

bool CPrintJobInfoList23::Register_2600(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut) {
  return RegisterJob(usbNo, groupNo, kind, seqIdOut, 50);
}

bool CPrintJobInfoList23::Register_52(int32_t usbNo, int32_t groupNo, const int32_t* kind, int32_t* seqIdOut) {
  return RegisterJob(usbNo, groupNo, kind, seqIdOut, 50);
}

QX_PRINTCTL_END
