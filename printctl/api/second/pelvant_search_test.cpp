// The second build's search exports: only the family of the adjusted model is found, what each
// printer told before is reset first, and no sorter is linked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/device_path_table.h"
#include "api/second/pelvant_exports_test_fixture.h"
#include "sim/fault.h"

namespace qx::testing {
namespace {

class PelvantSearchTest : public PelvantExportsTest {
 protected:
  // Printers of every other kind the full build finds.
  void AddPrintersOfOtherFamilies() {
    ASSERT_TRUE(Add23("OF0031", 31));
    ASSERT_TRUE(Add23("OF2300", 2300));
    ASSERT_TRUE(Add4k("OF0014", 0x0014, 14));
    ASSERT_TRUE(Add4k("OF0022", 0x0022, 22));
    ASSERT_TRUE(AddPrinter("OF0003", kOldestProductId));
    ASSERT_TRUE(AddPrinterWithSorter("OF0182", 0x0180, kSorterProductId, std::make_shared<sim::Family4k>(182)));
  }
};

TEST_F(PelvantSearchTest, NoPrinterOfAnotherFamilyIsFoundOrGivenASlot) {
  AddPrintersOfOtherFamilies();
  uint32_t sizeNeeded = 77, infoNum = 77;
  QXDIDinfo records[4];
  // The 0xA5 fill lets the log show the caller's untouched records: each int16 field reads 0xA5A5,
  // that is -23131, the uint16 mediaType reads 42405, and the serial reads six raw 0xA5 bytes.
  std::memset(records, 0xA5, sizeof records);
  // The log below gives sizeof records as infoSize 48, so each record takes 12 bytes; the counts
  // start at 77 so the log can show the values passed in.
  EXPECT_EQ(Error_DeviceNotFound, QXUXSearchPrinters(records, sizeof records, &sizeNeeded, &infoNum));
  EXPECT_EQ(0u, sizeNeeded);
  EXPECT_EQ(0u, infoNum);
  // Slots 0 to 7 still have no hardware id, so the search registered no path for any of these
  // devices.
  for (int32_t usbNo = 0; usbNo < 8; ++usbNo) {
    char hardwareId[printctl::kDevicePathSize] = {};
    printctl::GetDeviceHardwareId(hardwareId, usbNo);
    EXPECT_STREQ("", hardwareId) << usbNo;
  }
  // The caller's records as far as its count and its buffer reach, then the refusal.
  std::vector<std::string> expected = {"[I]QXUXSearchPrinters >> START >>\r\n"};
  for (int i = 0; i < 4; ++i) {
    expected.push_back("[I]    [pIDInfo(" + std::to_string(i) +
                       ")] usbNo:-23131, printerID:-23131, serialNo:\xA5\xA5\xA5\xA5\xA5\xA5, mediaType:42405\r\n");
  }
  // The counts are logged as 77, as they came in, and only the refusal line then reports infoNum
  // 0.
  expected.insert(expected.end(), {"[I]    [infoSize] 48\r\n", "[I]    [SizeNeeded] 77\r\n", "[I]    [infoNum] 77\r\n",
                                   "[T]QXUXSearchPrinters Error : Device Not Found [infoNum:0]\r\n",
                                   "[E]QXUXSearchPrinters << END << [Error_DeviceNotFound]\r\n"});
  EXPECT_EQ(expected, LogMessages());
}

// Connecting lists each device of the family as its slot plus 32 and 64 above it, with printerID 0
// and a zeroed serial, because no device has been identified yet.
TEST_F(PelvantSearchTest, TheConnectionListsOnlyTheFamilyEachDeviceAsThreeSlots) {
  AddPrintersOfOtherFamilies();
  ASSERT_TRUE(Add23("CF2140", 2140));
  ASSERT_TRUE(Add23("CF2141", 2141));
  const Listing connected = Connect();
  ASSERT_EQ(Error_NoError, connected.result);
  // Device 0 takes 0, 32 and 64, then device 1 takes 1, 33 and 65.
  const int16_t slots[] = {0, 32, 64, 1, 33, 65};
  ASSERT_EQ(std::size(slots), connected.records.size());
  for (size_t i = 0; i < std::size(slots); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(slots[i], connected.records[i].usbNo);
    EXPECT_EQ(0, connected.records[i].printerID);
    EXPECT_EQ(std::string(6, '\0'), SerialOf(connected.records[i]));
  }
  // The devices of other families were added first but took no slot, so the family's two devices
  // hold slots 0 and 1.
  EXPECT_EQ(0, RegisteredSlot("CF2140"));
  EXPECT_EQ(1, RegisteredSlot("CF2141"));
}

TEST_F(PelvantSearchTest, WhatThePrintersToldBeforeIsResetFirst) {
  for (const int32_t usbNo : {0, 5, 31}) MarkStoredInfo(usbNo);
  uint32_t sizeNeeded = 0, infoNum = 0;
  // A null buffer of size 0 is accepted; with no printer present the result is still
  // Error_DeviceNotFound, and the reset has already run.
  EXPECT_EQ(Error_DeviceNotFound, QXUXSearchPrinters(nullptr, 0, &sizeNeeded, &infoNum));
  for (const int32_t usbNo : {0, 5, 31}) {
    EXPECT_FALSE(IsMarked(usbNo)) << usbNo;
    // A reset slot holds mediaType -1.
    EXPECT_EQ(-1, StoredInfo(usbNo).mediaType) << usbNo;
  }

  for (const int32_t usbNo : {0, 5, 31}) MarkStoredInfo(usbNo);
  QXDIDinfo records[2] = {Record(5, 0), Record(31, 0)};
  // Slots 5 and 31 have no device behind them, yet the call reports no error.
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(records, 2));
  for (const int32_t usbNo : {0, 5, 31}) EXPECT_FALSE(IsMarked(usbNo)) << usbNo;
  // Slots without a device name no printer.
  EXPECT_EQ(-1, records[0].printerID);
  EXPECT_EQ(-1, records[1].printerID);
}

TEST_F(PelvantSearchTest, TheIdentificationOfNoRecordsRefusesANullArrayOnly) {
  // A null array is refused even though the count is nonzero.
  EXPECT_EQ(Error_FuncParamError, QXU4GetQXDIDinfo(nullptr, 3));
  const std::vector<std::string> refused = {
      "[I]QXU4GetQXDIDinfo >> START >>\r\n",
      "[I]    [pIDInfoQX] NULL\r\n",
      "[I]    [infoNumQX] 3\r\n",
      "[T]QXU4GetQXDIDinfo Error : CheckParam NG [pIDInfoQX:0]\r\n",
      "[E]QXU4GetQXDIDinfo << END << [Error_FuncParamError]\r\n",
  };
  EXPECT_EQ(refused, LogMessages());
  // The log is cleared so the second call's lines are compared on their own.
  ClearLog();
  QXDIDinfo none{};
  // A count of 0 succeeds; the expected log shows the count again after the END line.
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(&none, 0));
  const std::vector<std::string> empty = {
      "[I]QXU4GetQXDIDinfo >> START >>\r\n",
      "[I]    [infoNumQX] 0\r\n",
      "[E]QXU4GetQXDIDinfo << END << [0]\r\n",
      "[I]    [infoNumQX] 0\r\n",
  };
  EXPECT_EQ(empty, LogMessages());
}

