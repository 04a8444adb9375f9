// Tests of model 2600's engine: the engines attached as the library's attach
// does, and a model 2600 of the simulator registered as a search would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engines/binary/binary_engine_test_fixture.h"
#include "engines/model2600/dll_func2600.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "sim/model2600/family2600.h"

namespace qx::testing {

class Engine2600Test
    : public BinaryEngineTest<sim::Family2600, sim::Printer2600State, &sim::MakeFunctionSpec2600, 50> {
 public:
  static QXAPrinterParams Params(int16_t width, int16_t height) { return BinaryParams(width, height); }
  static QXAImageEffectParams Effect() { return BinaryEffect(); }
  using Band = BinaryBand;

 protected:
  QXDIDinfo AddUnit(sim::Printer2600State state = {}, const char* serial = "E26001") {
    return AddPrinter(std::move(state), serial);
  }

  // A link to the unit of `record`, on its pipes.
  std::unique_ptr<printctl::CUSBPrinterCtrlBaseMtx> Link(const QXDIDinfo& record) {
    auto link = std::make_unique<printctl::CUSBPrinterCtrlBaseMtx>(record.usbNo);
    link->SetPipes(1, 2);
    return link;
  }

  // A print handed to a fresh engine, as the export hands it.
  int32_t Submit(const QXDIDinfo& record, const QXAPrinterParams& p, const QXAImageEffectParams& e, const Band& band,
                 int32_t nJid) {
    printctl::CDllFunc2600 engine;
    return engine.Func_QXUASendImagePrint(&p, &band.band, &e, 0, &Completions::Callback, nJid, &record);
  }
};

using Engine2600PrintTest = Engine2600Test;

}  // namespace qx::testing
