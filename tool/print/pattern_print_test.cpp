// The pattern print over a stand-in library: retries of a busy printer, the wait for the job and its
// thread, their bounds, the printer chosen and the bitmap passed or refused.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/thread.h"
#include "tool/print/testing/fake_library_fixture.h"

namespace qx::testing {
namespace {

using tool::Fendral::CImportApi_Fendral;
using tool::Pelvant::CImportApi_Pelvant;

constexpr int32_t kSendLockBusy = 104;

template <class T>
T FieldAt(const FakeSend& send, size_t offset) {
  T value{};
  std::memcpy(&value, send.params.data() + offset, sizeof value);
  return value;
}

// Retries are a second apart: measured at a scale where a second of ticks is 50 ms of real time, so
// that the wait work's slices (50 ms, 2.5 ms real) still come many to a second on a loaded machine.
class PatternRetryTest : public FakeLibraryTest {
 protected:
  PatternRetryTest() : FakeLibraryTest(20) {}
};

TEST_F(PatternRetryTest, ABusyLibraryIsCalledASecondApartAndTheAcceptedJobWaitedForOnce) {
  fake->sendAnswers = {kSendLockBusy, kSendLockBusy, kSendLockBusy, 0};
  fake->jobMs = 2000;
  fake->lingerMs = 2000;
  EXPECT_TRUE(PrintThrough<CImportApi_Fendral>());
  EXPECT_TRUE(shown.empty());
  const std::vector<FakeSend> sends = Sends();
  ASSERT_EQ(4u, sends.size());
  for (size_t i = 1; i < sends.size(); ++i) {
    const uint32_t gap = sends[i].tick - sends[i - 1].tick;
    EXPECT_GE(gap, tool::kBusyRetryMs) << i;
    EXPECT_LT(gap, tool::kBusyRetryMs + 5000) << i;  // 250 ms of real time to spare
  }
  // One job, which had called back and whose thread had ended when the print returned.
  const std::vector<plat::Handle> jobs = JobThreads();
  ASSERT_EQ(1u, jobs.size());
  uint32_t code = 1;
  EXPECT_TRUE(plat::GetExitCodeThread(jobs[0], &code));
  EXPECT_EQ(1u, Callbacks());
}

TEST_F(PatternRetryTest, TheWaitWorkRunsThroughTheRetryTheJobAndItsThread) {
  fake->sendAnswers = {kSendLockBusy, 0};
  fake->jobMs = 2000;
  fake->lingerMs = 2000;
  CImportApi_Fendral binding(nullptr);
  Bind(binding);
  struct Call {
    uint32_t tick;
    size_t sends;
    uint32_t callbacks;
  };
  std::vector<Call> calls;
  binding.SetWaitWork([&] { calls.push_back({plat::GetTickCount(), Sends().size(), Callbacks()}); });
  EXPECT_TRUE(PrintWith(binding));
  ASSERT_EQ(2u, Sends().size());

  size_t retrying = 0;
  size_t printing = 0;
  size_t lingering = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].sends == 1) ++retrying;
    if (calls[i].sends == 2 && calls[i].callbacks == 0) ++printing;
    if (calls[i].callbacks == 1) ++lingering;
    if (i > 0) {
      EXPECT_LT(calls[i].tick - calls[i - 1].tick, tool::kWaitWorkIntervalMs + 5000) << i;
    }
  }
  // Each wait of a second or two runs the work many times over.
  EXPECT_GT(retrying, 5u);
  EXPECT_GT(printing, 5u);
  EXPECT_GT(lingering, 5u);
}

using PatternPrintTest = FakeLibraryTest;

TEST_F(PatternPrintTest, ACompletionBeforeTheSendReturnsStillEndsTheWait) {
  fake->completion = FakeCompletion::kBeforeReturn;
  EXPECT_TRUE(PrintThrough<CImportApi_Pelvant>());  // a missed completion would end in the time-out
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(1u, Sends().size());
}

