// Tests of the oldest series' QXUX exports: the library attached, and printers of the series on the
// test's simulator, found by a search.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/query/query_exports_test_fixture.h"
#include "sim/oldest/family_oldest.h"

namespace qx::testing {

class QxuxExportsTest : public QueryExportsTest {
 protected:
  // A printer of the series with that printer id (its product id), and its searched record; one
  // printer of each id at most.
  QXDIDinfo AddOldest(int16_t printerID, std::shared_ptr<sim::FamilyOldest>* family = nullptr) {
    const std::string serial = "OL000" + std::to_string(printerID);
    auto made = std::make_shared<sim::FamilyOldest>(printerID);
    made->Update([](sim::OldestPrinterState& s) { s.stageMs = 20; });
    EXPECT_TRUE(AddPrinter(serial, static_cast<uint16_t>(printerID), made));
    if (family != nullptr) *family = made;
    families_[printerID] = made;
    // The search lists the series by its USB ids alone, without a serial.
    for (const QXDIDinfo& record : Search().records) {
      if (record.printerID == printerID) return record;
    }
    ADD_FAILURE() << "printer " << printerID << " not listed";
    return Record(-1, printerID);
  }
  std::shared_ptr<sim::FamilyOldest> families_[8];
};

}  // namespace qx::testing
