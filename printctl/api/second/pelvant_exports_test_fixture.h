// Tests of the second build's exports: the library attached with its log on, and printers on the
// test's simulator. This build's search lists only the R85 family; the 4k printers a test registers
// at their slots, as a caller that knows them would find them.
#pragma once

#include <memory>
#include <string>

#include "api/query/query_exports_test_fixture.h"
#include "link/device_path_table.h"

namespace qx::testing {

class PelvantExportsTest : public QueryExportsTest {
 protected:
  // A 4k printer of `model` behind `productId` with its slot registered: a record naming it (usbNo -1
  // when it could not be added). `family` gets the printer.
  QXDIDinfo Registered4k(const std::string& serial, uint16_t productId, int16_t model,
                         std::shared_ptr<sim::Family4k>* family = nullptr) {
    auto added = Add4k(serial, productId, model);
    if (family != nullptr) *family = added;
    QXDIDinfo record{};
    record.usbNo = added ? RegisteredSlot(serial) : int16_t{-1};
    record.printerID = model;
    return record;
  }
  // The slot of the device of `serial`, registered as a search registers it; -1 without the device.
  int16_t RegisteredSlot(const std::string& serial) const {
    const auto device = Function(serial);
    if (!device) return -1;
    return static_cast<int16_t>(
        printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str()));
  }
};

}  // namespace qx::testing
