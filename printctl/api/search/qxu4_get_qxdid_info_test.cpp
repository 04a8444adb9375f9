// The full build's connection search and the identification of its records, through their exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/printer_search_test_fixture.h"
#include "sim/fault.h"

namespace qx::testing {
namespace {

using IdentifyTest = PrinterSearchTest;

// Pairs each record's slot with its printer id, so that a whole listing's order is compared in one
// expectation.
std::vector<std::pair<int16_t, int16_t>> SlotsAndIds(const std::vector<QXDIDinfo>& records) {
  std::vector<std::pair<int16_t, int16_t>> out;
  for (const QXDIDinfo& r : records) out.emplace_back(r.usbNo, r.printerID);
  return out;
}

// Compares byte for byte, serials and media included. The sizes are compared first, so memcmp
// never reads past the shorter vector.
bool SameRecords(const std::vector<QXDIDinfo>& a, const std::vector<QXDIDinfo>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(QXDIDinfo)) == 0;
}

using Slots = std::vector<std::pair<int16_t, int16_t>>;

TEST_F(IdentifyTest, TheConnectionSearchListsSlotsWithoutAskingThePrinters) {
  ASSERT_TRUE(AddPrinterWithSorter("PS0182", 0x0180, kSorterProductId, std::make_shared<sim::Family4k>(182)));
  ASSERT_TRUE(Add23("DD2131", 2131));
  ASSERT_TRUE(Add4k("VA0156", 0x0151, 156));
  ASSERT_TRUE(AddPrinter("UN9999", kUnlistedProductId));
  const Listing listed = Connect();
  ASSERT_EQ(Error_NoError, listed.result);
  // The device added with the printer takes slot 1. The dual-deck unit is listed at 2, 34 and 66.
  // The unlisted product gets no record. Every id stays 0 because nothing was asked.
  EXPECT_EQ((Slots{{0, 0}, {1, 0}, {2, 0}, {34, 0}, {66, 0}, {3, 0}}), SlotsAndIds(listed.records));
  for (const QXDIDinfo& r : listed.records) {
    EXPECT_EQ(std::string(6, '\0'), SerialOf(r));
    EXPECT_EQ(0, r.mediaType);
  }
  // No bulk-out transfers means the connection search sent nothing to any printer.
  for (const char* serial : {"PS0182", "DD2131", "VA0156"}) EXPECT_TRUE(Function(serial)->bulkOutTransfers().empty());
  // -1 means no link was made and no info was stored; the connection search writes neither.
  EXPECT_EQ(-1, Link(0).usbNo);  // no links made
  EXPECT_EQ(-1, StoredInfo(2).mediaType);
}

TEST_F(IdentifyTest, IdentifyingTheConnectionRecordsGivesWhatTheSearchGives) {
  ASSERT_TRUE(AddPrinterWithSorter("PS0182", 0x0180, kSorterProductId, std::make_shared<sim::Family4k>(182)));
  ASSERT_TRUE(Add23("DD2131", 2131, [](sim::Printer23Config& c) {
    c.deck(2).mediaType = 0x03;
    c.infoExtra = {0x01, 0x02, 0x03};
  }));
  auto variant = Add4k("VA0156", 0x0151, 156);
  ASSERT_TRUE(variant);
  variant->Update([](sim::Printer4kState& s) { s.mediaType = 0x24; });
  ASSERT_TRUE(AddPrinter("OL0003", kOldestProductId));

  Listing listed = Connect();
  ASSERT_EQ(Error_NoError, listed.result);
  // Identifying the connection records also links the sorter and stores each printer's info, as a
  // search would.
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(listed.records.data(), listed.infoNum));
  EXPECT_EQ(1, Link(0).usbNo);  // the sorter linked here too
  EXPECT_EQ(0x0201, static_cast<int>(StoredInfo(2).extraInfo));  // unaligned in the section
  EXPECT_EQ(0x24, StoredInfo(3).mediaType);

  const Listing searched = Search();
  ASSERT_EQ(Error_NoError, searched.result);
  EXPECT_EQ((Slots{{0, 182}, {1, 1000}, {2, 2131}, {34, 2133}, {66, 2132}, {3, 156}, {4, 3}}),
            SlotsAndIds(searched.records));
  // Equal bytes mean the identification filled every field, the deck records at 34 and 66
  // included, exactly as the search did.
  EXPECT_TRUE(SameRecords(searched.records, listed.records));
}

TEST_F(IdentifyTest, ASingleDeckPrinterOfADeckFamilyLeavesItsPartnerRecordsAbsent) {
  ASSERT_TRUE(Add23("SD2100", 2100));
  Listing listed = Connect();
  ASSERT_EQ((Slots{{0, 0}, {32, 0}, {64, 0}}), SlotsAndIds(listed.records));
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(listed.records.data(), listed.infoNum));
  // The deck family reserves three slots; a single-deck printer fills only the first, and
  // WriteDeckRecords marks the other two -1.
  EXPECT_EQ((Slots{{0, 2100}, {32, -1}, {64, -1}}), SlotsAndIds(listed.records));
  EXPECT_EQ("SD2100", SerialOf(listed.records[0]));
  EXPECT_EQ(0x01, listed.records[0].mediaType);
}

