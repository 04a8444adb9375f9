// The full build's printer search through its export, against printers of every kind it tells apart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/library_globals.h"
#include "api/printer_search_test_fixture.h"
#include "link/device_path_table.h"
#include "sim/fault.h"

namespace qx::testing {
namespace {

using SearchTest = PrinterSearchTest;

const std::string kNoSerial(6, '\0');

TEST_F(SearchTest, AMixedSetIsListedInTheOrderFoundWithWhatEachPrinterReports) {
  ASSERT_TRUE(Add23("DD2131", 2131, [](sim::Printer23Config& c) {
    c.deck(1).mediaType = 0x02;
    c.deck(2).mediaType = 0x01;
    c.infoExtra = {0x12, 0x34, 0x01};
  }));
  auto variant = Add4k("VA0156", 0x0151, 156);
  ASSERT_TRUE(variant);
  variant->Update([](sim::Printer4kState& s) {
    s.mediaType = 0x23;
    s.mediaBackInfo = 70;
  });
  auto coded = Add4k("CO0183", 0x0180, 183);
  ASSERT_TRUE(coded);
  coded->Update([](sim::Printer4kState& s) {
    s.mediaType = 0x85;
    s.printerValues[1] = 0x0180;
  });
  ASSERT_TRUE(AddPrinter("OL0003", kOldestProductId));
  ASSERT_TRUE(AddPrinter("UN9999", kUnlistedProductId));
  ASSERT_TRUE(AddPrinterWithSorter("PS0182", 0x0180, kSorterProductId, std::make_shared<sim::Family4k>(182)));

  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  EXPECT_EQ(8u, found.infoNum);
  EXPECT_EQ(8 * kRecordSize, found.sizeNeeded);
  ExpectListedRecords({{0, 2131, "DD2131", 0x02},
                 {32, 2133, "DD2131", 0x02},
                 {64, 2132, "DD2131", 0x01},
                 {1, 156, "VA0156", 0x03},  // the media code's low nibble
                 {2, 183, "CO0183", 0x85},  // 0x80 to 0x8F kept as they are
                 {3, 3, kNoSerial, 0},      // the oldest series is not asked
                 {4, 182, "PS0182", 0x01},
                 {5, 1000, kNoSerial, 0}},
                found.records);

  // One information record per device, at its own slot; the decks have none of their own.
  EXPECT_EQ(-1, StoredInfo(0).mediaType);
  EXPECT_EQ(0x3412, static_cast<int>(StoredInfo(0).extraInfo));  // unaligned in the section
  EXPECT_EQ(0x01, StoredInfo(0).flags);
  EXPECT_EQ(0x23, StoredInfo(1).mediaType);
  EXPECT_EQ(70, StoredInfo(1).mediaBackInfo);
  EXPECT_EQ(0, StoredInfo(1).printerCode01);  // series 7 has no printer code 01
  EXPECT_EQ(0x85, StoredInfo(2).mediaType);
  EXPECT_EQ(0x0180, StoredInfo(2).printerCode01);
  EXPECT_EQ(-1, StoredInfo(3).mediaType);
  // The sorter and the printer are functions of one device: linked.
  EXPECT_EQ(5, Link(4).usbNo);
  EXPECT_EQ(1000, Link(4).printerID);
  for (int32_t usbNo : {0, 1, 2, 3, 5}) EXPECT_EQ(-1, Link(usbNo).usbNo) << usbNo;
  // The unlisted device got no slot.
  char path[256];
  printctl::GetDevicePath(path, 6);
  EXPECT_STREQ("", path);
}

TEST_F(SearchTest, AZeroSizeCallLearnsTheSizeAndABufferOfThatSizeGetsTheRecords) {
  ASSERT_TRUE(AddPrinter("OL0001", kOldestProductId));
  ASSERT_TRUE(AddPrinter("OL0002", kOldestProductId));
  uint32_t sizeNeeded = 77, infoNum = 77;
  EXPECT_EQ(Error_Something, QXUXSearchPrinters(nullptr, 0, &sizeNeeded, &infoNum));
  EXPECT_EQ(24u, sizeNeeded);
  EXPECT_EQ(2u, infoNum);

  // One byte short is still too small, and nothing is written into the buffer.
  std::vector<uint8_t> shortBuffer(23, 0xA5);
  EXPECT_EQ(Error_Something,
            QXUXSearchPrinters(reinterpret_cast<QXDIDinfo*>(shortBuffer.data()), 23, &sizeNeeded, &infoNum));
  EXPECT_EQ(std::vector<uint8_t>(23, 0xA5), shortBuffer);

  // A larger buffer is cleared behind the records.
  const Listing found = Call(&QXUXSearchPrinters, 4);
  ASSERT_EQ(Error_NoError, found.result);
  ExpectListedRecords({{0, 3, kNoSerial, 0}, {1, 3, kNoSerial, 0}}, found.records);
  // A size that holds the records but no null buffer: refused once the size is known to suffice.
  EXPECT_EQ(Error_FuncParamError, QXUXSearchPrinters(nullptr, 24, &sizeNeeded, &infoNum));
  EXPECT_EQ(2u, infoNum);
}

TEST_F(SearchTest, TheBufferBehindTheRecordsIsCleared) {
  ASSERT_TRUE(AddPrinter("OL0001", kOldestProductId));
  std::vector<QXDIDinfo> buffer(3);
  std::memset(buffer.data(), 0xA5, sizeof(QXDIDinfo) * buffer.size());
  uint32_t sizeNeeded = 0, infoNum = 0;
  ASSERT_EQ(Error_NoError, QXUXSearchPrinters(buffer.data(), 3 * kRecordSize, &sizeNeeded, &infoNum));
  ASSERT_EQ(1u, infoNum);
  const QXDIDinfo zero{};
  EXPECT_EQ(0, std::memcmp(&zero, &buffer[1], sizeof zero));
  EXPECT_EQ(0, std::memcmp(&zero, &buffer[2], sizeof zero));
}

TEST_F(SearchTest, APrintOfThisProcessStillSendingRefusesBothListings) {
  ASSERT_TRUE(AddPrinter("OL0001", kOldestProductId));
  printctl::g_sendImagePrintLock[7].store(1);
  uint32_t sizeNeeded = 77, infoNum = 77;
  QXDIDinfo buffer[1];
  EXPECT_EQ(Error_Busy, QXUXSearchPrinters(buffer, sizeof buffer, &sizeNeeded, &infoNum));
  EXPECT_EQ(Error_Busy, QXUXConnectionPrinters(buffer, sizeof buffer, &sizeNeeded, &infoNum));
  EXPECT_EQ(77u, infoNum);
  char path[256];
  printctl::GetDevicePath(path, 0);
  EXPECT_STREQ("", path);  // the devices were not looked at
  // Once the data has gone out, the search runs again.
  printctl::g_sendImagePrintLock[7].store(0);
  EXPECT_EQ(Error_NoError, Search().result);
}

TEST_F(SearchTest, APrinterWhosePipesDoNotOpenIsListedUnaskedAndItsInformationNotStored) {
  struct Case {
    const char* serial;
    uint16_t productId;
    int16_t model;
    int16_t listedID;  // 0 where the exact model is read from the printer
  } cases[] = {
      {"FO0151", 0x0151, 156, 0},  // variants
      {"FO0180", 0x0180, 183, 0},  // identified by its code
      {"FO0014", 0x0014, 14, 14},  // its USB ids name it exactly
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Add4k(c.serial, c.productId, c.model));
    Function(c.serial)->InjectFault(sim::Fault{sim::FaultKind::FailedOpen});
  }
  ASSERT_TRUE(Add23("FO2131", 2131));
  Function("FO2131")->InjectFault(sim::Fault{sim::FaultKind::FailedOpen});
  for (int32_t usbNo = 0; usbNo < 4; ++usbNo) MarkStoredInfo(usbNo);

  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ExpectListedRecords({{0, 0, kNoSerial, 0}, {1, 0, kNoSerial, 0}, {2, 14, kNoSerial, 0}, {3, 0, kNoSerial, 0xFFFF}},
                found.records);
  for (int32_t usbNo = 0; usbNo < 4; ++usbNo) EXPECT_TRUE(IsMarked(usbNo)) << usbNo;
}

TEST_F(SearchTest, APrinterThatAnswersItsModelWronglyIsListedAsUnknown) {
  auto badKind = Add4k("BK0151", 0x0151, 151);
  auto badCode = Add4k("BC0180", 0x0180, 180);
  ASSERT_TRUE(badKind && badCode);
  badKind->Update([](sim::Printer4kState& s) { s.kindCode = 'Q'; });
  badCode->Update([](sim::Printer4kState& s) { s.printerValues[0] = 0x1002; });
  MarkStoredInfo(0);
  MarkStoredInfo(1);

  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  // Asked nothing more: no serial, no media; the initial information is stored.
  ExpectListedRecords({{0, -1, kNoSerial, 0}, {1, -1, kNoSerial, 0}}, found.records);
  EXPECT_EQ(-1, StoredInfo(0).mediaType);
  EXPECT_EQ(-1, StoredInfo(1).mediaType);
}

TEST_F(SearchTest, TheSameDevicesKeepTheirSlotsAcrossSearchesAndUnpluggedOnesKeepTheirs) {
  ASSERT_TRUE(AddPrinter("SL0001", kOldestProductId));
  ASSERT_TRUE(Add4k("SL0002", 0x0014, 14));
  ExpectListedRecords({{0, 3, kNoSerial, 0}, {1, 14, "SL0002", 0x01}}, Search().records);

  ASSERT_TRUE(simulator().RemoveDevice("SL0001"));
  ASSERT_TRUE(AddPrinter("SL0003", kOldestProductId));
  ExpectListedRecords({{1, 14, "SL0002", 0x01}, {2, 3, kNoSerial, 0}}, Search().records);

  ASSERT_TRUE(AddPrinter("SL0001", kOldestProductId));  // plugged in again, found last
  ExpectListedRecords({{1, 14, "SL0002", 0x01}, {2, 3, kNoSerial, 0}, {0, 3, kNoSerial, 0}}, Search().records);
}

TEST_F(SearchTest, ADeviceFindsNoSlotInAFullPathTableAndIsSkipped) {
  for (int i = 0; i < 31; ++i) {
    const std::string path = "\\\\?\\usb#vid_7f3e&pid_0003#GONE" + std::to_string(i) + "&0#{x}";
    ASSERT_EQ(i, printctl::RegisterDevicePath(path.c_str(), "USB\\VID_7F3E&PID_0003"));
  }
  ASSERT_TRUE(AddPrinter("FULL01", kOldestProductId));
  ASSERT_TRUE(AddPrinter("FULL02", kOldestProductId));
  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ExpectListedRecords({{31, 3, kNoSerial, 0}}, found.records);

  ASSERT_TRUE(simulator().RemoveDevice("FULL01"));
  uint32_t sizeNeeded = 0, infoNum = 0;
  EXPECT_EQ(Error_DeviceNotFound, QXUXSearchPrinters(nullptr, 0, &sizeNeeded, &infoNum));
}

// 31 single printers and a dual-deck unit found last: the unit's three records all fit, in both listings.
TEST_F(SearchTest, ADualDeckUnitFoundWhen31RecordsAreListedBringsAll34) {
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(AddPrinter("MANY" + std::to_string(10 + i), kOldestProductId));
  ASSERT_TRUE(Add23("DD2101", 2101));
  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ASSERT_EQ(34u, found.infoNum);
  EXPECT_EQ(34 * kRecordSize, found.sizeNeeded);
  EXPECT_EQ(30, found.records[30].usbNo);
  ExpectListedRecords({{31, 2101, "DD2101", 0x01}, {63, 2103, "DD2101", 0x01}, {95, 2102, "DD2101", 0x01}},
                std::vector<QXDIDinfo>(found.records.begin() + 31, found.records.end()));

  // The connection search lists the unit's slot with both deck slots as well.
  const Listing listed = Connect();
  ASSERT_EQ(Error_NoError, listed.result);
  ASSERT_EQ(34u, listed.infoNum);
  ExpectListedRecords({{31, 0, kNoSerial, 0}, {63, 0, kNoSerial, 0}, {95, 0, kNoSerial, 0}},
                std::vector<QXDIDinfo>(listed.records.begin() + 31, listed.records.end()));
}

TEST_F(SearchTest, ASorterLinkSurvivesASearchWithoutTheSorter) {
  ASSERT_TRUE(AddPrinterWithSorter("PS0181", 0x0180, kSorterProductId, std::make_shared<sim::Family4k>(181)));
  ASSERT_EQ(Error_NoError, Search().result);
  ASSERT_EQ(1, Link(0).usbNo);

  // The same printer on its own, its sorter gone.
  ASSERT_TRUE(simulator().RemoveDevice("PS0181"));
  ASSERT_TRUE(AddPrinterWithSorter("PS0181", 0x0180, 0x9999, std::make_shared<sim::Family4k>(181)));
  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ExpectListedRecords({{0, 181, "PS0181", 0x01}}, found.records);
  EXPECT_EQ(1, Link(0).usbNo);
  EXPECT_EQ(1000, Link(0).printerID);
}

TEST_F(SearchTest, APrinterOfAnotherDeviceIsNotLinkedToTheSorter) {
  ASSERT_TRUE(AddPrinterWithSorter("PSA182", 0x0180, kSorterProductId, std::make_shared<sim::Family4k>(182)));
  ASSERT_TRUE(Add4k("PSB182", 0x0180, 182));           // a sorter printer of its own device
  ASSERT_TRUE(Add4k("PSA18", 0x0180, 182));            // a serial that begins like the sorter's
  ASSERT_EQ(Error_NoError, Search().result);
  EXPECT_EQ(1, Link(0).usbNo);
  EXPECT_EQ(-1, Link(2).usbNo);
  EXPECT_EQ(-1, Link(3).usbNo);
}

TEST_F(SearchTest, TheLogShowsArgumentsResultAndRecords) {
  ASSERT_TRUE(AddPrinter("LG0003", kOldestProductId));
  QXDIDinfo buffer[2] = {{5, 6, {'A', 'B', 'C', 'D', 'E', 'F'}, 7}, {8, 9, {}, 10}};
  uint32_t sizeNeeded = 3, infoNum = 2;
  ClearLog();
  // The buffer holds one record by its size: only that one is shown.
  ASSERT_EQ(Error_NoError, QXUXSearchPrinters(buffer, 20, &sizeNeeded, &infoNum));
  const std::vector<std::string> expected = {
      "[I]QXUXSearchPrinters >> START >>\r\n",
      "[I]    [pIDInfo(0)] usbNo:5, printerID:6, serialNo:ABCDEF, mediaType:7\r\n",
      "[I]    [infoSize] 20\r\n",
      "[I]    [SizeNeeded] 3\r\n",
      "[I]    [infoNum] 2\r\n",
      "[E]QXUXSearchPrinters << END << [Error_NoError]\r\n",
      "[I]    [pIDInfo(0)] usbNo:0, printerID:3, serialNo:, mediaType:0\r\n",
      "[I]    [infoSize] 20\r\n",
      "[I]    [SizeNeeded] 12\r\n",
      "[I]    [infoNum] 1\r\n",
  };
  EXPECT_EQ(expected, LogMessages());

  ClearLog();
  EXPECT_EQ(Error_Something, QXUXSearchPrinters(nullptr, 0, &sizeNeeded, &infoNum));
  EXPECT_EQ((std::vector<std::string>{
                "[I]QXUXSearchPrinters >> START >>\r\n",
                "[I]    [pIDInfo] NULL\r\n",
                "[I]    [infoSize] 0\r\n",
                "[I]    [SizeNeeded] 12\r\n",
                "[I]    [infoNum] 1\r\n",
                "[T]QXUXSearchPrinters Error : Less Buffer [infoSize:0, SizeNeeded:12]\r\n",
                "[E]QXUXSearchPrinters << END << [Error_Something]\r\n",
            }),
            LogMessages());

  ClearLog();
  EXPECT_EQ(Error_FuncParamError, QXUXSearchPrinters(nullptr, 0, nullptr, &infoNum));
  const std::vector<std::string> refused = LogMessages();
  ASSERT_EQ(3u, refused.size());
  EXPECT_EQ(0u, refused[1].rfind("[T]QXUXSearchPrinters Error : CheckParam NG [SizeNeeded:0, infoNum:", 0)) << refused[1];
  EXPECT_EQ("[E]QXUXSearchPrinters << END << [Error_FuncParamError]\r\n", refused[2]);
}

TEST_F(SearchTest, TheFailureLinesNameTheirStep) {
  uint32_t sizeNeeded = 0, infoNum = 0;
  ClearLog();
  EXPECT_EQ(Error_DeviceNotFound, QXUXConnectionPrinters(nullptr, 0, &sizeNeeded, &infoNum));
  std::vector<std::string> lines = LogMessages();
  ASSERT_EQ(7u, lines.size());
  EXPECT_EQ("[I]    [pIDInfoQX] NULL\r\n", lines[1]);
  EXPECT_EQ("[I]    [infoSizeQX] 0\r\n", lines[2]);
  EXPECT_EQ("[T]QXUXConnectionPrinters Error : Device Not Found [infoNum:0]\r\n", lines[5]);
  EXPECT_EQ("[E]QXUXConnectionPrinters << END << [Error_DeviceNotFound]\r\n", lines[6]);

  ASSERT_TRUE(AddPrinter("LG0003", kOldestProductId));
  ClearLog();
  EXPECT_EQ(Error_FuncParamError, QXUXConnectionPrinters(nullptr, 12, &sizeNeeded, &infoNum));
  lines = LogMessages();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("[T]QXUXConnectionPrinters Error : CheckParam NG [pIDInfoQX:0]\r\n", lines[lines.size() - 2]);

  printctl::g_sendImagePrintLock[0].store(1);
  ClearLog();
  EXPECT_EQ(Error_Busy, QXUXSearchPrinters(nullptr, 0, &sizeNeeded, &infoNum));
  lines = LogMessages();
  ASSERT_EQ(7u, lines.size());
  EXPECT_EQ("[T]QXUXSearchPrinters Error : PrintProcessing\r\n", lines[5]);
  EXPECT_EQ("[E]QXUXSearchPrinters << END << [Error_Busy]\r\n", lines[6]);
  printctl::g_sendImagePrintLock[0].store(0);
}

// The R85 line and model 41: each member identified by its engine.
class R85SearchTest : public PrinterSearchTest {
 protected:
  // Each member as its printer reports itself: the model character and whether it is the dual unit.
  void AddMembers() {
    const auto media = [](uint8_t deck1, uint8_t deck2) {
      return [=](sim::Printer23Config& c) {
        c.deck(1).mediaType = deck1;
        c.deck(2).mediaType = deck2;
      };
    };
    ASSERT_TRUE(Add23("RD0036", 36, media(0x03, 0x04)));
    ASSERT_TRUE(Add23("RS2140", 2140, media(0x05, 0)));
    ASSERT_TRUE(Add23("FS0044", 44, media(0x06, 0)));
    ASSERT_TRUE(Add23("FS2300", 2300, media(0xFF, 0)));
  }
};

const std::vector<ListedRecord> kMembers = {
    {0, 36, "RD0036", 0x03},  {32, 38, "RD0036", 0x03}, {64, 37, "RD0036", 0x04},
    {1, 2140, "RS2140", 0x05}, {2, 44, "FS0044", 0x06},  {3, 2300, "FS2300", 0xFFFF},
};

TEST_F(R85SearchTest, EachMemberIsFoundAsWhatItReportsAndTheDualUnitAsThreePrinters) {
  AddMembers();
  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  ExpectListedRecords(kMembers, found.records);
}

TEST_F(R85SearchTest, TheIdentificationExportAsksEachMemberOfTheConnectedRecords) {
  AddMembers();
  const Listing connected = Connect();
  ASSERT_EQ(Error_NoError, connected.result);
  // Three unasked records per device of these lines.
  ASSERT_EQ(12u, connected.records.size());
  std::vector<QXDIDinfo> records = connected.records;
  ASSERT_EQ(Error_NoError, QXU4GetQXDIDinfo(records.data(), static_cast<uint32_t>(records.size())));
  // A single-deck printer's two partner records are no printers.
  std::vector<QXDIDinfo> printers;
  for (const QXDIDinfo& r : records) {
    if (r.printerID != -1) printers.push_back(r);
  }
  ExpectListedRecords(kMembers, printers);
}

}  // namespace
}  // namespace qx::testing