TEST_F(PatternPrintTest, ARefusedSubmissionIsNotWaitedForAndFails) {
  for (const int32_t answer : {201, 202, 100, 1018}) {
    SCOPED_TRACE(answer);
    Rescript({answer});
    EXPECT_FALSE(PrintThrough<CImportApi_Fendral>());
    // Not the time-out's message: nothing was waited for, and the send was not tried again.
    EXPECT_EQ(std::vector<int32_t>{tool::kMessageFailed}, shown);
    EXPECT_EQ(1u, Sends().size());
    EXPECT_TRUE(JobThreads().empty());
  }
}

TEST_F(PatternPrintTest, APrinterThatStaysBusyTimesOutAfterTheBound) {
  for (const int32_t busy : {102, kSendLockBusy}) {
    SCOPED_TRACE(busy);
    Rescript({busy});
    CImportApi_Fendral binding(nullptr);
    Bind(binding);
    uint32_t elapsed = 0;
    EXPECT_FALSE(PrintWith(binding, &elapsed));
    EXPECT_EQ(std::vector<int32_t>{tool::kMessageTimeOut}, shown);
    EXPECT_GE(elapsed, tool::kBusyRetryLimitMs);
    const size_t calls = Sends().size();
    EXPECT_GT(calls, 1u);
    EXPECT_LE(calls, tool::kBusyRetryLimitMs / tool::kBusyRetryMs + 1);  // at most one a second
    EXPECT_FALSE(binding.jobUnended()) << "no job was taken, so the library can go";
  }
}

// Whether the stand-in library is in the process, asked without loading it.
bool FakeLibraryLoaded() {
  const std::string path =
      plat::DirectoryOf(plat::GetProgramPath()) + plat::PlatformLibraryFileName(kFakePrintLibraryName);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library != nullptr) dlclose(library);
  return library != nullptr;
}

TEST_F(PatternPrintTest, AJobThatNeverEndsTimesOutAndKeepsTheLibraryLoaded) {
  const plat::Handle release = plat::CreateEvent(true, false);
  fake->releaseHeldJobs = release;
  fake->completion = FakeCompletion::kNever;
  {
    CImportApi_Fendral binding(nullptr);
    Bind(binding);
    uint32_t elapsed = 0;
    EXPECT_FALSE(PrintWith(binding, &elapsed));
    EXPECT_EQ(std::vector<int32_t>{tool::kMessageTimeOut}, shown);
    EXPECT_GE(elapsed, tool::kJobEndWaitMs);
    EXPECT_TRUE(binding.jobUnended());
    // With the test's own reference gone, freeing the binding would unload the library under the job.
    plat::FreeLibrary(testLibrary_);
    testLibrary_ = nullptr;
    binding.Free();
    EXPECT_TRUE(FakeLibraryLoaded());
  }
  testLibrary_ = plat::LoadLibrary(kFakePrintLibraryName);

  // The other library's binding has its own completion state: the held job does not hold it up.
  fake->completion = FakeCompletion::kOnJobThread;
  shown.clear();
  EXPECT_TRUE(PrintThrough<CImportApi_Pelvant>());
  EXPECT_TRUE(shown.empty());

  // The held job's late completion finds its state, and the next print of its binding starts afresh.
  plat::SetEvent(release);
  EXPECT_TRUE(JobThreadsEnded());
  EXPECT_EQ(2u, Callbacks());
  EXPECT_TRUE(PrintThrough<CImportApi_Fendral>());
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(JobThreadsEnded());
  plat::CloseHandle(release);
}