// The records a caller passes end with its count, even where a unit's decks would follow.
TEST_F(IdentifyTest, NoRecordIsWrittenBeyondTheCallersCount) {
  ASSERT_TRUE(Add23("DD2121", 2121));
  ASSERT_EQ(3u, Connect().infoNum);
  // Counts 1 and 2 cut the unit's three records short. Only min(3, count - i) records may be
  // written: for count 2 at i 0, that is two records.
  for (uint32_t count : {1u, 2u}) {
    SCOPED_TRACE(count);
    // Exactly `count` records, so that the sanitizer build sees a write past them.
    auto records = std::make_unique<QXDIDinfo[]>(count);
    // Slot i * 32 matches where the unit's deck records would be listed.
    for (uint32_t i = 0; i < count; ++i) records[i] = QXDIDinfo{static_cast<int16_t>(i * 32), 0, {}, 0};
    EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(records.get(), count));
    EXPECT_EQ(2121, records[0].printerID);
    if (count == 2) {
      EXPECT_EQ(2123, records[1].printerID);
    }
  }
  // With a record beyond the count, that one stays as it was.
  QXDIDinfo three[3] = {{0, 0, {}, 0}, {32, 0, {}, 0}, {77, 77, {'K', 'E', 'E', 'P', 'M', 'E'}, 77}};
  // The third record is sentinel data that must survive a call with count 2.
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(three, 2));
  EXPECT_EQ(77, three[2].usbNo);
  EXPECT_EQ(77, three[2].printerID);
  EXPECT_EQ("KEEPME", SerialOf(three[2]));
}

TEST_F(IdentifyTest, PrintersThatDoNotOpenGive105AndTheOthersAreStillFilled) {
  ASSERT_TRUE(Add4k("FO0151", 0x0151, 156));
  ASSERT_TRUE(Add23("FO2131", 2131));
  ASSERT_TRUE(Add4k("OK0014", 0x0014, 14));
  Listing listed = Connect();
  // FO0151 is at 0, the 2131 unit at 1, 33 and 65, and OK0014 at 2.
  ASSERT_EQ((Slots{{0, 0}, {1, 0}, {33, 0}, {65, 0}, {2, 0}}), SlotsAndIds(listed.records));
  Function("FO0151")->InjectFault(sim::Fault{sim::FaultKind::FailedOpen});
  Function("FO2131")->InjectFault(sim::Fault{sim::FaultKind::FailedOpen});
  // The marks show afterwards whether anything was stored for the two printers that fail.
  MarkStoredInfo(0);
  MarkStoredInfo(1);
  ClearLog();

  // 105 is the identification error. It is returned once at the end; the loop does not stop at the
  // first failure.
  EXPECT_EQ(105, QXU4GetQXDIDinfo(listed.records.data(), listed.infoNum));
  // The unit's partner records become -1 because its records could not be expanded. OK0014 is
  // still identified after both failures.
  EXPECT_EQ((Slots{{0, 0}, {1, 0}, {33, -1}, {65, -1}, {2, 14}}), SlotsAndIds(listed.records));
  EXPECT_EQ("OK0014", SerialOf(listed.records[4]));
  // Both stay marked: this build stores nothing for a failed open or a failed engine answer.
  EXPECT_TRUE(IsMarked(0));
  EXPECT_TRUE(IsMarked(1));
  EXPECT_EQ(0x01, StoredInfo(2).mediaType);

  const std::vector<std::string> lines = LogMessages();
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("[T]QXU4GetQXDIDinfo Error : OpenPort NG [i:0]\r\n"));
  EXPECT_TRUE(has("[T]QXU4GetQXDIDinfo Error : GetQXDIDinfo NG [i:1]\r\n"));
  EXPECT_TRUE(has("[E]QXU4GetQXDIDinfo << END << [105]\r\n"));
  // The count line is logged both at START and after END.
  EXPECT_TRUE(has("[I]    [infoNumQX] 5\r\n"));
}

TEST_F(IdentifyTest, AWrongKindCodeStoresNothingButAnUnknownCodeStillReadsTheRest) {
  auto badKind = Add4k("BK0151", 0x0151, 151);
  auto badCode = Add4k("BC0180", 0x0180, 180);
  ASSERT_TRUE(badKind && badCode);
  // A kind code that matches no variant gives -1 and returns before the serial or media are read.
  badKind->Update([](sim::Printer4kState& s) { s.kindCode = 'Q'; });
  badCode->Update([](sim::Printer4kState& s) {
    s.printerValues[0] = 0x1002;
    s.printerValues[1] = 0x0100;
    s.mediaType = 0x42;
  });
  Listing listed = Connect();
  MarkStoredInfo(0);
  MarkStoredInfo(1);
  // Unknown answers are not errors here; the result stays Error_NoError.
  EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(listed.records.data(), listed.infoNum));
  ASSERT_EQ((Slots{{0, -1}, {1, -1}}), SlotsAndIds(listed.records));
  EXPECT_EQ(std::string(6, '\0'), SerialOf(listed.records[0]));
  // Still marked: the unknown-kind return stores nothing for slot 0.
  EXPECT_TRUE(IsMarked(0));
  EXPECT_EQ("BC0180", SerialOf(listed.records[1]));
  // The record's 0x02 is the normalised form of the raw 0x42 kept in the stored info.
  EXPECT_EQ(0x02, listed.records[1].mediaType);
  EXPECT_EQ(0x42, StoredInfo(1).mediaType);
  EXPECT_EQ(0x0100, StoredInfo(1).printerCode01);
}

}  // namespace
}  // namespace qx::testing
