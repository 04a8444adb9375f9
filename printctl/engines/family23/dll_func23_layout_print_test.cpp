// Layout jobs from submission to the printed sheet, against the simulator's printer: images of
// separate jobs composed on one sheet, a partly filled sheet printed on request, and held images
// given up by a job that cannot share their sheet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/print_job_test_support.h"
#include "engines/temp_image_file.h"
#include "imaging/band_image.h"
#include "imaging/band_layout.h"

namespace qx::testing {
namespace {

constexpr int16_t kImageA = 'A', kImageB = 'B';
constexpr int32_t kDeck = 1;  // printer 31 has one deck

// The fixture of these tests, with the parameter of a parameterised suite when it is given one.
template <class... Parameter>
class LayoutPrintFixture : public Engine23Test, public Parameter... {
 protected:
  void SetUp() override {
    Engine23Test::SetUp();
    Completions::Clear();
    CaptureLog();
    slot = AddUnit(31);
    ASSERT_GE(slot, 0);
    record = Record(slot, 31);
  }
  void TearDown() override {
    if (!JobThreadsEnd(std::chrono::seconds(5))) {
      ADD_FAILURE() << "a job's thread did not end";
      printctl::g_printJobInfoList.Reset();  // releases waits that would outlive the test
      JobThreadsEnd();
    }
    printctl::DeleteAllTempFiles();
    Engine23Test::TearDown();
  }

