// The two identity checks of the printer behind an open 4-series controller: by the family of its
// USB ids, and by its exact model (kind code, printer code or USB ids), against printers on the
// simulator.
#include "link/printer_id_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "link/link_test_fixture.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "sim/series4k/family4k.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;

// Gives 0x and four upper-case hex digits for trace text: 0x170 gives "0x0170", which is six
// characters plus the terminator, inside the eight bytes.
std::string Hex(uint16_t productId) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", productId);
  return text;
}

// Each test opens its printers through Open. The fixture owns their controllers, so the pointers
// it hands out stay valid until TearDown.
class PrinterIdCheckTest : public AttachedLinkTest {
 protected:
  void SetUp() override {
    AttachedLinkTest::SetUp();
    // Called only after the base fixture's SetUp, so the library is initialised on the link that
    // SetUp prepared.
    QXUXInit();
  }
  void TearDown() override {
    // The controllers are destroyed before the base fixture's TearDown, while the link they opened
    // still exists.
    controllers_.clear();
    AttachedLinkTest::TearDown();
  }

  // A printer behind `productId` answered by `family` (null: one that echoes), its path registered
  // as a search would, and a controller for its slot with its port open.
  CUSBPrinterCtrl4k* Open(const std::string& serial, uint16_t productId, std::shared_ptr<sim::Family> family) {
    auto function = AddPrinter(serial, productId, std::move(family));
    // Each failed step returns null, and every caller stops on that with ASSERT_NE.
    if (!function) return nullptr;
    const int32_t slot = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    // A negative slot means the path was not registered.
    if (slot < 0) return nullptr;
    auto controller = std::make_unique<CUSBPrinterCtrl4k>(static_cast<int16_t>(slot));
    if (!controller->OpenPort(printctl::g_interfaceName.load())) return nullptr;
    // Cleared after the port is open, so the transfers made while opening are not counted when a
    // test later looks at what was sent.
    function->ClearRecord();
    controllers_.push_back(std::move(controller));
    return controllers_.back().get();
  }

  static QXDIDinfo Claim(int16_t printerID) {
    // Every field but printerID stays zero, so only the claimed id changes between checks.
    QXDIDinfo record{};
    record.printerID = printerID;
    return record;
  }

 private:
  std::vector<std::unique_ptr<CUSBPrinterCtrl4k>> controllers_;
};

// Each product id is checked against ids inside and just outside its family. For example, 0x2100
// accepts 2100 to 2103 but refuses 2099 and 2104, and it accepts the small ids 31 to 34 but not 30
// or 35.
TEST_F(PrinterIdCheckTest, AFamilyAcceptsEachOfItsMembersByItsUsbIdsAlone) {
  struct Case {
    uint16_t productId;
    std::vector<int16_t> accepted;
    std::vector<int16_t> refused;
  };
  const Case cases[] = {
      {0x2100,
       {31, 32, 33, 34, 2100, 2101, 2102, 2103, 2120, 2121, 2122, 2123, 2130, 2131, 2132, 2133},
       {30, 35, 44, 2099, 2104, 2119, 2124, 2129, 2134, 2140, 2300}},
      {0x2140, {35, 36, 37, 38, 2140, 2141, 2142, 2143}, {34, 39, 2100, 2139, 2144, 2300}},
      {0x2300, {44, 2300}, {43, 45, 2301, 2100, 2140}},
      {0x0014, {14}, {15, 2100}},
      {0x0170, {170}, {173, 174}},
      {0x0180, {180}, {181, 183}},
  };
  // Numbers the serials FAM000, FAM001 and so on, one printer for each case.
  int n = 0;
  for (const Case& c : cases) {
    const std::string serial = "FAM00" + std::to_string(n++);
    CUSBPrinterCtrl4k* controller = Open(serial, c.productId, nullptr);
    ASSERT_NE(nullptr, controller);
    for (const int16_t id : c.accepted) {
      SCOPED_TRACE(Hex(c.productId) + " accepts " + std::to_string(id));
      const QXDIDinfo claim = Claim(id);
      EXPECT_TRUE(printctl::CheckIdInfo(controller, &claim));
    }
    for (const int16_t id : c.refused) {
      SCOPED_TRACE(Hex(c.productId) + " refuses " + std::to_string(id));
      const QXDIDinfo claim = Claim(id);
      EXPECT_FALSE(printctl::CheckIdInfo(controller, &claim));
    }
    // No bulk-out transfer happens for any claim: the family check reads only the USB ids and
    // sends the printer nothing.
    EXPECT_TRUE(Function(serial)->bulkOutTransfers().empty());
  }
}

