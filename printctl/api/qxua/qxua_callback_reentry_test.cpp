// What an application may do from inside a print job's completion callback: search the printers, ask
// the printer's status and submit its next job. The callback is the job thread's last action, after
// the job let go of the printer, so each of these succeeds there.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/query/query_exports_test_fixture.h"
#include "api/qxua/listed_printer23_test_support.h"
#include "profile/build_profile.h"
#include "engines/engine_test_support.h"
#include "engines/print_job_test_support.h"
#include "sim/model2600/family2600.h"

namespace qx::testing {
namespace {

// What the first job's callback saw of the calls it made, and the printer and records it used.
struct ReentryCalls {
  std::mutex lock;
  bool called = false;
  int32_t firstResult = -1;
  int32_t sizeResult = -1;
  int32_t searchResult = -1;
  std::vector<QXDIDinfo> found;
  int32_t statusResult = -1;
  QXDStatusInfo status{};
  int32_t submitResult = -1;
  QXDIDinfo printer{};
  const QXAPrinterParams* params = nullptr;
  const QXDBandImageParams* band = nullptr;
  const QXAImageEffectParams* effect = nullptr;
};

ReentryCalls& Reentry() {
  static ReentryCalls calls;
  return calls;
}

// The first job's callback: a search in the count-then-records pattern, a status query of its
// printer and the submission of job 2 on it, whose own end reaches Completions.
void QX_CALL SearchQueryAndSubmitFromTheCallback(int32_t errCode, int16_t, int16_t, int32_t, int32_t) {
  ReentryCalls& calls = Reentry();
  std::lock_guard<std::mutex> guard(calls.lock);
  calls.called = true;
  calls.firstResult = errCode;
  uint32_t sizeNeeded = 0, count = 0;
  calls.sizeResult = QXUXSearchPrinters(nullptr, 0, &sizeNeeded, &count);
  calls.found.assign(count, QXDIDinfo{});
  calls.searchResult = QXUXSearchPrinters(calls.found.data(), sizeNeeded, &sizeNeeded, &count);
  calls.found.resize(count);
  calls.statusResult = QXU4CheckPrinter(&calls.status, &calls.printer);
  calls.submitResult = QXUASendImagePrint(calls.params, calls.band, calls.effect, 0, &Completions::Callback, 2,
                                          &calls.printer);
}

class CallbackReentryTest : public QueryExportsTest {
 protected:
  void SetUp() override {
    QueryExportsTest::SetUp();
    Completions::Clear();
    ReentryCalls& calls = Reentry();
    std::lock_guard<std::mutex> guard(calls.lock);
    calls.called = false;
    calls.firstResult = calls.sizeResult = calls.searchResult = calls.statusResult = calls.submitResult = -1;
    calls.found.clear();
    calls.status = QXDStatusInfo{};
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd());
    QueryExportsTest::TearDown();
  }

  // Prints job 1 on `printer` and checks what its callback's calls answered and that job 2 printed.
  void ExpectTheCallbackSearchesQueriesAndSubmits(const QXDIDinfo& printer, const std::string& serial,
                                                  const QXAImageEffectParams* effect) {
    ReentryCalls& calls = Reentry();
    {
      std::lock_guard<std::mutex> guard(calls.lock);
      calls.printer = printer;
      calls.params = &params;
      calls.band = &image.band;
      calls.effect = effect;
    }
    ASSERT_EQ(Error_NoError, QXUASendImagePrint(&params, &image.band, effect, 0,
                                                &SearchQueryAndSubmitFromTheCallback, 1, &printer));
    // Job 2's thread, when the callback started it, is counted before job 1's thread ends.
    ASSERT_TRUE(JobThreadsEnd());

    std::lock_guard<std::mutex> guard(calls.lock);
    ASSERT_TRUE(calls.called);
    EXPECT_EQ(Error_NoError, calls.firstResult);
    EXPECT_EQ(Error_Something, calls.sizeResult);
    EXPECT_EQ(Error_NoError, calls.searchResult);
    ASSERT_EQ(1u, calls.found.size());
    EXPECT_EQ(printer.usbNo, calls.found[0].usbNo);
    EXPECT_EQ(printer.printerID, calls.found[0].printerID);
    EXPECT_EQ(serial, SerialOf(calls.found[0]));
    EXPECT_EQ(Error_NoError, calls.statusResult);
    EXPECT_EQ(0, calls.status.printerStatus);
    EXPECT_EQ(Error_NoError, calls.submitResult);
    // Job 2's end, which only the submission from inside job 1's callback brings.
    const std::vector<CompletedJob> ended = Completions::Jobs();
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(Error_NoError, ended[0].errCode);
    EXPECT_EQ(2, ended[0].jobId);
    EXPECT_EQ(printer.usbNo, ended[0].usbNo);
  }

  CallerBand image{40, 20, 120};
  QXAPrinterParams params = PrinterParams(100, 40, 20);
};

// A printer of the 23 family: its job holds the printer's pipes while it sends and waits for the print.
TEST_F(CallbackReentryTest, A23FamilyJobsCallbackSearchesQueriesAndSubmitsTheNextJob) {
  ASSERT_TRUE(Add23("S23001", kListedPrinter23));
  const QXDIDinfo printer = Found("S23001");
  ASSERT_GE(printer.usbNo, 0);
  ExpectTheCallbackSearchesQueriesAndSubmits(printer, "S23001", nullptr);
}

// Model 2600: its job also holds the process's send lock of the printer, under which a search of the
// process is refused with 101; the lock is free by the time the callback runs.
TEST_F(CallbackReentryTest, AModel2600JobsCallbackSearchesQueriesAndSubmitsTheNextJob) {
  if constexpr (!printctl::BuildProfile::kHasBinaryEngines) GTEST_SKIP() << "the build serves no model 2600";
  sim::Printer2600State state;
  state.serial = "00M26001";
  auto family = std::make_shared<sim::Family2600>(state);
  ASSERT_NE(simulator().AddDevice({"5M2600", {sim::MakeFunctionSpec2600(family)}}), nullptr);
  const QXDIDinfo printer = Found("M26001");
  ASSERT_GE(printer.usbNo, 0);
  const QXAImageEffectParams effect = DefaultEffect(100);
  ExpectTheCallbackSearchesQueriesAndSubmits(printer, "M26001", &effect);
  EXPECT_EQ(2u, family->record().prints.size());
}

}  // namespace
}  // namespace qx::testing
