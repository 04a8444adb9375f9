/*
 * Tests the printer information list over the shared section. A stored entry reads back byte for
 * byte, and only slots 0 to 31 are accepted. Reset returns every entry to its initial value.
 * Without its mutex, the list refuses writes and resets until OpenMutex succeeds again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "link/printer_info_list.h"
#include "link/shared_state_test_fixture.h"

namespace qx::printctl {
namespace {

using SharedListsTest = testing::SharedStateTest;

// The lookup is by the slot in the first field; the other fields are the same for every slot.
QXDIDinfo Id(int32_t usbNo) { return QXDIDinfo{static_cast<int16_t>(usbNo), 35, {'1', '2', '3', '4', '5', '6'}, 9}; }

TEST_F(SharedListsTest, PrinterInfoRoundTripsAllEightBytes) {
  const PrinterInfo stored{0x1234, 0x0180, 64, 0xBEEF, 1};
  ASSERT_TRUE(g_printerInfoList.SetPrinterInfo(4, stored));
  PrinterInfo read{};
  ASSERT_TRUE(g_printerInfoList.GetPrinterInfo(Id(4), read));
  EXPECT_EQ(std::memcmp(&read, &stored, sizeof read), 0);
  // The unaligned field lies at byte 5 of the entry.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&section().PrinterInfoTable[4]);
  // The field's low byte comes first: byte 5 holds 0xEF and byte 6 holds 0xBE.
  EXPECT_EQ(bytes[5] | bytes[6] << 8, 0xBEEF);
  // Slot 5 was never written, so it reads the initial mediaType of -1.
  EXPECT_TRUE(g_printerInfoList.GetPrinterInfo(Id(5), read));
  EXPECT_EQ(read.mediaType, -1);
}

TEST_F(SharedListsTest, PrinterInfoOnlyAtPhysicalSlots) {
  const PrinterInfo stored{1, 0, 0, 0, 0};
  // -1 and 32 lie just outside 0..31. A refused read must leave `read` as it was, which the 7
  // checks.
  for (int32_t usbNo : {-1, 32, 36, 68}) {
    EXPECT_FALSE(g_printerInfoList.SetPrinterInfo(usbNo, stored)) << usbNo;
    PrinterInfo read{7, 7, 7, 7, 7};
    EXPECT_FALSE(g_printerInfoList.GetPrinterInfo(Id(usbNo), read)) << usbNo;
    EXPECT_EQ(read.mediaType, 7);
  }
}

TEST_F(SharedListsTest, ResetEmptiesEachList) {
  ASSERT_TRUE(g_printerInfoList.SetPrinterInfo(0, PrinterInfo{3, 1, 1, 1, 1}));
  ASSERT_TRUE(g_printerInfoList.SetPrinterInfo(31, PrinterInfo{4, 1, 1, 1, 1}));
  ASSERT_TRUE(g_printerInfoList.Reset());
  PrinterInfo empty;
  InitPrinterInfo(empty);
  for (const PrinterInfo& info : section().PrinterInfoTable) {
    EXPECT_EQ(std::memcmp(&info, &empty, sizeof info), 0);
  }
}

TEST_F(SharedListsTest, WithoutItsMutexAListRefusesAndReopens) {
  g_printerInfoList.CloseMutex();
  // The mutex is already closed, so a second close fails.
  EXPECT_FALSE(g_printerInfoList.CloseMutex());
  EXPECT_FALSE(g_printerInfoList.SetPrinterInfo(0, PrinterInfo{3, 0, 0, 0, 0}));
  EXPECT_FALSE(g_printerInfoList.Reset());
  EXPECT_TRUE(g_printerInfoList.OpenMutex());
  // A second create on an open mutex fails, but the list stays usable.
  EXPECT_FALSE(g_printerInfoList.OpenMutex());  // already open
  EXPECT_TRUE(g_printerInfoList.SetPrinterInfo(0, PrinterInfo{3, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace qx::printctl
