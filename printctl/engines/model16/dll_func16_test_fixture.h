// Tests of model 16's engine against the simulator's model-16 printer: the library is attached and
// initialised as for the 23 family's engine tests, and the printer is registered at a slot as a search
// would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/model16/dll_func16.h"
#include "sim/model16/family16.h"

namespace qx::testing {

class Engine16Test : public Engine23Test {
 protected:
  static constexpr const char* kSerial16 = "M16001";

  // The printer in the state `change` leaves it: its record as the search lists it.
  QXDIDinfo AddPrinter16(const std::function<void(sim::Printer16State&)>& change = {}) {
    sim::Printer16State state;
    if (change) change(state);
    family16 = std::make_shared<sim::Family16>(state);
    if (simulator().AddDevice({kSerial16, {sim::MakeFunctionSpec16(family16)}}) == nullptr) return {};
    device = Function(kSerial16);
    QXDIDinfo record{};
    record.usbNo = static_cast<int16_t>(
        printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str()));
    record.printerID = printctl::CDllFunc16::kPrinterID;
    return record;
  }
  bool Logged(const std::string& line) const { return LogText().find(line) != std::string::npos; }

  std::shared_ptr<sim::Family16> family16;
  printctl::CDllFunc16 engine16;
};

}  // namespace qx::testing
