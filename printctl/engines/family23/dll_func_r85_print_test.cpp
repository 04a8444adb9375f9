// Two-up prints on the R85 line and model 41 through the send-image-print export: the first image
// of a sheet asks the printer how many sheets will be left and, by that count, fails, prints alone at
// once, or waits for its partner.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/print_job_test_support.h"
#include "link/library_mutex_set.h"
#include "link/link_globals.h"
#include "link/mutex_ctrl.h"
#include "link/print_job_info_list23.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

// The one deck of the lines' printers.
constexpr int32_t kLinesDeck = 1;
constexpr uint16_t kOdd = 7, kEven = 8, kNone = 0, kNoCount = 32768, kUnknown = 0xFFFF;

// A line's two-up size, and the sheet two images of it make.
struct TwoUp {
  int16_t printerID;
  int16_t width, height;
  int16_t sheetHeight;
};
constexpr TwoUp kR85{35, 1568, 1076, 2190};
constexpr TwoUp k41{44, 1864, 1228, 2730};

class R85TwoUpPrintTest : public Engine23Test {
 protected:
  void SetUp() override {
    Engine23Test::SetUp();
    Completions::Clear();
  }
  void TearDown() override {
    // A held image that still waits gives up, so that no job outlives the test.
    if (record.printerID != 0) printctl::CDllFuncR85().Func_QXU3PrintOutorClear(0, &record);
    EXPECT_TRUE(JobThreadsEnd());
    Engine23Test::TearDown();
  }

  void AddPrinter(const TwoUp& line, uint16_t remain, int16_t inkSkip = 0) {
    line_ = line;
    inkSkip_ = inkSkip;
    const int32_t slot = AddUnit(line.printerID, [&](sim::Printer23Config& c) {
      c.deck(1).remainAfterAllJobs = remain;
      c.printPolls = 1;
    });
    ASSERT_GE(slot, 0);
    record = Record(slot, line.printerID);
  }

  // One image of the line's two-up sheet; the export's answer.
  int32_t SendImage(int32_t jobId) {
    CallerBand image(line_.width, line_.height, line_.width * 3);
    QXAPrinterParams params = PrinterParams(214, line_.width, line_.height);
    params.flags1 = 0x20;
    params.multiCut = 'A';
    params.inkSkip = inkSkip_;
    const QXAImageEffectParams effect = DefaultEffect(104);
    return QXUASendImagePrint(&params, &image.band, &effect, 1, &Completions::Callback, jobId, &record);
  }

  // While the held image waits nothing is printed and no job ends.
  void ExpectWaiting() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(0u, family->record().receivedPrints);
    EXPECT_TRUE(Completions::Jobs().empty());
  }

  // Real time until the held image has decided to wait for its partner (its ready mark), after which
  // it only reads the deck's group again and again.
  bool HeldImageWaitsForItsPartner() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    printctl::HeldJobGroup held{};
    while (!printctl::g_printJobInfoList.GetHeldJob(record.usbNo, kLinesDeck, &held) || held.ready == 0) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  QXDIDinfo record{};
  TwoUp line_{};
  int16_t inkSkip_ = 0;
};

TEST_F(R85TwoUpPrintTest, NoSheetsLeftFailsTheHeldImage) {
  for (const TwoUp& line : {kR85, k41}) {
    for (const uint16_t remain : {kNone, kNoCount}) {
      SCOPED_TRACE(::testing::Message() << line.printerID << " remain " << remain);
      Completions::Clear();
      AddPrinter(line, remain);
      ASSERT_EQ(Error_NoError, SendImage(1));
      ASSERT_TRUE(Completions::WaitFor(1));
      const CompletedJob job = Completions::Jobs().front();
      EXPECT_EQ(printctl::CDllFuncR85::kErrorNoSheetsLeft, job.errCode);
      EXPECT_EQ(0, job.printFlag);
      EXPECT_EQ(0, job.copyNumber);
      EXPECT_EQ(0u, family->record().receivedPrints);
      ASSERT_TRUE(JobThreadsEnd());
      simulator().RemoveDevice(kSerial);
    }
  }
}

TEST_F(R85TwoUpPrintTest, DeckTwoOfTheDualUnitCountsItsOwnSheets) {
  line_ = kR85;
  const int32_t slot = AddUnit(36, [](sim::Printer23Config& c) {
    c.deck(1).remainAfterAllJobs = kOdd;
    c.deck(2).remainAfterAllJobs = kNone;
  });
  ASSERT_GE(slot, 0);
  record = Record(slot + 64, 37);  // deck 2 as the search lists it
  ASSERT_EQ(Error_NoError, SendImage(1));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(printctl::CDllFuncR85::kErrorNoSheetsLeft, Completions::Jobs().front().errCode);
  EXPECT_EQ(0u, family->record().receivedPrints);
}

