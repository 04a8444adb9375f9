// The 4-series print jobs end to end: a job printed and reported, the sharpening levels of its two
// exports, refusals that still reach the callback, a memory that stays full, frames another process
// holds, a printer that fails mid-job, and a thread that cannot start.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "api/library_test_fixture.h"
#include "api/series4/qxu4_print_test_fixture.h"
#include "engines/print_data.h"
#include "link/print_frame_table.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

// Reported back unchanged, since the job thread keeps only the low 16 bits of the number and 4711
// fits in them.
constexpr int32_t kJob = 4711;

TEST_F(Qxu4PrintTest, AJobIsPrintedAndReportedOnEverySeries) {
  // One model of each series the checks accept: 14 is series 5, 131 is series 6 and 151 is series
  // 7, as the other tests here also use them.
  for (int16_t model : {14, 131, 151}) {
    SCOPED_TRACE(model);
    const Printer p = Add(model);
    TestBand band(12, 8);
    QX4PrinterParams setP = Params(12, 8);
    setP.flags1 |= 0x01;
    setP.printCount = 2;
    // memClear 1 has the job clear the printer's memory once, which the record below confirms.
    ASSERT_EQ(0, QXU4SendImagePrint(&setP, &band.band, nullptr, -1, -1, 1, Completed, kJob, &p.id));
    const auto completion = NextCompletion();
    ASSERT_TRUE(completion);
    EXPECT_EQ((Completion4k{0, 0, p.id.usbNo, kJob}), *completion);
    const sim::ReceivedPrint4k print = LatestPrint(p);
    EXPECT_EQ(2, print.copies);
    EXPECT_EQ(2, print.sheetsPrinted) << "reported before the printer's memory was free";
    EXPECT_EQ(PlanesOf(band.pixels), PlanesOf(print));
    EXPECT_EQ(1u, p.sim->printRecord().memoryClears);
    // The frame flags the job set for its print-out are cleared when it ends, so no flag outlives
    // the job.
    EXPECT_EQ(0, printctl::IsPrintFrameBusy(p.id.usbNo, 1));
    EXPECT_EQ(0, printctl::IsPrintFrameBusy(p.id.usbNo, 2));
    AwaitJobsGone();
    simulator().RemoveDevice(p.serial);
  }
}

TEST_F(Qxu4PrintTest, TheJobCopiesWhatItNeedsAndSharpensAtItsExportsLevel) {
  struct Case {
    const char* name;
    bool series7Export;
    int16_t model;
    int16_t sharpness2;
    int16_t sharpness;
    int16_t printMode;
    bool lut;
    int16_t colorTable;
    int level;  // -1: none
  };
  // Levels traced through the job's level rule. The common export adds 10 in print mode 1, so 4
  // becomes 14. The series 7 export adds 20 in mode 0 and 10 otherwise, so 3 becomes 23 or 13. A
  // sharpness of -1 gives no level.
  const Case cases[] = {
      {"series 5 fine mode", false, 14, -1, 4, 1, true, -1, 14},
      {"series 5 no level in fine mode", false, 15, -1, -1, 1, false, -1, -1},
      {"series 7 export, mode 0", true, 151, -1, 3, 0, false, -1, 23},
      {"series 7 export, mode 1", true, 151, -1, 3, 1, false, -1, 13},
      {"series 7 export, smoothing first", true, 156, 2, 3, 1, false, 0, 13},
      {"series 7 on the common export converts", false, 151, -1, -1, 0, false, 1, -1},
  };
  const std::vector<uint8_t> lut = InvertingLut();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer p = Add(c.model, c.name + 0);
    const int16_t series = printctl::GetSeriesID(c.model);
    // Held by a pointer so it can be freed after the call, which shows the job works on its own
    // copy of the band.
    auto band = std::make_unique<TestBand>(12, 8);
    std::vector<uint8_t> expected = band->pixels;
    std::vector<uint8_t> callerLut = lut;
    QX4PrinterParams setP = Params(12, 8, c.printMode);
    const uint8_t* table = c.lut ? callerLut.data() : nullptr;
    const int32_t result = c.series7Export ? QXU462SendImagePrint(&setP, &band->band, table, c.sharpness2, c.sharpness,
                                                                  c.colorTable, 0, Completed, kJob, &p.id)
                                           : QXU4SendImagePrint(&setP, &band->band, table, c.sharpness, c.colorTable, 0,
                                                                Completed, kJob, &p.id);
    ASSERT_EQ(0, result);
    // The caller's records may go as soon as the call returns.
    const TestBand shape = *band;
    band.reset();
    std::fill(callerLut.begin(), callerLut.end(), 0);
    setP.printPixel[0] = 9999;
    const auto completion = NextCompletion();
    ASSERT_TRUE(completion);
    EXPECT_EQ((Completion4k{0, 0, p.id.usbNo, kJob}), *completion);

    // The expected planes are built in this order: colour conversion, then LUT, then smoothing
    // with the ramp flag, then sharpening at the job's level.
    if (c.colorTable >= 0) expected = ColourConverted(shape, expected);
    if (c.lut) expected = WithLut(shape, expected, lut);
    if (c.sharpness2 >= 0) expected = Sharpened(shape, expected, c.sharpness2, series, true);
    if (c.level >= 0) {
      // The same band sharpened 10 levels lower must differ, or a job that left out the mode's
      // raise of 10 would still pass.
      const std::vector<uint8_t> other = Sharpened(shape, expected, c.level - 10, series);
      expected = Sharpened(shape, expected, c.level, series);
      ASSERT_NE(other, expected) << "the band does not tell the levels apart";
    }
    EXPECT_EQ(PlanesOf(expected), PlanesOf(LatestPrint(p)));
    AwaitJobsGone();
    simulator().RemoveDevice(p.serial);
  }
}

