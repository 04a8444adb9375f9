// The full build's engines' registrations, each with its own limit of registered jobs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "link/print_job_info_list23.h"
#include "link/print_job_info_list23_test_fixture.h"

QX_PRINTCTL_BEGIN
namespace {

// One registration wrapper with the usb number and group fixed, the name that labels its instance,
// and the limit it should enforce.
struct LimitCase {
  const char* name;
  std::function<bool(CPrintJobInfoList23&, int32_t*, int32_t*)> reg;
  int32_t limit;
};

class RegisterLimitTest : public PrintJobListTest, public ::testing::WithParamInterface<LimitCase> {};

// Each job moves to the print list and reaches status 2 before the next registers: fewer than
// three may wait, and an entry at status 1 would stop the next move.
TEST_P(RegisterLimitTest, RefusesAtTheLimit) {
  int32_t kind = 0x00C80190, seqId = -1;
  for (int32_t i = 0; i < GetParam().limit; ++i) {
    ASSERT_TRUE(GetParam().reg(list, &kind, &seqId)) << i;
    // Ids count up from 0 here, one per registration.
    ASSERT_EQ(seqId, i);
    ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, seqId, 0, kShortWait, 0)) << i;
    ASSERT_TRUE(list.SetJobStatus(kListUsbNo, seqId, 2));
  }
  // At the limit the registration is refused, and the count stays at the limit.
  EXPECT_FALSE(GetParam().reg(list, &kind, &seqId));
  EXPECT_EQ(record().registered, GetParam().limit);
  // Deleting job 0 drops the count below the limit, so one more registration is taken.
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, 0));
  EXPECT_TRUE(GetParam().reg(list, &kind, &seqId));
  // The new job is the only waiting one, at index 0.
  EXPECT_EQ(record().waiting[0].kind, kind);
}

// The last argument names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, RegisterLimitTest,
    ::testing::Values(
        LimitCase{"Family23Busy", [](auto& l, auto* k, auto* s) { return l.Register(kListUsbNo, 1, k, s, true); }, 4},
        LimitCase{"Family23Idle", [](auto& l, auto* k, auto* s) { return l.Register(kListUsbNo, 2, k, s, false); }, 8},
        LimitCase{"Model16Busy", [](auto& l, auto* k, auto* s) { return l.Register(kListUsbNo, k, s, true); }, 3},
        LimitCase{"Model16Idle", [](auto& l, auto* k, auto* s) { return l.Register(kListUsbNo, k, s, false); }, 6},
        LimitCase{"Model2600", [](auto& l, auto* k, auto* s) { return l.Register_2600(kListUsbNo, 0, k, s); }, 50},
        LimitCase{"Model52", [](auto& l, auto* k, auto* s) { return l.Register_52(kListUsbNo, 0, k, s); }, 50}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
QX_PRINTCTL_END
