// The search exports in either build: the refusals of the caller's pointers and counts, what is kept
// of each printer's answers by the build's rules, and the second build's search, which lists only the
// R85 line. The full build's search of every family is tested beside its exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/printer_search_test_fixture.h"
#include "profile/build_profile.h"
#include "link/device_path_table.h"
#include "sim/fault.h"

namespace qx::testing {
namespace {

using printctl::BuildProfile;

using SearchExportsTest = PrinterSearchTest;

const std::string kNoSerialNo(6, '\0');

TEST_F(SearchExportsTest, NullCountOrSizePointersAreRefusedBeforeAnythingIsTouched) {
  ASSERT_TRUE(AddPrinter("OL0001", kOldestProductId));
  QXDIDinfo buffer[2] = {};
  uint32_t value = 77;
  EXPECT_EQ(Error_FuncParamError, QXUXSearchPrinters(buffer, sizeof buffer, nullptr, &value));
  EXPECT_EQ(77u, value);
  EXPECT_EQ(Error_FuncParamError, QXUXSearchPrinters(buffer, sizeof buffer, &value, nullptr));
  EXPECT_EQ(77u, value);
  EXPECT_EQ(Error_FuncParamError, QXUXConnectionPrinters(buffer, sizeof buffer, nullptr, &value));
  EXPECT_EQ(Error_FuncParamError, QXUXConnectionPrinters(buffer, sizeof buffer, &value, nullptr));
  EXPECT_EQ(77u, value);
  // Not even the device was given a slot.
  char path[256];
  printctl::GetDevicePath(path, 0);
  EXPECT_STREQ("", path);
}

TEST_F(SearchExportsTest, NoSupportedDeviceIsDeviceNotFoundWithZeroCounts) {
  ASSERT_TRUE(AddPrinter("UN9999", kUnlistedProductId));
  for (ListingExport exported : {&QXUXSearchPrinters, &QXUXConnectionPrinters}) {
    QXDIDinfo buffer[1];
    uint32_t sizeNeeded = 77, infoNum = 77;
    EXPECT_EQ(Error_DeviceNotFound, exported(buffer, sizeof buffer, &sizeNeeded, &infoNum));
    EXPECT_EQ(0u, sizeNeeded);
    EXPECT_EQ(0u, infoNum);
  }
}

TEST_F(SearchExportsTest, ARecordOfAnUnknownSlotIsClearedAndMarkedUnknown) {
  QXDIDinfo record{20, 14, {'O', 'L', 'D', 'S', 'E', 'R'}, 9};
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(&record, 1));
  EXPECT_EQ(20, record.usbNo);
  EXPECT_EQ(-1, record.printerID);
  EXPECT_EQ(std::string(6, '\0'), SerialOf(record));
  EXPECT_EQ(0, record.mediaType);
}

TEST_F(SearchExportsTest, ANullArrayIsRefusedWithItsLogLinesButACountOfNoneIsNot) {
  ClearLog();
  EXPECT_EQ(Error_FuncParamError, QXU4GetQXDIDinfo(nullptr, 3));
  EXPECT_EQ((std::vector<std::string>{
                "[I]QXU4GetQXDIDinfo >> START >>\r\n",
                "[I]    [pIDInfoQX] NULL\r\n",
                "[I]    [infoNumQX] 3\r\n",
                "[T]QXU4GetQXDIDinfo Error : CheckParam NG [pIDInfoQX:0]\r\n",
                "[E]QXU4GetQXDIDinfo << END << [Error_FuncParamError]\r\n",
            }),
            LogMessages());
  ClearLog();
  QXDIDinfo none{};
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(&none, 0));
  EXPECT_EQ((std::vector<std::string>{
                "[I]QXU4GetQXDIDinfo >> START >>\r\n",
                "[I]    [infoNumQX] 0\r\n",
                "[E]QXU4GetQXDIDinfo << END << [0]\r\n",
                "[I]    [infoNumQX] 0\r\n",
            }),
            LogMessages());
}

