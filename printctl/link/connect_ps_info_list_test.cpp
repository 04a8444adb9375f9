// The full build's printer-to-sorter links in the shared section.
#include "link/connect_ps_info_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/shared_state_test_fixture.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

using ConnectPSInfoListTest = testing::SharedStateTest;

// Every field is filled, so the tests can see which ones GetConnectPSInfo clears.
QXDIDinfo SorterLinkId(int32_t usbNo) {
  return QXDIDinfo{static_cast<int16_t>(usbNo), 35, {'1', '2', '3', '4', '5', '6'}, 9};
}

TEST_F(ConnectPSInfoListTest, ConnectPSInfoLinksAndClearsTheOutRecord) {
  QXDIDinfo sorter = SorterLinkId(9);
  // Slot 2 has no link yet, so the call fails and the record ends all zero except usbNo, which is
  // -1 from the empty entry.
  EXPECT_FALSE(g_connectPSInfoList.GetConnectPSInfo(SorterLinkId(2), sorter));
  QXDIDinfo expected{};
  expected.usbNo = -1;
  EXPECT_EQ(std::memcmp(&sorter, &expected, sizeof sorter), 0);

  // Only usbNo and printerID come from the link; the serial and the last field must read back as
  // zero.
  ASSERT_TRUE(g_connectPSInfoList.SetConnectPSInfo(2, ConnectPSInfo{7, 1000}));
  sorter = SorterLinkId(9);
  ASSERT_TRUE(g_connectPSInfoList.GetConnectPSInfo(SorterLinkId(2), sorter));
  expected.usbNo = 7;
  expected.printerID = 1000;
  EXPECT_EQ(std::memcmp(&sorter, &expected, sizeof sorter), 0);

  // One record as both arguments.
  QXDIDinfo same = SorterLinkId(2);
  ASSERT_TRUE(g_connectPSInfoList.GetConnectPSInfo(same, same));
  // A result of 7 proves that usbNo 2 was read before the clear; reading it after would look up
  // slot 0, which is unlinked.
  EXPECT_EQ(same.usbNo, 7);

  // Slot 32 is one past the last slot. Both calls refuse it, and the get still zeroes the out
  // record.
  EXPECT_FALSE(g_connectPSInfoList.SetConnectPSInfo(32, ConnectPSInfo{7, 1000}));
  EXPECT_FALSE(g_connectPSInfoList.GetConnectPSInfo(SorterLinkId(32), sorter));
  EXPECT_EQ(sorter.usbNo, 0);
}

TEST_F(ConnectPSInfoListTest, ResetUnlinksEveryPrinter) {
  ASSERT_TRUE(g_connectPSInfoList.SetConnectPSInfo(0, ConnectPSInfo{1, 1000}));
  ASSERT_TRUE(g_connectPSInfoList.Reset());
  // Every entry is checked, not only slot 0.
  for (const ConnectPSInfo& link : section().ConnectPSInfoTable) {
    EXPECT_EQ(link.usbNo, -1);
    EXPECT_EQ(link.printerID, 0);
  }
}

// The links' lock waits its own time-out for a holder in another process.
TEST_F(ConnectPSInfoListTest, ListLockHeldElsewhereTimesOut) {
  testing::Signal held;
  testing::ChildProcess child("HoldsAListMutex", {std::string(BuildProfile::kConnectPSInfoMutex), held});
  ASSERT_TRUE(held.WaitFor(10000));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(g_connectPSInfoList.SetConnectPSInfo(0, ConnectPSInfo{1, 1000}));
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
  const uint32_t waited = plat::GetTickCount() - start;
  EXPECT_GE(waited, 6000u);
  EXPECT_LT(waited, 60000u);  // the link table waits 6 s, not a minute
  // The refused set left the slot unlinked.
  EXPECT_EQ(section().ConnectPSInfoTable[0].usbNo, -1);
  child.Kill();
}

}  // namespace
}  // namespace qx::printctl
