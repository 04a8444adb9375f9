// The submission of a 23-family print job and its thread, through the engine's send-image-print
// against the simulator's printer: what is refused before anything is registered, the shared list's
// limits, and how every job ends with exactly one callback.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engines/dll_func_factory.h"
#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/job_status23.h"
#include "engines/print_job_test_support.h"
#include "imaging/band_buffer_cache.h"
#include "link/device_path_table.h"
#include "platform/clock.h"

// Allocation failures on demand: the next nothrow allocation of exactly the armed size fails; any
// other goes to the allocator this replacement stands in front of, so that it keeps its own answer
// to a request it cannot serve.
namespace {
std::atomic<size_t> g_failAllocationOfSize{0};
bool TakeArmedFailure(size_t size) {
  size_t armed = size;
  return size != 0 && g_failAllocationOfSize.compare_exchange_strong(armed, 0);
}
using NothrowNew = void* (*)(std::size_t, const std::nothrow_t&) noexcept;
NothrowNew NextNothrowNew(bool array) {
  constexpr bool k64 = sizeof(std::size_t) == 8;
  const char* name = array ? (k64 ? "_ZnamRKSt9nothrow_t" : "_ZnajRKSt9nothrow_t")
                           : (k64 ? "_ZnwmRKSt9nothrow_t" : "_ZnwjRKSt9nothrow_t");
  return reinterpret_cast<NothrowNew>(dlsym(RTLD_NEXT, name));
}
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
  if (TakeArmedFailure(size)) return nullptr;
  static const NothrowNew next = NextNothrowNew(false);
  return next(size, tag);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  if (TakeArmedFailure(size)) return nullptr;
  static const NothrowNew next = NextNothrowNew(true);
  return next(size, tag);
}

namespace qx::testing {
namespace {

using printctl::g_printJobInfoList;

constexpr int16_t kWidth = 40, kHeight = 20;

class PrintJobTest : public Engine23Test {
 protected:
  void SetUp() override {
    Engine23Test::SetUp();
    Completions::Clear();
    CaptureLog();
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd()) << "a job's thread did not end";
    g_failAllocationOfSize.store(0);
    Engine23Test::TearDown();
  }

  // The unit at device slot `slot` (earlier slots taken by other paths), as AddUnit gives it.
  int32_t AddUnitAtSlot(int printerId, int32_t slot) {
    for (int32_t i = 0; i < slot; ++i) {
      const std::string path = "\\\\?\\usb#vid_7f3e&pid_9999#OTHER" + std::to_string(i) + "&0#{0}";
      EXPECT_EQ(i, printctl::RegisterDevicePath(path.c_str(), "USB\\VID_7F3E&PID_9999"));
    }
    return AddUnit(printerId);
  }

  int32_t Submit(const QXDIDinfo* record, int32_t nJid, const QXAPrinterParams* setP,
                 const QXAImageEffectParams* piep = nullptr, const QXDBandImageParams* band = nullptr) {
    return engine.Func_QXUASendImagePrint(setP, band ? band : &image.band, piep, 0, &Completions::Callback, nJid,
                                          record);
  }
  int32_t Registered(int32_t slot) const { return printctl::GetQxddat()->PrintJobTable[slot].registered; }