// What each printer told an earlier search is reset before the printers are asked, where the build
// resets it; a slot without a device names no printer.
TEST_F(SearchExportsTest, WhatThePrintersToldBeforeIsResetFirstWhereTheBuildResetsIt) {
  constexpr bool kResets = BuildProfile::kSearch.resetsPrinterInfo;
  for (const int32_t usbNo : {0, 5, 31}) MarkStoredInfo(usbNo);
  uint32_t sizeNeeded = 0, infoNum = 0;
  EXPECT_EQ(Error_DeviceNotFound, QXUXSearchPrinters(nullptr, 0, &sizeNeeded, &infoNum));
  for (const int32_t usbNo : {0, 5, 31}) {
    EXPECT_EQ(!kResets, IsMarked(usbNo)) << usbNo;
    if (kResets) {
      EXPECT_EQ(-1, StoredInfo(usbNo).mediaType) << usbNo;
    }
  }

  for (const int32_t usbNo : {0, 5, 31}) MarkStoredInfo(usbNo);
  QXDIDinfo records[2] = {Record(5, 0), Record(31, 0)};
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(records, 2));
  for (const int32_t usbNo : {0, 5, 31}) EXPECT_EQ(!kResets, IsMarked(usbNo)) << usbNo;
  EXPECT_EQ(-1, records[0].printerID);
  EXPECT_EQ(-1, records[1].printerID);
}

// An R85 that does not answer its identification is still listed, its exact model not learned. A
// build that stores failed identifications keeps the initial information for it, also where an earlier
// search had learned more; the other keeps what it had, and its identification export reports the
// failure (105).
TEST_F(SearchExportsTest, AnR85ThatFailsItsIdentificationIsListedWithoutItsModel) {
  constexpr bool kStoresFailed = BuildProfile::kSearch.storesFailedIdentifications;
  constexpr int32_t kIdentification = BuildProfile::kSearch.reportsEngineFailure ? 105 : Error_NoError;
  ASSERT_TRUE(Add23("SF2140", 2140, [](sim::Printer23Config& c) { c.infoExtra = {0x12, 0x34, 0x01}; }));
  ASSERT_EQ(Error_NoError, Search().result);
  ASSERT_EQ(0x01, StoredInfo(0).flags);
  Function("SF2140")->InjectFault({sim::FaultKind::FailedTransfer, sim::kOnWrite});

  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ASSERT_EQ(1u, found.records.size());
  EXPECT_EQ(0, found.records[0].usbNo);
  EXPECT_EQ(0, found.records[0].printerID);
  EXPECT_EQ(kStoresFailed ? 0 : 0x01, StoredInfo(0).flags);
  EXPECT_EQ(-1, StoredInfo(0).mediaType);

  // Its identification from a list of slots fails too.
  MarkStoredInfo(0);
  QXDIDinfo records[3] = {Record(0, 0), Record(32, 0), Record(64, 0)};
  ClearLog();
  EXPECT_EQ(kIdentification, QXU4GetQXDIDinfo(records, 3));
  EXPECT_EQ(!kStoresFailed, IsMarked(0));
  const std::vector<std::string> lines = LogMessages();
  const auto logged = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(logged("[T]QXU4GetQXDIDinfo Error : GetQXDIDinfo NG [i:0]\r\n"));
  EXPECT_TRUE(logged("[E]QXU4GetQXDIDinfo << END << [" + std::to_string(kIdentification) + "]\r\n"));
}