TEST_F(Qxu4PrintTest, EveryOutcomeReachesTheCallbackOnce) {
  const Printer s5 = Add(14, "FI");
  const Printer s7 = Add(151, "SE");
  const Printer s8 = Add(19, "EI");
  const Printer full = Add(131, "FU");
  // A memory status the job refuses on every read, so this printer's job is reported as 102
  // without a print.
  ShowMemory(full, 0xC0);
  QXDIDinfo wrongModel = s5.id;
  // Same slot as the series 5 printer but another model's ID: the call's checks pass, and only the
  // job thread reports the refusal, 201.
  wrongModel.printerID = 15;
  TestBand band(12, 8);
  QX4PrinterParams setP = Params(12, 8);
  // Print mode 3 passes the call's checks; only the job reports 201.
  QX4PrinterParams badMode = Params(12, 8, 3);
  struct Case {
    const char* name;
    const QX4PrinterParams* setP;
    int16_t sharpness;
    int16_t colorTable;
    int32_t jobNo;
    const QXDIDinfo* id;
    int32_t returned;
    int32_t reported;
  };
  // returned is the call's answer and reported is the completion's code. A refusal by the checks
  // gives both; one found by the job thread gives only the second.
  const Case cases[] = {
      {"level 10", &setP, 10, -1, kJob, &s5.id, 201, 201},
      {"no setP", nullptr, -1, -1, kJob, &s5.id, 201, 201},
      {"job -1 reads as its low 16 bits", &setP, -1, -1, -1, &s5.id, 0, 0},
      {"series 8", &setP, -1, -1, kJob, &s8.id, 1018, 1018},
      {"series 7 table 3", &setP, -1, 3, kJob, &s7.id, 201, 201},
      {"series 5 table 3 is not read", &setP, -1, 3, kJob, &s5.id, 0, 0},
      {"another model at the slot", &setP, -1, -1, kJob, &wrongModel, 0, 201},
      {"parameters the printer does not take", &badMode, -1, -1, kJob, &s5.id, 0, 201},
      {"memory that stays full", &setP, -1, -1, kJob, &full.id, 0, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.returned,
              QXU4SendImagePrint(c.setP, &band.band, nullptr, c.sharpness, c.colorTable, 0, Completed, c.jobNo, c.id));
    const auto completion = NextCompletion();
    ASSERT_TRUE(completion);
    // The job number comes back as its low 16 bits: -1 is reported as 65535, and 4711 as itself.
    EXPECT_EQ((Completion4k{c.reported, 0, c.id->usbNo, static_cast<int32_t>(c.jobNo & 0xFFFF)}), *completion);
    AwaitJobsGone();
    EXPECT_EQ(0u, PendingCompletions());
  }
  // No refused job reached these printers: series 8 and series 7 were refused by the checks, and
  // the full one by its memory status.
  EXPECT_EQ(0u, s8.sim->printRecord().receivedPrints);
  EXPECT_EQ(0u, full.sim->printRecord().receivedPrints);
  EXPECT_EQ(0u, s7.sim->printRecord().receivedPrints);
  // A call without a callback reports its checks alone.
  EXPECT_EQ(201, QXU462SendImagePrint(&setP, &band.band, nullptr, 6, -1, -1, 0, nullptr, kJob, &s7.id));
  // Sharpness2 6 is above the series 7 export's limit of 5, so the call answers 201. Its job still
  // runs and is freed, but no completion is queued.
  AwaitJobsGone();
  EXPECT_EQ(0u, PendingCompletions());
}