TEST_F(PelvantSearchTest, OnlyTheR85FamilyIsListedAsItsEngineTellsIt) {
  ASSERT_TRUE(Add23("SR2140", 2140, [](sim::Printer23Config& c) {
    c.deck(1).mediaType = 0x02;
    // The first two extra bytes make extraInfo low byte first, 0x12 then 0x34 giving 0x3412, and
    // the third byte becomes flags 0x01.
    c.infoExtra = {0x12, 0x34, 0x01};
  }));
  AddPrintersOfOtherFamilies();
  ASSERT_TRUE(Add23("SR2141", 2141, [](sim::Printer23Config& c) {
    c.deck(1).mediaType = 0x04;
    c.deck(2).mediaType = 0x05;
  }));
  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  // One record for SR2140 and three for the dual-deck SR2141, so 4 records of kRecordSize each.
  EXPECT_EQ(4 * kRecordSize, found.sizeNeeded);
  ExpectListedRecords({{0, 2140, "SR2140", 0x02}, {1, 2141, "SR2141", 0x04}, {33, 2143, "SR2141", 0x04},
                {65, 2142, "SR2141", 0x05}},
               found.records);
  // What each printer told, at its device's slot.
  EXPECT_EQ(0x3412, static_cast<int>(StoredInfo(0).extraInfo));
  EXPECT_EQ(0x01, StoredInfo(0).flags);
  // SR2141 sent no extra bytes, so its slot keeps flags 0.
  EXPECT_EQ(0, StoredInfo(1).flags);

  // The connection lists the same slots, and their identification gives the same records.
  const Listing connected = Connect();
  ASSERT_EQ(Error_NoError, connected.result);
  // The records are copied so identification can write into them.
  std::vector<QXDIDinfo> records = connected.records;
  ASSERT_EQ(6u, records.size());
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(records.data(), static_cast<uint32_t>(records.size())));
  const std::string noSerial(6, '\0');
  // SR2140 has only one deck, so its slots 32 and 64 come back with printerID -1, no serial and
  // media 0.
  ExpectListedRecords({{0, 2140, "SR2140", 0x02}, {32, -1, noSerial, 0}, {64, -1, noSerial, 0}, {1, 2141, "SR2141", 0x04},
                {33, 2143, "SR2141", 0x04}, {65, 2142, "SR2141", 0x05}},
               records);
}