// The second build's search: only the R85 line, listed as its family and told apart by its engine.
class R85LineSearchTest : public PrinterSearchTest {
 protected:
  void SetUp() override {
    if constexpr (!BuildProfile::kIsSecond) GTEST_SKIP() << "the full build's search lists every family";
    PrinterSearchTest::SetUp();
  }
  void TearDown() override {
    if (!IsSkipped()) PrinterSearchTest::TearDown();
  }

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

TEST_F(R85LineSearchTest, NoPrinterOfAnotherFamilyIsFoundOrGivenASlot) {
  AddPrintersOfOtherFamilies();
  uint32_t sizeNeeded = 77, infoNum = 77;
  QXDIDinfo records[4];
  std::memset(records, 0xA5, sizeof records);
  EXPECT_EQ(Error_DeviceNotFound, QXUXSearchPrinters(records, sizeof records, &sizeNeeded, &infoNum));
  EXPECT_EQ(0u, sizeNeeded);
  EXPECT_EQ(0u, infoNum);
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
  expected.insert(expected.end(), {"[I]    [infoSize] 48\r\n", "[I]    [SizeNeeded] 77\r\n", "[I]    [infoNum] 77\r\n",
                                   "[T]QXUXSearchPrinters Error : Device Not Found [infoNum:0]\r\n",
                                   "[E]QXUXSearchPrinters << END << [Error_DeviceNotFound]\r\n"});
  EXPECT_EQ(expected, LogMessages());
}

TEST_F(R85LineSearchTest, TheConnectionListsOnlyTheFamilyEachDeviceAsThreeSlots) {
  AddPrintersOfOtherFamilies();
  ASSERT_TRUE(Add23("CF2140", 2140));
  ASSERT_TRUE(Add23("CF2141", 2141));
  const Listing connected = Connect();
  ASSERT_EQ(Error_NoError, connected.result);
  const int16_t slots[] = {0, 32, 64, 1, 33, 65};
  ASSERT_EQ(std::size(slots), connected.records.size());
  for (size_t i = 0; i < std::size(slots); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(slots[i], connected.records[i].usbNo);
    EXPECT_EQ(0, connected.records[i].printerID);
    EXPECT_EQ(kNoSerialNo, SerialOf(connected.records[i]));
  }
  EXPECT_EQ(0, RegisteredSlot("CF2140"));
  EXPECT_EQ(1, RegisteredSlot("CF2141"));
}

TEST_F(R85LineSearchTest, OnlyTheR85FamilyIsListedAsItsEngineTellsIt) {
  ASSERT_TRUE(Add23("SR2140", 2140, [](sim::Printer23Config& c) {
    c.deck(1).mediaType = 0x02;
    c.infoExtra = {0x12, 0x34, 0x01};
  }));
  AddPrintersOfOtherFamilies();
  ASSERT_TRUE(Add23("SR2141", 2141, [](sim::Printer23Config& c) {
    c.deck(1).mediaType = 0x04;
    c.deck(2).mediaType = 0x05;
  }));
  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  EXPECT_EQ(4 * kRecordSize, found.sizeNeeded);
  ExpectListedRecords({{0, 2140, "SR2140", 0x02}, {1, 2141, "SR2141", 0x04}, {33, 2143, "SR2141", 0x04},
                       {65, 2142, "SR2141", 0x05}},
                      found.records);
  // What each printer told, at its device's slot.
  EXPECT_EQ(0x3412, static_cast<int>(StoredInfo(0).extraInfo));
  EXPECT_EQ(0x01, StoredInfo(0).flags);
  EXPECT_EQ(0, StoredInfo(1).flags);

  // The connection lists the same slots, and their identification gives the same records.
  const Listing connected = Connect();
  ASSERT_EQ(Error_NoError, connected.result);
  std::vector<QXDIDinfo> records = connected.records;
  ASSERT_EQ(6u, records.size());
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(records.data(), static_cast<uint32_t>(records.size())));
  ExpectListedRecords({{0, 2140, "SR2140", 0x02}, {32, -1, kNoSerialNo, 0}, {64, -1, kNoSerialNo, 0},
                       {1, 2141, "SR2141", 0x04}, {33, 2143, "SR2141", 0x04}, {65, 2142, "SR2141", 0x05}},
                      records);
}

}  // namespace
}  // namespace qx::testing