TEST_F(Qxu4PrintTest, FramesHeldByAnotherJobRefuseWithoutOpeningThePrinter) {
  const Printer p = Add(14);
  TestBand band(12, 8);
  QX4PrinterParams setP = Params(12, 8);
  // Both frames are flagged as if another process held them, so the job returns 102 before it
  // opens the printer and no transfer reaches it.
  ASSERT_TRUE(printctl::SetPrintFrameBusy(p.id.usbNo, printctl::kPrintFrameBoth, 1));
  const size_t before = TransfersTo(p.serial);
  ASSERT_EQ(0, QXU4SendImagePrint(&setP, &band.band, nullptr, -1, -1, 0, Completed, kJob, &p.id));
  auto completion = NextCompletion();
  ASSERT_TRUE(completion);
  EXPECT_EQ(102, completion->errCode);
  EXPECT_EQ(before, TransfersTo(p.serial));

  // One frame held while the printer's memory shows none in use: refused too, after the memory read.
  ASSERT_TRUE(printctl::SetPrintFrameBusy(p.id.usbNo, 2, 0));
  // In print mode 0 the job needs no free memory, so a single flagged frame refuses it only
  // because the memory status shows no frame in use.
  ASSERT_EQ(0, QXU4SendImagePrint(&setP, &band.band, nullptr, -1, -1, 0, Completed, kJob, &p.id));
  completion = NextCompletion();
  ASSERT_TRUE(completion);
  EXPECT_EQ(102, completion->errCode);
  EXPECT_EQ(0u, p.sim->printRecord().receivedPrints);
  AwaitJobsGone();
}