  CallerBand image{kWidth, kHeight, kWidth * 3};
  const QXAPrinterParams print = PrinterParams(100, kWidth, kHeight);
};

TEST_F(PrintJobTest, ABadSubmissionIsRefusedBeforeAnythingIsRegistered) {
  const int32_t slot = AddUnit(31);
  ASSERT_EQ(0, slot);
  const QXDIDinfo good = Record(slot, 31);
  const QXDIDinfo outside = Record(40, 31), deck2Below = Record(30, 33);
  QXAPrinterParams oldVersion = print, oddSize = PrinterParams(100, 41, kHeight);
  oldVersion.ver = 99;
  QXAImageEffectParams badEffect = DefaultEffect(100);
  badEffect.gamma = 261;  // only from version 102
  QXDBandImageParams noStride = image.band;
  noStride.rowBytes = 0;
  const QXAImageEffectParams effect = DefaultEffect(100);
  struct Case {
    const char* what;
    const QXDIDinfo* record;
    const QXDBandImageParams* band;
    const QXAPrinterParams* setP;
    const QXAImageEffectParams* piep;
    int32_t nJid;
    const char* line;
  };
  const Case cases[] = {
      {"no record", nullptr, &image.band, &print, nullptr, 1, "CheckParam NG [pIDInfo:0]"},
      {"bad band", &good, &noStride, &print, nullptr, 1, "CheckParam NG [pBandImage:"},
      {"slot 40", &outside, &image.band, &print, nullptr, 1, "CheckParam NG"},
      {"deck 2 below 64", &deck2Below, &image.band, &print, nullptr, 1, "CheckParam NG"},
      {"no setP", &good, &image.band, nullptr, nullptr, 1, "CheckParam NG [pBandImage:"},
      {"setP version", &good, &image.band, &oldVersion, nullptr, 1, "CheckParam NG"},
      {"odd size", &good, &image.band, &oddSize, nullptr, 1, "CheckParam NG"},
      {"bad piep", &good, &image.band, &print, &badEffect, 1, "CheckQXAImageEffectParams NG"},
      {"nJid 65536", &good, &image.band, &print, &effect, 65536, "JobNo NG [nJid:65536]"},
      {"nJid -1", &good, &image.band, &print, &effect, -1, "JobNo NG [nJid:-1]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Error_FuncParamError, Submit(c.record, c.nJid, c.setP, c.piep, c.band)) << c.what;
    EXPECT_NE(std::string::npos, LogText().find(std::string("SendImagePrintA(CDllFunc23) Error : ") + c.line))
        << c.what;
  }
  EXPECT_NE(std::string::npos, LogText().find(", setP:0]\r\n"));
  EXPECT_EQ(0, Registered(slot));
  EXPECT_EQ(0u, printctl::GetRunningJobThreads());
  EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  EXPECT_TRUE(Completions::Jobs().empty());
}

TEST_F(PrintJobTest, APrinterThatCannotTakeTheJobRefusesItWithItsError) {
  const int32_t slot = AddUnit(31);
  family->SetDeckStatus(1, {0x50, 0, 0, 3, 0, 0});
  const QXDIDinfo record = Record(slot, 31);
  EXPECT_EQ(1002, Submit(&record, 1, &print));
  EXPECT_NE(std::string::npos, LogText().find("SendImagePrintA(CDllFunc23) Error : CheckPrinter NG\r\n"));
  EXPECT_EQ(0, Registered(slot));
}

TEST_F(PrintJobTest, TheSharedListTakesFewerJobsWhileThePrinterIsBusy) {
  const int32_t slot = AddUnit(31);
  const QXDIDinfo record = Record(slot, 31);
  struct Case {
    uint8_t sizeAnswer;  // 1: the printer is busy
    int queued;
  };
  for (const Case c : {Case{0, 8}, Case{1, 4}}) {
    g_printJobInfoList.Reset();
    family->Update([&](sim::Printer23Config& config) { config.printSizeAnswer = c.sizeAnswer; });
    for (int i = 0; i < c.queued; ++i) ASSERT_GE(JobInPrintList(slot, 1, printctl::kJobPlacedOnSheet), 0);
    EXPECT_EQ(Error_Printing_Busy, Submit(&record, 1, &print)) << c.queued;
    EXPECT_EQ(c.queued, Registered(slot));
  }
  EXPECT_NE(std::string::npos, LogText().find("SendImagePrintA(CDllFunc23) Error : Register NG\r\n"));
  g_printJobInfoList.Reset();
}

// The second deck of a dual unit is listed 32 slots above the device: the job lives on the device's
// slot, and the caller's callback sees the slot it gave, with its job number whole.
TEST_F(PrintJobTest, ADeckJobQueuesOnTheDevicesSlotAndReportsTheCallersSlot) {
  const int32_t slot = AddUnitAtSlot(32, 5);
  ASSERT_EQ(5, slot);
  const int32_t ahead = JobInPrintList(slot, 1, 2);  // still processing its image
  const QXDIDinfo record = Record(37, 34);
  ASSERT_EQ(Error_NoError, Submit(&record, 65535, &print));
  EXPECT_EQ(2, Registered(5));
  g_printJobInfoList.DeleteJob(slot, ahead);
  ASSERT_TRUE(Completions::WaitFor(1));
  const CompletedJob job = Completions::Jobs().at(0);
  EXPECT_EQ(37, job.usbNo);
  EXPECT_EQ(65535, job.jobId);
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_EQ(0, Registered(5));
  EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  EXPECT_NE(std::string::npos,
            LogText().find("CDllFunc23::PrintThreadA << END << [usbNo:37, printerID:34, jobId:65535, errCode:"));
}

// The whole road of a job: its image processed, sent on its deck and confirmed printed, by the
// engine of its printer's line.
TEST_F(PrintJobTest, AConfirmedPrintEndsWithOneCopy) {
  struct Case {
    int unit;
    int32_t listedAbove;  // how far above the device's slot the record is listed
    int16_t printerID;
  };
  for (const Case c : {Case{32, 32, 34}, Case{35, 0, 35}, Case{44, 0, 44}}) {
    SCOPED_TRACE(c.printerID);
    Completions::Clear();
    int32_t slot = -1;
    if (c.unit == 32) {
      ASSERT_EQ(5, slot = AddUnitAtSlot(c.unit, 5));
    } else {
      ASSERT_TRUE(simulator().RemoveDevice(kSerial));
      ASSERT_GE(slot = AddUnit(c.unit), 0);
    }
    const QXDIDinfo record = Record(slot + c.listedAbove, c.printerID);
    const QXAImageEffectParams effect = DefaultEffect(100);
    const std::unique_ptr<printctl::CDllFunc> lineEngine = printctl::CreateDllFuncObj(c.printerID);
    ASSERT_TRUE(lineEngine);
    ASSERT_EQ(Error_NoError, lineEngine->Func_QXUASendImagePrint(&print, &image.band, &effect, 0,
                                                                 &Completions::Callback, 12, &record));
    ASSERT_TRUE(Completions::WaitFor(1));
    const CompletedJob job = Completions::Jobs().at(0);
    EXPECT_EQ(0, job.errCode) << LogText();
    EXPECT_EQ(0, job.printFlag);
    EXPECT_EQ(1, job.copyNumber);
    EXPECT_EQ(record.usbNo, job.usbNo);
    EXPECT_EQ(12, job.jobId);
    const sim::Family23Record printed = family->record();
    ASSERT_EQ(1u, printed.receivedPrints);
    EXPECT_EQ(1, printed.prints.back().jobNo);  // sequence id 0 + 1
    EXPECT_EQ(1, printed.prints.back().deck);
    EXPECT_EQ(kWidth, printed.prints.back().width);
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(0, Registered(slot));
  }
}

// Memory that runs out on the thread, for the job's 48-bit band or for the thread's own engine: the
// job still leaves the list and its print data, and reports its end.
TEST_F(PrintJobTest, AJobThatRunsOutOfMemoryOnItsThreadStillReportsItsEnd) {
  struct Case {
    const char* what;
    size_t failingSize;
    int16_t listedUsbNo;  // the unit sits at device slot 2
    int16_t printerID;
  };
  const Case cases[] = {
      {"48-bit band", static_cast<size_t>(kWidth) * kHeight * 6, 2 + 32, 34},
      {"engine", sizeof(printctl::CDllFunc23), 2 + 64, 33},
  };
  const int32_t slot = AddUnitAtSlot(32, 2);
  for (const Case& c : cases) {
    Completions::Clear();
    const QXDIDinfo record = Record(c.listedUsbNo, c.printerID);
    qx::FreeBandBuffers();  // a block kept from an earlier job would spare the job the allocation
    g_failAllocationOfSize.store(c.failingSize);
    ASSERT_EQ(Error_NoError, Submit(&record, 9, &print)) << c.what;
    ASSERT_TRUE(Completions::WaitFor(1)) << c.what;
    const CompletedJob job = Completions::Jobs().at(0);
    EXPECT_EQ(Error_MemAllocError, job.errCode) << c.what;
    EXPECT_EQ(0, job.printFlag) << c.what;
    EXPECT_EQ(0, job.copyNumber) << c.what;
    EXPECT_EQ(c.listedUsbNo, job.usbNo) << c.what;
    EXPECT_EQ(9, job.jobId) << c.what;
    ASSERT_TRUE(JobThreadsEnd()) << c.what;
    EXPECT_EQ(0, Registered(slot)) << c.what;
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount()) << c.what;
  }
  EXPECT_EQ(0u, family->record().receivedPrints);
}

// Every shared table is cleared (as any process may do) while the job waits for the job ahead of it.
TEST_F(PrintJobTest, AJobClearedByQXUXInit2EndsInsteadOfWaitingForEver) {
  const int32_t slot = AddUnit(31);
  JobInPrintList(slot, 1, 2);  // never finishes its image
  const QXDIDinfo record = Record(slot, 31);
  ASSERT_EQ(Error_NoError, Submit(&record, 4, &print));
  ASSERT_FALSE(Completions::WaitFor(1, std::chrono::milliseconds(100)));
  QXUXInit2();
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_NE(Error_NoError, Completions::Jobs().at(0).errCode);
  EXPECT_EQ(0, Completions::Jobs().at(0).printFlag);
}

}  // namespace
}  // namespace qx::testing