TEST_F(PatternPrintTest, ThePatternGoesToTheFirstPrinterOfTheR85Family) {
  struct Case {
    const char* name;
    std::vector<int16_t> printerIds;
    int firstR85;  // -1: none
  };
  const Case cases[] = {
      {"41FamilyFirst", {2300, 35}, 1},
      {"DualDeckDecks", {44, 36, 37, 38}, 1},
      {"SecondSeries", {31, 2100, 2143}, 2},
      {"R85First", {2140, 44}, 0},
      {"OnlyOtherModels", {44, 2300, 31, 39, 2139, 2144}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rescript();
    fake->printers.clear();
    for (size_t i = 0; i < c.printerIds.size(); ++i) {
      fake->printers.push_back(PrinterRecord(static_cast<int16_t>(i), c.printerIds[i]));
    }
    const bool printed = PrintThrough<CImportApi_Fendral>();
    EXPECT_TRUE(JobThreadsEnded());
    const std::vector<FakeSend> sends = Sends();
    if (c.firstR85 < 0) {
      EXPECT_FALSE(printed);
      EXPECT_EQ(std::vector<int32_t>{tool::kMessageFailed}, shown);
      EXPECT_TRUE(sends.empty());
      continue;
    }
    EXPECT_TRUE(printed);
    ASSERT_EQ(1u, sends.size());
    const QXDIDinfo& expected = fake->printers[static_cast<size_t>(c.firstR85)];
    EXPECT_EQ(expected.usbNo, sends[0].printer.usbNo);
    EXPECT_EQ(expected.printerID, sends[0].printer.printerID);
    EXPECT_EQ(0, std::memcmp(expected.serialNo, sends[0].printer.serialNo, 6));
  }
}

TEST_F(PatternPrintTest, NoPrinterFoundFailsWithoutASend) {
  fake->printers.clear();
  EXPECT_FALSE(PrintThrough<CImportApi_Pelvant>());
  EXPECT_EQ(std::vector<int32_t>{tool::kMessageFailed}, shown);
  EXPECT_TRUE(Sends().empty());
}

TEST_F(PatternPrintTest, EachLibraryGetsTheBitmapAsItsBandAndItsOwnRecords) {
  BitmapFields wide;
  wide.width = 1001;
  ASSERT_TRUE(WriteBitmapFile(patternPath, wide));
  struct Case {
    const char* name;
    bool (FakeLibraryTest::*print)(uint32_t*);
    uint32_t ver;
    uint32_t flags1;
  };
  const Case cases[] = {{"Fendral", &FakeLibraryTest::PrintThrough<CImportApi_Fendral>, 212, 0x21},
                        {"Pelvant", &FakeLibraryTest::PrintThrough<CImportApi_Pelvant>, 103, 0xA0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rescript();
    EXPECT_TRUE((this->*c.print)(nullptr));
    EXPECT_TRUE(JobThreadsEnded());
    const std::vector<FakeSend> sends = Sends();
    ASSERT_EQ(1u, sends.size());
    const FakeSend& send = sends[0];
    EXPECT_EQ(3004, send.band.rowBytes);
    EXPECT_EQ(0, send.band.bounds.left);
    EXPECT_EQ(0, send.band.bounds.top);
    EXPECT_EQ(1001, send.band.bounds.right);
    EXPECT_EQ(3, send.band.bounds.bottom);
    EXPECT_EQ(c.ver, FieldAt<uint32_t>(send, 0));
    EXPECT_EQ(c.flags1, FieldAt<uint32_t>(send, 4));
    EXPECT_EQ(1001, FieldAt<int16_t>(send, 12));
    EXPECT_EQ(3, FieldAt<int16_t>(send, 14));
    EXPECT_EQ(1, FieldAt<uint16_t>(send, 18));  // printCount
    EXPECT_EQ(1, FieldAt<int16_t>(send, 20));   // overCoat
    EXPECT_EQ(1, send.memClear);
    EXPECT_EQ(1, send.jobId);
    EXPECT_TRUE(send.callback);
  }
  EXPECT_TRUE(shown.empty());
}

class PatternRefusalPrintTest : public FakeLibraryTest, public ::testing::WithParamInterface<BitmapRefusal> {};

TEST_P(PatternRefusalPrintTest, FailsBeforeTheLibraryGetsAnything) {
  ASSERT_TRUE(WriteBitmapFile(patternPath, GetParam().fields));
  EXPECT_FALSE(PrintThrough<CImportApi_Fendral>());
  EXPECT_EQ(std::vector<int32_t>{tool::kMessageFailed}, shown);
  EXPECT_TRUE(Sends().empty());
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, PatternRefusalPrintTest, ::testing::ValuesIn(BitmapRefusals()),
                         [](const ::testing::TestParamInfo<BitmapRefusal>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PatternPrintTest, AMissingPatternFileFails) {
  ASSERT_TRUE(plat::DeleteFile(patternPath));
  EXPECT_FALSE(PrintThrough<CImportApi_Pelvant>());
  EXPECT_EQ(std::vector<int32_t>{tool::kMessageFailed}, shown);
  EXPECT_TRUE(Sends().empty());
}

}  // namespace
}  // namespace qx::testing
