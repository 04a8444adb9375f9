// Tests of model 52's engine: the engines attached as the library's attach does, and a model 52 of the
// simulator registered as a search would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engines/binary/binary_engine_test_fixture.h"
#include "engines/model52/dll_func52.h"
#include "engines/print_data_list.h"
#include "link/link_globals.h"
#include "platform/clock.h"
#include "sim/model52/family52.h"

namespace qx::testing {

class Engine52Test : public BinaryEngineTest<sim::Family52, sim::Printer52State, &sim::MakeFunctionSpec52, 45> {
 protected:
  // A sheet's images are megabytes each: while one goes out, the next image's thread waits for the
  // port, and that wait of 30 s keeps a loaded machine's slack only this slow.
  Engine52Test() : BinaryEngineTest(10) {}

  QXDIDinfo AddUnit(sim::Printer52State state = {}, const char* serial = "E52001") {
    return AddPrinter(std::move(state), serial);
  }

  int32_t Submit(const QXDIDinfo& record, const QXAPrinterParams& p, const BinaryBand& band, int32_t nJid) {
    const QXAImageEffectParams e = BinaryEffect();
    printctl::CDllFunc52 engine;
    return engine.Func_QXUASendImagePrint(&p, &band.band, &e, 0, &Completions::Callback, nJid, &record);
  }

  // Submits as a caller does while the image before it still holds the printer's send lock: again
  // while the answer is busy. Real time, with the slack of a loaded machine.
  int32_t SubmitWhenFree(const QXDIDinfo& record, const QXAPrinterParams& p, const BinaryBand& band, int32_t nJid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int32_t result = Submit(record, p, band, nJid);
    while (result == Error_Printing_Busy && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      result = Submit(record, p, band, nJid);
    }
    return result;
  }

  // Real time until the printer's held group holds `count` images.
  static bool HeldImages(int16_t usbNo, int32_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      printctl::HeldJobGroup group{};
      printctl::g_printJobInfoList.GetHeldJob(usbNo, 1, &group);
      int32_t held = 0;
      for (const int32_t id : group.jobIds) held += id != -1 ? 1 : 0;
      if (held == count) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Whether the printer's job list is empty: a job of any group registers at once.
  static bool JobListClean(int16_t usbNo) {
    int32_t kind = 0, seqId = -1;
    if (!printctl::g_printJobInfoList.Register_52(usbNo, 1, &kind, &seqId)) return false;
    printctl::g_printJobInfoList.DeleteJob(usbNo, seqId);
    return seqId == 0;
  }

  // Nothing of the jobs is left: the send lock, the job list and the print data.
  static void ExpectCleanAfterJobs(const QXDIDinfo& record) {
    EXPECT_TRUE(SendLockFree(record.usbNo));
    EXPECT_TRUE(JobListClean(record.usbNo));
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
};

// A layout image of the row `multiCut` asks for.
inline QXAPrinterParams LayoutImage(int16_t width, int16_t height, int16_t multiCut) {
  QXAPrinterParams p = BinaryParams(width, height);
  p.flags1 = 0x20;
  p.multiCut = multiCut;
  return p;
}

}  // namespace qx::testing
