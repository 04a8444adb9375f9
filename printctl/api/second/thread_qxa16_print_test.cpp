// A model-16 job of the second build on its thread, against the simulator's printer: a print end to
// end, jobs the printer cannot take now, two jobs that share the printer, and the waits that give up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/second/thread_qxa16_print.h"
#include "engines/second/model16_second_test_fixture.h"
#include "link/job_no_table.h"
#include "link/qxddat_section.h"
#include "link/second/job_info_two_slots.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CPrintData16;

constexpr int16_t kSmallWidth16 = 16;
constexpr int16_t kSmallHeight16 = 4;

// The job-number slots of a printer as a test sets them or finds them.
struct JobNoSlots16 {
  int32_t first;
  int32_t second;
  bool operator==(const JobNoSlots16&) const = default;
};
JobNoSlots16 ReadJobNoSlots16(int32_t usbNo) { return {printctl::GetJobNo(usbNo, 1), printctl::GetJobNo(usbNo, 2)}; }

// What a finished job left of itself in the shared tables and the print-data list.
void ExpectJobGone16(int32_t usbNo) {
  for (const printctl::JobInfo& info : printctl::GetQxddat()->JobInfoTable[usbNo]) {
    EXPECT_EQ(-1, info.jobNo);
    EXPECT_EQ(printctl::BuildProfile::kJobStatus.free, info.status);
  }
  EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
}

// A job of one print frame registered in the JobInfo table and filled as the send-image-print core
// fills it; null when the table refuses it.
CPrintData16* MakeJob16(const QXDIDinfo& record, const QXAPrinterParams& params, const QXDBandImageParams& band,
                        const QXAImageEffectParams& effect, int32_t nJid) {
  int32_t jobNo = -1;
  if (!printctl::RegistJobInfo(record, jobNo, 1)) return nullptr;
  auto* job = new CPrintData16;
  printctl::g_printDataList.Add(job);
  job->jobSeqId = jobNo;
  job->completionCallback = &Completions::Callback;
  job->SetIDInfo(&record);
  job->jobNo = nJid;
  EXPECT_EQ(0, job->SetPrinterParams_A(&params));
  EXPECT_EQ(0, job->SetImageEffectParams_A(&effect, printctl::CDllFunc16::kFamily));
  EXPECT_EQ(0, job->SetBandImagePaperSize(&band, &params));
  job->errorCode = 0;
  return job;
}

// Hands the job to its thread as the core does: counted, started, its handle closed at once.
bool StartJob16(CPrintData16* job) {
  printctl::AddJobThread(job);
  const plat::Handle handle = plat::BeginThread(&printctl::thread_QXA16Print, job, nullptr);
  if (handle == plat::kInvalidHandle) {
    printctl::CancelJobThread(job);
    return false;
  }
  plat::CloseHandle(handle);
  return true;
}

// Whole sheets take real time to send, and the jobs of the printer share its port: the clock runs
// ten times slower here than in the other tests, so that the ports' bounds outlast the transfers.
class ThreadQxa16PrintTest : public Model16SecondTest {
 protected:
  ThreadQxa16PrintTest() : Model16SecondTest(10) {}
};

