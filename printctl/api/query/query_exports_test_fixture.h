// Tests of the query and setting exports: the library attached with its log on, printers of each
// series on the test's simulator, and the records the search lists for them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/printer_search_test_fixture.h"

namespace qx::testing {

class QueryExportsTest : public PrinterSearchTest {
 protected:
  // The record the search lists for the printer with `serial` (the first, for a dual-deck unit);
  // usbNo -1 when the search does not list it.
  static QXDIDinfo Found(const std::string& serial) {
    const Listing listing = Search();
    for (const QXDIDinfo& record : listing.records) {
      if (SerialOf(record) == serial) return record;
    }
    QXDIDinfo none{};
    none.usbNo = -1;
    return none;
  }
  // The record the identification of the connected slots gives the slot of `found`; usbNo -1 when it
  // gives none.
  static QXDIDinfo Identified(const QXDIDinfo& found) {
    const Listing connected = Connect();
    EXPECT_EQ(Error_NoError, connected.result);
    std::vector<QXDIDinfo> records = connected.records;
    if (!records.empty()) {
      EXPECT_EQ(Error_NoError, QXU4GetQXDIDinfo(records.data(), static_cast<uint32_t>(records.size())));
    }
    for (const QXDIDinfo& record : records) {
      if (record.usbNo == found.usbNo) return record;
    }
    QXDIDinfo none{};
    none.usbNo = -1;
    return none;
  }
  // A record naming `printerID` at `usbNo`, as a caller may pass it without a search.
  static QXDIDinfo Record(int16_t usbNo, int16_t printerID) {
    QXDIDinfo record{};
    record.usbNo = usbNo;
    record.printerID = printerID;
    return record;
  }
};

}  // namespace qx::testing
