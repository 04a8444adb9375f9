// Tests of the shared print-job list with their own shared section, one printer's record under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "link/print_job_info_list23.h"
#include "link/shared_state_test_fixture.h"

QX_PRINTCTL_BEGIN

constexpr int32_t kListUsbNo = 5;
constexpr uint32_t kShortWait = 2000;  // ms of the scaled clock

class PrintJobListTest : public testing::SharedStateTest {
 protected:
  CPrintJobInfoList23& list = g_printJobInfoList;
  PrintJobRecord& record() { return section().PrintJobTable[kListUsbNo]; }

  int32_t Register(int32_t groupNo = 0, int32_t kind = 0) {
    int32_t seqId = -77;
    EXPECT_TRUE(list.RegisterJob(kListUsbNo, groupNo, &kind, &seqId, 8));
    return seqId;
  }
  // A job that has entered the print list and begun processing.
  int32_t Printing(int32_t groupNo = 0) {
    const int32_t seqId = Register(groupNo);
    EXPECT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, seqId, 0, kShortWait, 0));
    EXPECT_TRUE(list.SetJobStatus(kListUsbNo, seqId, 2));
    return seqId;
  }
};

QX_PRINTCTL_END
