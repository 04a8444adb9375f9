// Tests of the sorter exports and job steps: a printer that works with a sorter and its sorter, two
// functions of one device on the test's simulator, found and linked by the library's search.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "api/printer_search_test_fixture.h"
#include "sim/series4k/family4k.h"
#include "sim/sorter/family_sorter.h"

namespace qx::testing {

class SorterTest : public PrinterSearchTest {
 protected:
  using Bytes = std::vector<uint8_t>;

  void SetUp() override {
    PrinterSearchTest::SetUp();
    printer = std::make_shared<sim::Family4k>(182);
    sorter = std::make_shared<sim::FamilySorter>();
    sorter->LinkPrinter(printer);
    ASSERT_TRUE(AddPrinterWithSorter("PS0182", 0x0180, kSorterProductId, printer, sorter));
    const Listing found = Call(&QXUXSearchPrinters, 4);
    ASSERT_EQ(Error_NoError, found.result);
    ASSERT_EQ(2u, found.records.size());
    printerInfo = found.records[0];
    sorterInfo = found.records[1];
    ASSERT_EQ(182, printerInfo.printerID);
    ASSERT_EQ(1000, sorterInfo.printerID);
    ASSERT_EQ(sorterInfo.usbNo, Link(printerInfo.usbNo).usbNo);
    sorterDevice = Function("PS0182", 1);
    ASSERT_TRUE(sorterDevice);
    sorterDevice->ClearRecord();
  }

  // What the sorter got, each transfer by its command letters after ESC P.
  std::vector<std::string> SorterCommands() const {
    std::vector<std::string> letters;
    for (const Bytes& t : sorterDevice->bulkOutTransfers()) {
      letters.emplace_back(t.size() >= 4 ? std::string(t.begin() + 2, t.begin() + 4) : "?");
    }
    return letters;
  }
  // Nothing of the sorter's slot is left open.
  void ExpectSorterClosed() {
    const printctl::UsbBusyRecord& record = busy(sorterInfo.usbNo);
    EXPECT_EQ(0, record.control);
    for (int32_t pipe : record.pipe) EXPECT_EQ(0, pipe);
  }

  std::shared_ptr<sim::Family4k> printer;
  std::shared_ptr<sim::FamilySorter> sorter;
  std::shared_ptr<sim::DeviceFunction> sorterDevice;
  QXDIDinfo printerInfo{};
  QXDIDinfo sorterInfo{};
};

}  // namespace qx::testing