// A case may override the simulated printer's kind code (0 keeps the model's own) or its printer
// value 0 (-1 keeps it). For example, model 173 behind 0x0170 claimed as 170 is refused, because
// its kind code names another model.
TEST_F(PrinterIdCheckTest, TheExactModelIsTheOneTheRecordNames) {
  struct Case {
    const char* what;
    uint16_t productId;
    int16_t model;      // the simulated printer
    uint16_t kindCode;  // 0: the model's own
    int16_t printerValue0;  // -1: the model's own
    int16_t claimed;
    bool accepted;
  };
  const Case cases[] = {
      {"kind code of the model", 0x0170, 173, 0, -1, 173, true},
      {"kind code names another model", 0x0170, 173, 0, -1, 170, false},
      {"kind code names another model", 0x0170, 170, 0, -1, 174, false},
      {"kind code of the model", 0x0151, 156, 0, -1, 156, true},
      {"kind code names another model", 0x0151, 156, 0, -1, 151, false},
      {"kind code of no model", 0x0141, 141, 'x', -1, 141, false},
      {"kind code of no model", 0x0141, 141, 'x', -1, 0, false},
      {"kind code of the model", 0x0141, 141, 0, -1, 141, true},
      {"printer value 0 of the model", 0x0180, 181, 0, -1, 181, true},
      {"printer value 0 of the model", 0x0180, 183, 0, -1, 183, true},
      {"printer value 0 names another model", 0x0180, 181, 0, -1, 180, false},
      {"printer value 0 of no model", 0x0180, 180, 0, 0x0300, 180, false},
      {"printer value 0 of no model", 0x0180, 180, 0, 0, 0, false},
      {"USB ids of the model", 0x0014, 14, 0, -1, 14, true},
      {"USB ids of the model", 0x0131, 131, 0, -1, 131, true},
      {"USB ids of another model", 0x0014, 14, 0, -1, 15, false},
      {"USB ids of another model", 0x0019, 19, 0, -1, 14, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": model " + std::to_string(c.model) + " claimed " +
                 std::to_string(c.claimed));
    auto printer = std::make_shared<sim::Family4k>(c.model);
    // Applied before the controller is opened, so the check reads the changed values.
    printer->Update([&c](sim::Printer4kState& s) {
      if (c.kindCode != 0) s.kindCode = c.kindCode;
      if (c.printerValue0 >= 0) s.printerValues[0] = static_cast<uint16_t>(c.printerValue0);
    });
    const std::string serial = "EXA0" + std::to_string(10 + n++);
    CUSBPrinterCtrl4k* controller = Open(serial, c.productId, printer);
    ASSERT_NE(nullptr, controller);
    const QXDIDinfo claim = Claim(c.claimed);
    EXPECT_EQ(c.accepted, printctl::CheckIdInfo462(controller, &claim));
    // A guarded read leaves the printer in its normal mode.
    EXPECT_EQ(0, printer->state().accessMode);
    // The simulated printer refused none of the commands the check sent.
    EXPECT_TRUE(printer->refusedCommands().empty());
  }
}

// A printer that answers nothing is refused for every model whose check has to ask it a code,
// unlike a check made by USB ids alone.
TEST_F(PrinterIdCheckTest, APrinterThatDoesNotAnswerItsCodeIsNotTheModel) {
  struct Case {
    uint16_t productId;
    int16_t claimed;
  };
  // A model with variants asks its kind code; series 12 and 13 their printer value 0.
  const Case cases[] = {{0x0170, 170}, {0x0151, 151}, {0x0180, 180}, {0x0180, 181}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimed);
    // A scripted family with no script added, so it gives no answer to the code question.
    auto silent = std::make_shared<sim::ScriptedFamily>();
    silent->SetReadWaitsForData(false);
    const std::string serial = "SIL00" + std::to_string(n++);
    CUSBPrinterCtrl4k* controller = Open(serial, c.productId, silent);
    ASSERT_NE(nullptr, controller);
    const QXDIDinfo claim = Claim(c.claimed);
    EXPECT_FALSE(printctl::CheckIdInfo462(controller, &claim));
    // It was asked: the refusal is the printer's silence, not the record.
    EXPECT_FALSE(Function(serial)->bulkOutTransfers().empty());
  }
}

// A controller on slot 5 that was never registered or opened, a null record and a null controller
// each make both checks return false.
TEST_F(PrinterIdCheckTest, AControllerWithoutADeviceOrARecordIsNoPrinter) {
  CUSBPrinterCtrl4k unregistered(5);
  const QXDIDinfo claim = Claim(14);
  EXPECT_FALSE(printctl::CheckIdInfo(&unregistered, &claim));
  EXPECT_FALSE(printctl::CheckIdInfo462(&unregistered, &claim));
  // This controller is registered and open, so the null record is the only thing the next two
  // checks refuse.
  CUSBPrinterCtrl4k* controller = Open("NUL001", 0x0014, nullptr);
  ASSERT_NE(nullptr, controller);
  EXPECT_FALSE(printctl::CheckIdInfo(controller, nullptr));
  EXPECT_FALSE(printctl::CheckIdInfo462(controller, nullptr));
  EXPECT_FALSE(printctl::CheckIdInfo(nullptr, &claim));
  EXPECT_FALSE(printctl::CheckIdInfo462(nullptr, &claim));
}

}  // namespace
}  // namespace qx::testing