TEST_F(ThreadQxa16PrintTest, AJobPrintsItsPlanesAndEndsWhenTheCounterHasRisen) {
  TempFolder pictures;
  const QXDIDinfo record = AddPrinter16([&](sim::Printer16State& s) {
    s.lifeCounter = 500;
    s.printTimeMs = 1000;
    s.printOutputFolder = pictures.path();
  });
  constexpr int16_t kHeight = 1868;  // code 10's size in this build only
  CallerBand image(kWidth16, kHeight, kWidth16 * 3);
  CPrintData16* job = MakeJob16(record, Params16(kWidth16, kHeight), image.band, Effect16(-1, 259), 42);
  ASSERT_NE(nullptr, job);
  ASSERT_TRUE(StartJob16(job));
  const CompletedJob done = Completed16();
  EXPECT_EQ(0, done.errCode);
  EXPECT_EQ(0, done.printFlag);
  EXPECT_EQ(1, done.copyNumber);
  EXPECT_EQ(42, done.jobId);
  EXPECT_EQ(record.usbNo, done.usbNo);

  EXPECT_EQ(501u, family16->state().lifeCounter);
  const auto prints = family16->prints();
  ASSERT_EQ(1u, prints.size());
  EXPECT_TRUE(prints[0].printed);
  EXPECT_EQ(10, prints[0].multiCut);
  EXPECT_EQ(-1, prints[0].overcoat);
  ASSERT_EQ(3u, prints[0].planes.size());
  const size_t left = (2560 - kWidth16) / 2;
  for (size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(static_cast<uint32_t>(kHeight), prints[0].planes[p].height);
    EXPECT_EQ(image.pixels[p], prints[0].planes[p].samples[left]);
    EXPECT_EQ(0xFF, prints[0].planes[p].samples[left - 1]);
  }
  ASSERT_EQ(1u, prints[0].files.size());
  EXPECT_TRUE(std::filesystem::exists(prints[0].files[0]));
  ExpectJobGone16(record.usbNo);
  EXPECT_EQ((JobNoSlots16{-1, -1}), ReadJobNoSlots16(record.usbNo));
}

TEST_F(ThreadQxa16PrintTest, AJobBehindAnotherSharesThePrinterAndEndsAfterIt) {
  const QXDIDinfo record = AddPrinter16([](sim::Printer16State& s) {
    s.lifeCounter = 10;
    s.printTimeMs = 40000;
  });
  CallerBand first(kSmallWidth16, kSmallHeight16, kSmallWidth16 * 3);
  CallerBand second(kSmallWidth16, kSmallHeight16, kSmallWidth16 * 3);
  second.pixels[0] = 0x44;
  const QXAPrinterParams params = Params16(kSmallWidth16, kSmallHeight16);
  CPrintData16* one = MakeJob16(record, params, first.band, Effect16(), 1);
  CPrintData16* two = MakeJob16(record, params, second.band, Effect16(), 2);
  ASSERT_NE(nullptr, one);
  ASSERT_NE(nullptr, two);
  ASSERT_TRUE(StartJob16(one));
  ASSERT_TRUE(StartJob16(two));
  ASSERT_TRUE(Completions::WaitFor(2));
  const auto jobs = Completions::Jobs();
  EXPECT_EQ(1, jobs[0].jobId);
  EXPECT_EQ(2, jobs[1].jobId);
  for (const CompletedJob& job : jobs) {
    SCOPED_TRACE(job.jobId);
    EXPECT_EQ(0, job.errCode);
    EXPECT_EQ(0, job.printFlag);
    EXPECT_EQ(1, job.copyNumber);
  }
  // The second went out while the first printed, into the printer's last free buffer, and ended only
  // once its own sheet was out.
  const auto prints = family16->prints();
  ASSERT_EQ(2u, prints.size());
  EXPECT_TRUE(prints[0].printed && prints[1].printed);
  EXPECT_EQ(0x44, prints[1].planes[0].samples[(2560 - kSmallWidth16) / 2]);
  EXPECT_EQ(12u, family16->state().lifeCounter);
  ExpectJobGone16(record.usbNo);
  EXPECT_EQ((JobNoSlots16{-1, -1}), ReadJobNoSlots16(record.usbNo));
}

// Jobs of the thread at the tests' own clock.
class ThreadQxa16Test : public Model16SecondTest {};

