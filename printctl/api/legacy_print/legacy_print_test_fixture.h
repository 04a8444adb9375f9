// Tests of the older series' prints through QXUASendImagePrint: 4k printers (and the sorter) on the
// test's simulator, found by the search (or, in the build whose search lists none of them, registered as
// a search would), each writing what it prints as pictures into a folder of the test; the jobs'
// callbacks as they come.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/legacy_print/printed_planes_test_support.h"
#include "api/printer_search_test_fixture.h"
#include "profile/build_profile.h"
#include "engines/engine_test_support.h"
#include "engines/print_job_test_support.h"
#include "link/device_path_table.h"
#include "link/qxddat_section.h"
#include "sim/series4k/family4k.h"
#include "sim/series4k/family4k_models.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {

// The builds a case of a table holds in: the builds number their older models apart (series 10 is the
// full build's 170 and the second's 22, the over-coat series the full build's 180 and the second's 26),
// so that a case of one build's model is left out of the other's.
enum class InBuilds { kBoth, kFull, kSecond };
constexpr bool HoldsInThisBuild(InBuilds builds) {
  return builds == InBuilds::kBoth || (builds == InBuilds::kSecond) == printctl::BuildProfile::kIsSecond;
}
// The 12-bit printers of the build's models: series 10, and the over-coat series (matte and
// multipanel pages).
inline constexpr int16_t kSeries10Model = printctl::BuildProfile::kIsSecond ? 22 : 170;
inline constexpr int16_t kOvercoatModel = printctl::BuildProfile::kIsSecond ? 26 : 180;
// The USB product id the simulator gives the 4k printers of `model`.
inline uint16_t ProductIdOf(int16_t model) {
  const sim::Printer4kModel* found = sim::FindPrinter4kModel(model);
  return found != nullptr ? found->productId : 0;
}
// The second build's search lists only its adjusted model's family, no printer of the older series.
inline constexpr bool kSearchListsOlderSeries = !printctl::BuildProfile::kIsSecond;

class LegacyPrintTest : public PrinterSearchTest {
 protected:
  // A printer writes a sheet's pictures while it takes the print-out: a large matte plane takes a
  // while in a sanitizer build, so each transfer gets 30 s of real time.
  ScopedEnv transferBound_{"QX_USB_TRANSFER_TIMEOUT_MS", "3000000"};

  void SetUp() override {
    PrinterSearchTest::SetUp();
    Completions::Clear();
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd());
    PrinterSearchTest::TearDown();
  }

  // A 4k printer of `model`, changed by `configure` before the search lists it.
  QXDIDinfo Printer(const std::string& serial, uint16_t productId, int16_t model,
                    const std::function<void(sim::Printer4kState&)>& configure = {}) {
    auto family = Add4k(serial, productId, model);
    EXPECT_TRUE(family);
    if (!family) return {};
    family->Update([&](sim::Printer4kState& s) {
      s.print.printOutputFolder = prints_.path();
      if (configure) configure(s);
    });
    printers_.push_back(family);
    if constexpr (kSearchListsOlderSeries) {
      for (const QXDIDinfo& record : Search().records) {
        if (SerialOf(record) == serial) return record;
      }
      ADD_FAILURE() << serial << " not listed";
      return {};
    } else {
      return Registered(serial, model);
    }
  }
  // The record of the printer with `serial` as `printerID`, its path registered as a search registers it.
  QXDIDinfo Registered(const std::string& serial, int16_t printerID) {
    const int16_t usbNo = RegisteredSlot(serial);
    EXPECT_GE(usbNo, 0) << serial;
    if (usbNo < 0) return {};
    QXDIDinfo record{usbNo, printerID, {}, 0};
    std::memcpy(record.serialNo, serial.data(), std::min(serial.size(), sizeof record.serialNo));
    return record;
  }
  std::shared_ptr<sim::Family4k> Family(size_t index = 0) const { return printers_.at(index); }

  static int32_t Print(const QXAPrinterParams& setP, const QXDBandImageParams& band, const QXAImageEffectParams* piep,
                       int32_t nJid, const QXDIDinfo& printer, int32_t memClear = 0) {
    return QXUASendImagePrint(&setP, &band, piep, memClear, &Completions::Callback, nJid, &printer);
  }
  // The final call of each job (progress calls have result 0 and print flag 0 too, so a job's final
  // call is its last one).
  static CompletedJob FinalCall() {
    const std::vector<CompletedJob> jobs = Completions::Jobs();
    return jobs.empty() ? CompletedJob{-1, -1, -1, -1, -1} : jobs.back();
  }
  // Nothing of the printer's jobs is left in the shared tables.
  static void ExpectNothingRegistered(int32_t usbNo) {
    const printctl::QXDDAT* section = printctl::GetQxddat();
    for (const printctl::JobInfo& info : section->JobInfoTable[usbNo]) {
      EXPECT_EQ(printctl::BuildProfile::kJobStatus.free, info.status) << "slot " << usbNo;
    }
    EXPECT_EQ(-1, section->JobNoTable[usbNo][0]);
    EXPECT_EQ(-1, section->JobNoTable[usbNo][1]);
  }
  const std::string& printsFolder() const { return prints_.path(); }
  bool Logged(const std::string& start) const {
    for (const std::string& line : LogMessages()) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }

 private:
  TempFolder prints_;
  std::vector<std::shared_ptr<sim::Family4k>> printers_;
};

}  // namespace qx::testing