TEST_F(R85TwoUpPrintTest, AnOddCountPrintsTheHeldImageAloneAtOnce) {
  for (const TwoUp& line : {kR85, k41}) {
    SCOPED_TRACE(line.printerID);
    Completions::Clear();
    AddPrinter(line, kOdd);
    ASSERT_EQ(Error_NoError, SendImage(5));
    ASSERT_TRUE(Completions::WaitFor(1));
    const CompletedJob job = Completions::Jobs().front();
    EXPECT_EQ(0, job.errCode);
    EXPECT_EQ(5, job.jobId);
    EXPECT_EQ(1, job.copyNumber);
    const sim::Family23Record printed = family->record();
    ASSERT_EQ(1u, printed.receivedPrints);
    // The sheet of the layout, with this one image on it.
    EXPECT_EQ(line.width, printed.prints.back().width);
    EXPECT_EQ(line.sheetHeight, printed.prints.back().height);
    ASSERT_TRUE(JobThreadsEnd());
    simulator().RemoveDevice(kSerial);
  }
}

TEST_F(R85TwoUpPrintTest, AnEvenCountWaitsForThePartnerAndBothPrintOnOneSheet) {
  AddPrinter(kR85, kEven);
  ASSERT_EQ(Error_NoError, SendImage(1));
  ExpectWaiting();
  ASSERT_EQ(Error_NoError, SendImage(2));
  ASSERT_TRUE(Completions::WaitFor(2));
  for (const CompletedJob& job : Completions::Jobs()) {
    EXPECT_EQ(0, job.errCode) << job.jobId;
    EXPECT_EQ(1, job.copyNumber) << job.jobId;
  }
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(1u, printed.receivedPrints);
  EXPECT_EQ(kR85.sheetHeight, printed.prints.back().height);
}

// A lock of the job list that fails once (left by a process that died holding it) says nothing of the
// held group: the waiting image goes on waiting instead of taking its group for deleted.
TEST_F(R85TwoUpPrintTest, AHeldGroupThatCannotBeReadIsReadAgain) {
  AddPrinter(kR85, kEven);
  ASSERT_EQ(Error_NoError, SendImage(1));
  ASSERT_TRUE(HeldImageWaitsForItsPartner());
  ExpectWaiting();
  // The child dies holding it, while the held image only reads its group.
  ASSERT_EQ(0, RunInChild("HoldsAListMutex", {std::string(printctl::BuildProfile::kPrintJobInfoMutex)}));
  ExpectWaiting();
  ASSERT_EQ(Error_NoError, SendImage(2));
  ASSERT_TRUE(Completions::WaitFor(2));
  for (const CompletedJob& job : Completions::Jobs()) EXPECT_EQ(0, job.errCode) << job.jobId;
  EXPECT_EQ(1u, family->record().receivedPrints);
}

TEST_F(R85TwoUpPrintTest, AnUnknownCountOrAnInkSkipJobWaitsUntilToldOtherwise) {
  struct Case {
    uint16_t remain;
    int16_t inkSkip;
    int32_t request;  // the print-out-or-clear value given while it waits
    int16_t printed;
  };
  for (const Case& c : {Case{kUnknown, 0, 1, 1}, Case{kUnknown, 0, 0, 0}, Case{kOdd, 1, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.remain << " ink skip " << c.inkSkip << " request " << c.request);
    Completions::Clear();
    AddPrinter(kR85, c.remain, c.inkSkip);
    ASSERT_EQ(Error_NoError, SendImage(3));
    ExpectWaiting();
    ASSERT_EQ(Error_NoError, printctl::CDllFuncR85().Func_QXU3PrintOutorClear(c.request, &record));
    ASSERT_TRUE(Completions::WaitFor(1));
    const CompletedJob job = Completions::Jobs().front();
    EXPECT_EQ(0, job.errCode);
    EXPECT_EQ(c.printed, job.copyNumber);
    EXPECT_EQ(static_cast<uint32_t>(c.printed), family->record().receivedPrints);
    ASSERT_TRUE(JobThreadsEnd());
    simulator().RemoveDevice(kSerial);
  }
}

}  // namespace
}  // namespace qx::testing