TEST_F(ThreadQxa16Test, AJobThePrinterCannotTakeNowEndsAtOnceUnprinted) {
  enum class Slots { kNone, kFirst, kSecond, kBoth };
  struct Case {
    const char* name;
    std::function<void(sim::Printer16State&)> printer;
    std::string deviceId;
    Slots slots;
    int16_t width;
    int32_t result;
  };
  const Case cases[] = {
      {"no free buffer", [](sim::Printer16State& s) { s.buffersStuck = true; }, "", Slots::kNone, kSmallWidth16,
       Error_Printing_Busy},
      {"first job number taken, two buffers free", {}, "", Slots::kFirst, kSmallWidth16, Error_Printing_Busy},
      {"second job number taken, two buffers free", {}, "", Slots::kSecond, kSmallWidth16, Error_Printing_Busy},
      {"both job numbers taken", [](sim::Printer16State& s) { s.printBuffers = 1; }, "", Slots::kBoth,
       kSmallWidth16, Error_Printing_Busy},
      {"another model", {}, "MFG:QX;MODEL:QX1700DW;", Slots::kNone, kSmallWidth16, Error_FuncParamError},
      {"printer in error", [](sim::Printer16State& s) { s.errorStatus = 1100; }, "", Slots::kNone, kSmallWidth16,
       1002},
      {"band wider than the planes", {}, "", Slots::kNone, 2561, 1000},
  };
  size_t completed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QXDIDinfo record = AddPrinter16(c.printer, c.deviceId);
    // Numbers other jobs of the printer hold.
    int32_t held = -1;
    if (c.slots == Slots::kFirst || c.slots == Slots::kBoth) printctl::AllocJobNo(record.usbNo, held, false);
    if (c.slots == Slots::kSecond || c.slots == Slots::kBoth) printctl::AllocJobNo(record.usbNo, held, true);
    const JobNoSlots16 before = ReadJobNoSlots16(record.usbNo);
    CallerBand image(c.width, kSmallHeight16, c.width * 3);
    const uint32_t start = plat::GetTickCount();
    CPrintData16* job = MakeJob16(record, Params16(c.width, kSmallHeight16), image.band, Effect16(), 7);
    ASSERT_NE(nullptr, job);
    ASSERT_TRUE(StartJob16(job));
    const CompletedJob done = Completed16(++completed);
    // No waiting for the printer to have room, as the full build's three minutes would be.
    EXPECT_LT(plat::GetTickCount() - start, 100000u);
    EXPECT_EQ(c.result, done.errCode);
    EXPECT_EQ(0, done.printFlag);
    EXPECT_EQ(0, done.copyNumber);
    EXPECT_TRUE(family16->prints().empty());
    EXPECT_EQ(before, ReadJobNoSlots16(record.usbNo));
    ASSERT_TRUE(JobThreadsEnd());
    ExpectJobGone16(record.usbNo);
    printctl::ResetJobNos();
    simulator().RemoveDevice(kSerial16Second);
  }
}

TEST_F(ThreadQxa16Test, NoArgumentIsNoJob) { EXPECT_EQ(0u, printctl::thread_QXA16Print(nullptr)); }

// Waits of minutes. Before a job has touched its printer the clock runs a thousand times faster;
// once it talks to the printer, two hundred times, so that the transfers' bounds still fit a loaded
// machine.
template <uint32_t kTimeScale>
class ThreadQxa16WaitFixture : public Model16SecondTest {
 protected:
  ThreadQxa16WaitFixture() : Model16SecondTest(kTimeScale) {}