TEST_F(Qxu4PrintTest, APrinterThatFailsAfterThePrintOutIsReportedWithThePrintFlag) {
  // Sheets of 5 s (scaled): the job is still printing when the paper runs out.
  const Printer p = Add(151, "PA", 5000);
  TestBand band(12, 8);
  QX4PrinterParams setP = Params(12, 8);
  ASSERT_EQ(0, QXU462SendImagePrint(&setP, &band.band, nullptr, -1, -1, -1, 0, Completed, kJob, &p.id));
  // Waits up to 1000 × 5 ms of real time for the job's print to arrive before the failure is
  // shown.
  for (int i = 0; i < 1000 && p.sim->printRecord().receivedPrints == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(1u, p.sim->printRecord().receivedPrints);
  sim::Status4k paperOut;
  paperOut.errorB = 0x01;
  p.sim->SetStatus(paperOut);
  const auto completion = NextCompletion();
  ASSERT_TRUE(completion);
  // The print flag is 1 because the failure came after the print-out had gone to the printer.
  EXPECT_EQ((Completion4k{1002, 1, p.id.usbNo, kJob}), *completion);
  // The frame flag the job set is released with the failure.
  EXPECT_EQ(0, printctl::IsPrintFrameBusy(p.id.usbNo, 1));
  EXPECT_EQ(0, printctl::IsPrintFrameBusy(p.id.usbNo, 2));
  AwaitJobsGone();
}

// Each process sends this many jobs one after the other, waiting for each completion.
constexpr int kJobsPerProcess = 4;

// A job refused because the other process's job has the printer or its memory at that moment.
bool IsRefusedForTheOtherJob(int32_t result) { return result == 102 || result == 104; }

// Prints jobs one after another on the printer of the arguments (usbNo, printerID); the exit code is
// the number printed, plus 100 when a job ended otherwise than printed or refused for the other job.
QX_CHILD_BODY(Qxu4JobsOfASecondProcess) {
  AttachLibrary();
  QXUXInit();
  // Static, so that the callback lambda can reach them without a capture and still convert to a
  // plain function pointer.
  static std::mutex lock;
  static std::condition_variable called;
  static std::vector<int32_t> results;
  const QX4PrintCallback callback = [](int32_t errCode, int32_t, int16_t, int32_t) {
    std::lock_guard<std::mutex> guard(lock);
    results.push_back(errCode);
    called.notify_all();
  };
  QXDIDinfo id{};
  id.usbNo = static_cast<int16_t>(std::stoi(args.at(0)));
  id.printerID = static_cast<int16_t>(std::stoi(args.at(1)));
  TestBand band(40, 30);
  QX4PrinterParams setP{};
  setP.printPixel[0] = 40;
  setP.printPixel[1] = 30;
  int printed = 0;
  bool unexpected = false;
  for (int job = 0; job < kJobsPerProcess; ++job) {
    // A call that answers anything but 0 counts as unexpected, since these parameters pass the
    // checks.
    if (QXU4SendImagePrint(&setP, &band.band, nullptr, 2, -1, 0, callback, job, &id) != 0) unexpected = true;
    std::unique_lock<std::mutex> guard(lock);
    // If no completion arrives within 20 s, the child exits with 120, which the parent's limit of
    // 100 rejects.
    if (!called.wait_for(guard, std::chrono::seconds(20), [] { return !results.empty(); })) return 120;
    const int32_t result = results.back();
    // Cleared so that the next job's wait ends only on that job's own completion.
    results.clear();
    if (result == 0) {
      ++printed;
    } else if (!IsRefusedForTheOtherJob(result)) {
      unexpected = true;
    }
  }
  printctl::ProcessDetach();
  return printed + (unexpected ? 100 : 0);
}

TEST_F(Qxu4PrintTest, TwoProcessesPrintingOnOnePrinterNeverMixTheirJobs) {
  const Printer p = Add(131);
  // The child prints on the same printer from its own process while this loop prints.
  ChildProcess child("Qxu4JobsOfASecondProcess", {p.id.usbNo, p.id.printerID});
  TestBand band(40, 30);
  QX4PrinterParams setP = Params(40, 30);
  int printed = 0;
  for (int job = 0; job < kJobsPerProcess; ++job) {
    ASSERT_EQ(0, QXU4SendImagePrint(&setP, &band.band, nullptr, 2, -1, 0, Completed, job, &p.id));
    const auto completion = NextCompletion();
    ASSERT_TRUE(completion);
    if (completion->errCode == 0) {
      ++printed;
    } else {
      EXPECT_TRUE(IsRefusedForTheOtherJob(completion->errCode)) << *completion;
    }
  }
  const int childExit = child.Wait();
  ASSERT_LT(childExit, 100) << "the second process's jobs ended otherwise";
  const sim::Print4kRecord record = p.sim->printRecord();
  // Every print that either process counted reached the printer, and no more.
  EXPECT_EQ(static_cast<uint32_t>(printed + childExit), record.receivedPrints);
  EXPECT_GT(record.receivedPrints, 0u);
  EXPECT_TRUE(record.refusals.empty()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
  // Model 131 is series 6, and both processes send level 2 in print mode 0, so every print must
  // equal the band sharpened at 2.
  const Planes expected = PlanesOf(Sharpened(band, band.pixels, 2, 6));
  for (const sim::ReceivedPrint4k& print : record.prints) EXPECT_EQ(expected, PlanesOf(print)) << print.sequence;
  EXPECT_EQ(0, printctl::IsPrintFrameBusy(p.id.usbNo, 1));
  EXPECT_EQ(0, printctl::IsPrintFrameBusy(p.id.usbNo, 2));
  AwaitJobsGone();
}

// A process whose address space leaves no room for a thread's stack: the job cannot start.
QX_CHILD_BODY(Qxu4JobThreadCannotStart) {
  AttachLibrary();
  QXUXInit();
  // Static for the same reason as in the other child: only a capture-less lambda converts to the
  // callback pointer.
  static int called = 0;
  const QX4PrintCallback callback = [](int32_t, int32_t, int16_t, int32_t) { ++called; };
  TestBand band(12, 8);
  QX4PrinterParams setP{};
  QXDIDinfo id{};
  id.usbNo = 0;
  id.printerID = 14;
  // What a call allocates is had once before, so that only a thread's stack is left to fail. No thread
  // may have ended before: its stack would be kept for the next one.
  {
    auto* warm = new printctl::CPrintData();
    printctl::g_printDataList.Add(warm);
    warm->SetBandImage(&band.band);
    printctl::g_printDataList.Remove(warm);
  }
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  // The limit is the current size plus 2 MiB. The first field of statm is the size in pages, so
  // for example 30000 pages of 4096 bytes give 122,880,000 + 2,097,152 bytes.
  limit.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + (2u << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 11;
  // The checks refuse the level, yet the call must not answer as if its thread would report that.
  const int32_t result = QXU4SendImagePrint(&setP, &band.band, nullptr, 10, -1, 0, callback, kJob, &id);
  // Read while the limit still holds: the record must already be out of the job list.
  const size_t listed = printctl::g_printDataList.GetCount();
  limit.rlim_cur = RLIM_INFINITY;
  setrlimit(RLIMIT_AS, &limit);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Exits 21 if the call answered with the checks' 201, as if its thread would report it, and 20
  // for any other answer but 1.
  if (result != 1) return 20 + (result == 201 ? 1 : 0);
  if (listed != 0) return 30;
  if (called != 0) return 40;
  printctl::ProcessDetach();
  return 0;
}

TEST_F(Qxu4PrintTest, AJobWhoseThreadCannotStartIsRemovedAndAnswersOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators do not fail under an address-space limit";
#else
  ChildProcess child("Qxu4JobThreadCannotStart");
  EXPECT_EQ(0, child.Wait());
#endif
}

}  // namespace
}  // namespace qx::testing
