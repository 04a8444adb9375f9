// Model 2600's prints end to end against the simulator's printer: what reaches
// the printer, what the callback reports, and that the send lock, the shared
// job list and the print data are left clean.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "engines/engine_globals.h"
#include "engines/model2600/dll_func2600_test_fixture.h"
#include "engines/print_data_list.h"
#include "link/link_globals.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc2600;

// Small sizes keep each print short. The refusal test shrinks the params by 2 in either dimension
// to make them disagree with the band.
constexpr int16_t kWidth2600 = 40, kHeight2600 = 30;

// Returns -1 when the list refuses the job. On success the job is deleted at once, so the check
// itself leaves nothing registered.
int32_t Registered(int32_t slot) {
  int32_t kind = 0, seqId = -1;
  // A free list takes a job of any group at once: nothing of an earlier job is
  // left in the way.
  if (!printctl::g_printJobInfoList.Register_2600(slot, 1, &kind, &seqId)) return -1;
  printctl::g_printJobInfoList.DeleteJob(slot, seqId);
  return 0;
}

using Print2600Test = Engine2600PrintTest;

TEST_F(Print2600Test, AnImageGoesToThePrinterAsPackedRowsThroughTheJobsLutAndTheJobEnds) {
  std::vector<uint8_t> inverting(768);
  // The table holds three runs of 256 entries, each mapping v to 255 - v. band.Expected applies
  // the same table to predict the pixels.
  for (int i = 0; i < 768; ++i) inverting[i] = static_cast<uint8_t>(255 - i % 256);
  struct Case {
    const char* what;
    const uint8_t* lut;
  };
  const Case cases[] = {{"no LUT", nullptr}, {"an inverting LUT", inverting.data()}};
  const auto folder = std::filesystem::temp_directory_path() / ("qx2600e-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  QXDIDinfo record = AddUnit();
  family->Update([&](sim::Printer2600State& s) {
    // The printer hands out job numbers in turn from 700, so the two prints must carry 700 and
    // then 701.
    s.nextJobNo = 700;
    s.printOutputFolder = folder.string();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Completions::Clear();
    const Band band(kWidth2600, kHeight2600);
    QXAImageEffectParams e = Effect();
    e.pContTbl = c.lut;
    e.overcoatMode = 260;
    ASSERT_EQ(0, Submit(record, Params(kWidth2600, kHeight2600), e, band, 31));
    ASSERT_TRUE(Completions::WaitFor(1));
    const CompletedJob job = Completions::Jobs().at(0);
    EXPECT_EQ(0, job.errCode);
    EXPECT_EQ(1, job.printFlag);
    EXPECT_EQ(1, job.copyNumber);
    EXPECT_EQ(31, job.jobId);
    EXPECT_EQ(record.usbNo, job.usbNo);
    ASSERT_TRUE(JobThreadsEnd());
    const sim::Record2600 taken = family->record();
    ASSERT_FALSE(taken.prints.empty());
    const sim::Printed2600& printed = taken.prints.back();
    EXPECT_EQ(band.Expected(c.lut), printed.print.pixels);
    EXPECT_EQ(uint32_t(kWidth2600), printed.print.width);
    EXPECT_EQ(1, printed.print.settings[14]);
    EXPECT_EQ(1u, printed.files.size());
    // After each print, the send lock, the shared job list and the print data list must all be
    // back to empty.
    EXPECT_TRUE(SendLockFree(record.usbNo));
    EXPECT_EQ(0, Registered(record.usbNo));
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
  const auto prints = family->record().prints;
  ASSERT_EQ(2u, prints.size());
  EXPECT_EQ(700, prints[0].jobNo);
  EXPECT_EQ(701, prints[1].jobNo);
  std::filesystem::remove_all(folder);
}

TEST_F(Print2600Test, APrinterThatCannotTakeTheJobRefusesTheSubmissionAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::function<void(sim::Printer2600State&)> change;
    int32_t result;
  };
  // The two bytes of the memory answer choose the result: 00 05 gives 1008, 00 FF or FF xx gives
  // 201, and 02 xx gives 204. 01 00 asks again, so an answer that never changes ends with 102. A
  // shown menu gives 205.
  const Case cases[] = {
      {"a printer error", [](sim::Printer2600State& s) { s.errorCode = 1005; }, 1005},
      {"printing", [](sim::Printer2600State& s) { s.errorCode = 102; }, 102},
      {"memory 00 05",
       [](sim::Printer2600State& s) {
         s.memoryAnswers = {{0x00, 0x05}};
       },
       1008},
      {"memory 00 FF",
       [](sim::Printer2600State& s) {
         s.memoryAnswers = {{0x00, 0xFF}};
       },
       201},
      {"memory 02 xx",
       [](sim::Printer2600State& s) {
         s.memoryAnswers = {{0x02, 0x11}};
       },
       204},
      {"memory FF xx",
       [](sim::Printer2600State& s) {
         s.memoryAnswers = {{0xFF, 0x00}};
       },
       201},
      {"memory that never clears",
       [](sim::Printer2600State& s) {
         s.memoryAnswers = {{0x01, 0x00}};
       },
       102},
      {"a menu shown", [](sim::Printer2600State& s) { s.menuShown = true; }, 205},
  };
  const QXDIDinfo record = AddUnit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    family->Update([&](sim::Printer2600State& s) {
      // The state is reset first, so one case's change cannot carry into the next.
      s = sim::Printer2600State{};
      c.change(s);
    });
    const Band band(kWidth2600, kHeight2600);
    EXPECT_EQ(c.result, Submit(record, Params(kWidth2600, kHeight2600), Effect(), band, 5));
    EXPECT_TRUE(SendLockFree(record.usbNo));
    EXPECT_EQ(0, Registered(record.usbNo));
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
  // No refused case printed anything or reached the callback.
  EXPECT_TRUE(family->record().prints.empty());
  EXPECT_TRUE(Completions::Jobs().empty());
}

TEST_F(Print2600Test, ABandOutsideThePrintAreaIsRefusedBeforeThePrinterIsAsked) {
  const QXDIDinfo record = AddUnit();
  struct Case {
    int16_t width, height;
  };
  for (const Case c : {Case{kWidth2600 - 2, kHeight2600}, Case{kWidth2600, kHeight2600 - 2}}) {
    const Band band(kWidth2600, kHeight2600);
    // The params are 2 smaller than the band in one dimension, which is refused with 201.
    EXPECT_EQ(201, Submit(record, Params(c.width, c.height), Effect(), band, 5));
  }
  // A band that begins left of or above the print area: its place does not fit the image header.
  struct Shift {
    int32_t left, top;
  };
  for (const Shift s : {Shift{-4, 0}, Shift{0, -3}}) {
    Band shifted(kWidth2600 - 4, kHeight2600 - 3);
    shifted.band.bounds = {s.left, s.top, s.left + kWidth2600 - 4, s.top + kHeight2600 - 3};
    EXPECT_EQ(201, Submit(record, Params(kWidth2600, kHeight2600), Effect(), shifted, 5));
  }
  QXDIDinfo beyond = record;
  beyond.usbNo = 32;
  const Band band(kWidth2600, kHeight2600);
  EXPECT_EQ(201, Submit(beyond, Params(kWidth2600, kHeight2600), Effect(), band, 5));
  // None of the refusals sent anything to the printer or kept the send lock.
  EXPECT_TRUE(device->bulkOutTransfers().empty());
  EXPECT_TRUE(SendLockFree(record.usbNo));
}

TEST_F(Print2600Test, ASecondSubmissionWhileTheFirstHoldsTheSendLockIsBusy) {
  const QXDIDinfo record = AddUnit();
  // A job ahead that never finishes its image keeps the first job from sending.
  const int32_t ahead = JobInPrintList(record.usbNo, 1, 2);
  ASSERT_GE(ahead, 0);
  const Band band(kWidth2600, kHeight2600);
  // This job is accepted, but its thread waits behind the job ahead while holding the send lock.
  // The submission, cancel and print-out that follow are therefore answered busy.
  ASSERT_EQ(0, Submit(record, Params(kWidth2600, kHeight2600), Effect(), band, 1));
  EXPECT_EQ(102, Submit(record, Params(kWidth2600, kHeight2600), Effect(), band, 2));
  printctl::CDllFunc2600 engine;
  EXPECT_EQ(104, engine.Func_QXU4PrintJobCancel(&record));
  EXPECT_EQ(104, engine.Func_QX4FixImageorPrintOut(1, &record));
  // No completion arrives within 50 ms while the job ahead is still listed.
  EXPECT_FALSE(Completions::WaitFor(1, std::chrono::milliseconds(50)));
  // Deleting the job ahead lets the first job send its data and print.
  printctl::g_printJobInfoList.DeleteJob(record.usbNo, ahead);
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(0, Completions::Jobs().at(0).errCode);
  EXPECT_EQ(1, Completions::Jobs().at(0).jobId);
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_TRUE(SendLockFree(record.usbNo));
  EXPECT_EQ(1u, family->record().prints.size());
}

TEST_F(Print2600Test, AHeldImageIsReportedSentButNotPrintedUntilItIsPrintedOut) {
  const QXDIDinfo record = AddUnit();
  QXAPrinterParams p = Params(kWidth2600, kHeight2600);
  p.fixSW = 1;
  const Band band(kWidth2600, kHeight2600);
  ASSERT_EQ(0, Submit(record, p, Effect(), band, 8));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(0, Completions::Jobs().at(0).errCode);
  EXPECT_EQ(1, Completions::Jobs().at(0).printFlag);
  // A held image counts as sent (printFlag 1) but reports no copy printed.
  EXPECT_EQ(0, Completions::Jobs().at(0).copyNumber);
  ASSERT_TRUE(JobThreadsEnd());
  ASSERT_EQ(1u, family->record().prints.size());
  EXPECT_FALSE(family->record().prints[0].printed);
  printctl::CDllFunc2600 engine;
  // 2 is refused with 201, and only 1 prints the held image, which is recorded as the single flag
  // value 1.
  EXPECT_EQ(201, engine.Func_QX4FixImageorPrintOut(2, &record));
  EXPECT_EQ(0, engine.Func_QX4FixImageorPrintOut(1, &record));
  EXPECT_TRUE(family->record().prints[0].printed);
  EXPECT_EQ(std::vector<uint8_t>{1}, family->record().fixFlags);
  EXPECT_TRUE(SendLockFree(record.usbNo));
}

TEST_F(Print2600Test, AJobWhoseDataCannotBeSentReportsItNotSentAndFreesTheLock) {
  const QXDIDinfo record = AddUnit();
  const Band band(kWidth2600, kHeight2600);
  // Holds the job before it sends, so that the fault meets the print and not
  // the checks.
  const int32_t ahead = JobInPrintList(record.usbNo, 1, 2);
  ASSERT_EQ(0, Submit(record, Params(kWidth2600, kHeight2600), Effect(), band, 4));
  // The settings block, the first write of the print, fails.
  device->InjectFault(sim::Fault{sim::FaultKind::FailedTransfer, sim::kOnWrite, 1, 0});
  printctl::g_printJobInfoList.DeleteJob(record.usbNo, ahead);
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_NE(0, Completions::Jobs().at(0).errCode);
  EXPECT_EQ(0, Completions::Jobs().at(0).printFlag);
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_TRUE(SendLockFree(record.usbNo));
  EXPECT_TRUE(family->record().prints.empty());
}

TEST_F(Print2600Test, TheThreadReleasesTheSendLockOnlyOnce) {
  const int16_t slot = 3;
  struct Case {
    bool releasedBefore;
    bool heldAfter;  // by the submission that took it since
  };
  // In the first case the lock was released once and then retaken by another submission; a second
  // release must leave that holder's lock in place. In the second case a single release frees it.
  // Both mark lockReleased.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.releasedBefore);
    printctl::ThreadResult2600 out;
    ASSERT_TRUE(printctl::LockSendImagePrint(slot));
    if (c.releasedBefore) {
      CDllFunc2600::ReleaseSendLock(slot, &out);
      ASSERT_TRUE(printctl::LockSendImagePrint(slot));  // another submission
    }
    CDllFunc2600::ReleaseSendLock(slot, &out);
    EXPECT_EQ(c.heldAfter, !SendLockFree(slot));
    EXPECT_TRUE(out.lockReleased);
    printctl::UnlockSendImagePrint(slot);
  }
}

// The printer asks to wait while the other process's print is under way: `submit` again and again
// until it is taken, for as long as that print may take on a loaded machine. Its last answer.
int32_t SubmitUntilTaken(const std::function<int32_t()>& submit) {
  // The 30 s deadline with 100 ms pauses covers the other process's print on a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int32_t result = submit();
  while (result != 0 && std::chrono::steady_clock::now() < deadline) {
    plat::Sleep(100);
    result = submit();
  }
  return result;
}

// Submits a print to the printer of slot `slot` (first argument) and returns
// the callback's code.
QX_CHILD_BODY(Prints2600OnTheSharedPrinter) {
  // The child is a separate process, so it attaches and initialises the library itself before
  // printing.
  AttachEngineLayer();
  QXUXInit();
  QXDIDinfo record{};
  record.usbNo = static_cast<int16_t>(std::stoi(args.at(0)));
  record.printerID = 50;
  QXAPrinterParams p = Engine2600Test::Params(kWidth2600, kHeight2600);
  const QXAImageEffectParams e = Engine2600Test::Effect();
  const Engine2600Test::Band band(kWidth2600, kHeight2600);
  printctl::CDllFunc2600 engine;
  const int32_t result = SubmitUntilTaken(
      [&] { return engine.Func_QXUASendImagePrint(&p, &band.band, &e, 0, &Completions::Callback, 77, &record); });
  // The distinct exit codes tell apart a refused submission (10), a missing callback (2) and a
  // failed print (3).
  if (result != 0) return 10;
  if (!Completions::WaitFor(1)) return 2;
  return Completions::Jobs().at(0).errCode == 0 ? 0 : 3;
}

TEST_F(Print2600Test, SubmissionsOfTwoProcessesBothPrint) {
  const QXDIDinfo record = AddUnit();
  ChildProcess child("Prints2600OnTheSharedPrinter", {record.usbNo});
  const Band band(kWidth2600, kHeight2600);
  ASSERT_EQ(0, SubmitUntilTaken([&] { return Submit(record, Params(kWidth2600, kHeight2600), Effect(), band, 66); }));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(0, Completions::Jobs().at(0).errCode);
  EXPECT_EQ(0, child.Wait());
  const auto prints = family->record().prints;
  ASSERT_EQ(2u, prints.size());
  // Each process's print took its own job number from the printer, and both carry the expected
  // pixels.
  EXPECT_NE(prints[0].jobNo, prints[1].jobNo);
  EXPECT_EQ(band.Expected(), prints[0].print.pixels);
  EXPECT_EQ(band.Expected(), prints[1].print.pixels);
}

}  // namespace
}  // namespace qx::testing