  // Submits an image of one grey level; 0 when the job's thread runs.
  int32_t Submit(int32_t nJid, int16_t height, int16_t multiCut, uint8_t grey) {
    QXAPrinterParams setP = PrinterParams(211, 1864, height);
    if (multiCut != 0) setP.flags1 |= 0x20;
    setP.multiCut = multiCut;
    const QXAImageEffectParams effect = DefaultEffect(100);
    QXDBandImageParams band{};
    EXPECT_EQ(CreateBandImage(&band, QXRect{0, 0, 1864, height}, -1), 1);
    std::memset(band.baseAddr, grey, static_cast<size_t>(1864) * 3 * height);
    const int32_t result =
        engine.Func_QXUASendImagePrint(&setP, &band, &effect, 0, &Completions::Callback, nJid, &record);
    DeleteBandImage(&band);
    return result;
  }
  // Real time until `count` images of the deck are held. The group is read under the list's lock,
  // since the job threads write it under that lock.
  bool HeldImages(int32_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    printctl::HeldJobGroup held{};
    while (!printctl::g_printJobInfoList.GetHeldJob(slot, kDeck, &held) || held.count != count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  static CompletedJob JobOf(int32_t nJid) {
    for (const CompletedJob& job : Completions::Jobs()) {
      if (job.jobId == nJid) return job;
    }
    ADD_FAILURE() << "no callback for job " << nJid;
    return {};
  }
  // A yellow sample in the middle of sheet row y.
  static uint16_t Yellow(const sim::ReceivedPrint23& print, int32_t y) {
    return print.planes[0].at(static_cast<size_t>(y) * print.width + print.width / 2);
  }

  int32_t slot = -1;
  QXDIDinfo record{};
};

using LayoutPrintTest = LayoutPrintFixture<>;

TEST_F(LayoutPrintTest, TwoImagesOfTwoJobsPrintOnOneSheet) {
  ASSERT_EQ(Error_NoError, Submit(1, 1228, kImageA, 0));
  ASSERT_TRUE(HeldImages(1));
  ASSERT_EQ(Error_NoError, Submit(2, 1228, kImageA, 160));
  ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
  for (int32_t nJid : {1, 2}) {
    const CompletedJob job = JobOf(nJid);
    EXPECT_EQ(Error_NoError, job.errCode) << nJid << LogText();
    EXPECT_EQ(0, job.printFlag) << nJid;
    EXPECT_EQ(1, job.copyNumber) << nJid;
  }
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(1u, printed.receivedPrints);
  const sim::ReceivedPrint23& sheet = printed.prints.back();
  EXPECT_EQ(1864, sheet.width);
  EXPECT_EQ(2730, sheet.height);
  EXPECT_EQ(1, sheet.header.multiCut);
  ASSERT_TRUE(printed.lastSizeCheck.has_value());
  EXPECT_EQ(1864, printed.lastSizeCheck->first);
  EXPECT_EQ(2422, printed.lastSizeCheck->second);
  // The second job's image on top, the first 1266 rows down, white between and below.
  const uint16_t second = Yellow(sheet, 600), first = Yellow(sheet, 1900), white = Yellow(sheet, 1245);
  EXPECT_NE(first, second);
  EXPECT_NE(first, white);
  EXPECT_NE(second, white);
  EXPECT_EQ(white, Yellow(sheet, 2650));
}

TEST_F(LayoutPrintTest, APrintRequestPrintsThePartlyFilledSheet) {
  ASSERT_EQ(Error_NoError, Submit(1, 922, kImageB, 0));
  ASSERT_TRUE(HeldImages(1));
  ASSERT_EQ(Error_NoError, Submit(2, 922, kImageB, 160));
  ASSERT_TRUE(HeldImages(2));
  printctl::CDllFunc23 caller;
  ASSERT_EQ(Error_NoError, caller.Func_QXU3PrintOutorClear(1, &record));
  ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
  for (int32_t nJid : {1, 2}) {
    EXPECT_EQ(Error_NoError, JobOf(nJid).errCode) << nJid << LogText();
    EXPECT_EQ(1, JobOf(nJid).copyNumber) << nJid;
  }
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(1u, printed.receivedPrints);
  const sim::ReceivedPrint23& sheet = printed.prints.back();
  EXPECT_EQ(2730, sheet.height);
  EXPECT_EQ(3, sheet.header.multiCut);
  EXPECT_NE(Yellow(sheet, 1300), Yellow(sheet, 2200)) << "the second image at 898, the first at 1796";
  EXPECT_EQ(Yellow(sheet, 400), Yellow(sheet, 2725)) << "the third place stays white";
}

struct GiveUpCase {
  const char* name;
  int16_t height, multiCut;  // of the job that follows the held image
  bool followerPrints;       // at once, or held itself
};

using HeldImageGivenUpTest = LayoutPrintFixture<::testing::WithParamInterface<GiveUpCase>>;

TEST_P(HeldImageGivenUpTest, EndsTheHeldJobWithoutAPrint) {
  const GiveUpCase& c = GetParam();
  ASSERT_EQ(Error_NoError, Submit(1, 1228, kImageA, 0));
  ASSERT_TRUE(HeldImages(1));
  ASSERT_EQ(Error_NoError, Submit(2, c.height, c.multiCut, 160));
  ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
  const CompletedJob held = Completions::Jobs().at(0);
  EXPECT_EQ(1, held.jobId);
  EXPECT_EQ(Error_NoError, held.errCode);
  EXPECT_EQ(0, held.printFlag);
  EXPECT_EQ(0, held.copyNumber);
  if (c.followerPrints) {
    ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
    EXPECT_EQ(1, JobOf(2).copyNumber);
    const sim::Family23Record printed = family->record();
    ASSERT_EQ(1u, printed.receivedPrints);
    EXPECT_EQ(c.height, printed.prints.back().height);
    EXPECT_EQ(0, printed.prints.back().header.multiCut);
  } else {
    ASSERT_TRUE(HeldImages(1)) << "the follower starts a sheet of its own";
    EXPECT_EQ(0u, family->record().receivedPrints);
    printctl::CDllFunc23 caller;
    ASSERT_EQ(Error_NoError, caller.Func_QXU3PrintOutorClear(0, &record));
    ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
    EXPECT_EQ(0, JobOf(2).copyNumber);
    EXPECT_EQ(0u, family->record().receivedPrints);
  }
}

INSTANTIATE_TEST_SUITE_P(Followers, HeldImageGivenUpTest,
                         ::testing::Values(GiveUpCase{"AnotherSize", 1346, kImageA, false},
                                           GiveUpCase{"NoLayout", 1228, 0, true}),
                         [](const ::testing::TestParamInfo<GiveUpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::testing