  struct AheadCase16 {
    const char* name;
    int32_t aheadStatus;
    uint32_t atLeast;  // ms on the job's clock
    uint32_t below;
    int16_t printFlag;
    size_t prints;
  };
  // A job behind one that stays at its status ends with 102 after the wait's time-out, and leaves the
  // job ahead as it was.
  void ExpectAheadTimesOut16(const AheadCase16& c, size_t completed) {
    SCOPED_TRACE(c.name);
    const QXDIDinfo record = AddPrinter16();
    int32_t ahead = -1;
    ASSERT_TRUE(printctl::RegistJobInfo(record, ahead, 1));
    ASSERT_TRUE(printctl::SetJobInfoStatus(c.aheadStatus, record.usbNo, ahead));
    CallerBand image(kSmallWidth16, kSmallHeight16, kSmallWidth16 * 3);
    CPrintData16* job = MakeJob16(record, Params16(kSmallWidth16, kSmallHeight16), image.band, Effect16(), 3);
    ASSERT_NE(nullptr, job);
    const uint32_t start = plat::GetTickCount();
    ASSERT_TRUE(StartJob16(job));
    const CompletedJob done = Completed16(completed);
    const uint32_t took = plat::GetTickCount() - start;
    EXPECT_GE(took, c.atLeast);
    EXPECT_LT(took, c.below);
    EXPECT_EQ(Error_Printing_Busy, done.errCode);
    EXPECT_EQ(c.printFlag, done.printFlag);
    EXPECT_EQ(0, done.copyNumber);
    EXPECT_EQ(c.prints, family16->prints().size());
    if (c.prints == 0) {
      EXPECT_EQ(0u, device16->openCount());
    }
    ASSERT_TRUE(JobThreadsEnd());
    printctl::JobInfo info{};
    EXPECT_TRUE(printctl::GetJobInfo(info, record.usbNo, ahead));
    EXPECT_FALSE(printctl::GetJobInfo(info, record.usbNo, ahead + 1));
    EXPECT_EQ((JobNoSlots16{-1, -1}), ReadJobNoSlots16(record.usbNo));
    printctl::DeleteJobInfo(record.usbNo, ahead);
    simulator().RemoveDevice(kSerial16Second);
  }
};

using ThreadQxa16WaitTest = ThreadQxa16WaitFixture<1000>;
using ThreadQxa16WaitAtPrinterTest = ThreadQxa16WaitFixture<200>;

TEST_F(ThreadQxa16WaitTest, AJobAheadThatDoesNotMoveOnEndsTheJobBeforeItTouchesThePrinter) {
  const AheadCase16 cases[] = {
      {"before the image: 60 s", 1, 60000, 600000, 0, 0},
      {"before sending: 600 s", 3, 600000, 1200000, 0, 0},
  };
  size_t completed = 0;
  for (const AheadCase16& c : cases) ExpectAheadTimesOut16(c, ++completed);
}

TEST_F(ThreadQxa16WaitAtPrinterTest, AJobAheadThatDoesNotGoEndsTheJobWithItsPrintOut) {
  // The print is out, but its end is not waited for while the job ahead is still there.
  ExpectAheadTimesOut16({"before the print end: 600 s", 6, 600000, 1200000, 1, 1}, 1);
}

TEST_F(ThreadQxa16WaitAtPrinterTest, APrintWhoseEndIsNotSeenWithinThreeMinutesEndsTheJobWithOne) {
  const QXDIDinfo record = AddPrinter16([](sim::Printer16State& s) { s.printTimeMs = 100000000; });
  CallerBand image(kSmallWidth16, kSmallHeight16, kSmallWidth16 * 3);
  CPrintData16* job = MakeJob16(record, Params16(kSmallWidth16, kSmallHeight16), image.band, Effect16(), 5);
  ASSERT_NE(nullptr, job);
  const uint32_t start = plat::GetTickCount();
  ASSERT_TRUE(StartJob16(job));
  const CompletedJob done = Completed16();
  EXPECT_GE(plat::GetTickCount() - start, 180000u);
  EXPECT_EQ(Error_Something, done.errCode);
  EXPECT_EQ(1, done.printFlag);
  EXPECT_EQ(0, done.copyNumber);
  const auto prints = family16->prints();
  ASSERT_EQ(1u, prints.size());
  EXPECT_FALSE(prints[0].printed);
  ASSERT_TRUE(JobThreadsEnd());
  ExpectJobGone16(record.usbNo);
  EXPECT_EQ((JobNoSlots16{-1, -1}), ReadJobNoSlots16(record.usbNo));
}

}  // namespace
}  // namespace qx::testing