// A printer that does not answer its identification is still listed, and what is kept for it is the
// initial information, also where an earlier search had learned more.
TEST_F(PelvantSearchTest, APrinterThatFailsItsIdentificationIsListedWithItsInitialInformation) {
  ASSERT_TRUE(Add23("SF2140", 2140, [](sim::Printer23Config& c) { c.infoExtra = {0x12, 0x34, 0x01}; }));
  // This first search stores flags 0x01 for slot 0, which the later search must drop.
  ASSERT_EQ(Error_NoError, Search().result);
  ASSERT_EQ(0x01, StoredInfo(0).flags);
  // Every write to the device now fails, so its identification transfer cannot complete.
  Function("SF2140")->InjectFault({sim::FaultKind::FailedTransfer, sim::kOnWrite});

  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ASSERT_EQ(1u, found.records.size());
  EXPECT_EQ(0, found.records[0].usbNo);
  EXPECT_EQ(0, found.records[0].printerID);  // its exact model not learned
  // The stored info goes back to its initial values, flags 0 and mediaType -1, instead of keeping
  // the 0x01 learned earlier.
  EXPECT_EQ(0, StoredInfo(0).flags);
  EXPECT_EQ(-1, StoredInfo(0).mediaType);

  // Its identification from a list of slots fails too, which the result does not show.
  MarkStoredInfo(0);
  QXDIDinfo records[3] = {Record(0, 0), Record(32, 0), Record(64, 0)};
  ClearLog();
  // The result is Error_NoError even though identifying record 0 failed; only the NG line in the
  // log shows the failure.
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(records, 3));
  EXPECT_FALSE(IsMarked(0));
  const std::vector<std::string> lines = LogMessages();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "[T]QXU4GetQXDIDinfo Error : GetQXDIDinfo NG [i:0]\r\n"));
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "[E]QXU4GetQXDIDinfo << END << [0]\r\n"));
}

}  // namespace
}  // namespace qx::testing
