// The image-processing stage of a 23-family job, with its job in the shared job list.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_image_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/print_data.h"
#include "imaging/band_buffer_cache.h"
#include "imaging/band_image.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CPrintJobInfoList23;
using printctl::g_printJobInfoList;

// Levels up to 248, which the shipped neutral grid keeps.
uint8_t ProcGradient(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>((x * 30 + y * 11 + c * 50) % 249); }

class Engine23ImageProcTest : public Engine23Test {
 protected:
  static constexpr int32_t kSlot = 3;

  void SetUp() override {
    Engine23Test::SetUp();
    CaptureLog();
    engine.SetPrinterModel(31);
    engine.usbNo = kSlot;
    context.printData = &data;
    context.deck = static_cast<int32_t>(engine.deck);
    context.params = PrinterParams(100, 6, 4);
    context.effect = DefaultEffect(103);
    TestBand24 band(6, 4, ProcGradient);
    ASSERT_EQ(data.SetBandImage(&band.band), 0);
  }

  // A job registered and moved into the print list: its sequence id, at status 1.
  int32_t EnterPrintList(int32_t group) {
    const int32_t kind = 0;
    int32_t seqId = -1;
    EXPECT_TRUE(g_printJobInfoList.Register(kSlot, group, &kind, &seqId, false));
    EXPECT_TRUE(g_printJobInfoList.MoveJob_WaitingToPrint(kSlot, seqId, 0, 60000, 0));
    return seqId;
  }
  static int32_t Status(int32_t seqId) {
    const printctl::PrintJobRecord& record = printctl::GetQxddat()->PrintJobTable[kSlot];
    for (int32_t i = 0; i <= record.printLast; ++i) {
      if (record.printList[i].jobId == seqId) return record.printList[i].status;
    }
    return -1;
  }

  printctl::CPrintData data;
  printctl::PrintJobContext context;
};

TEST_F(Engine23ImageProcTest, TheBandIsProcessedOnceTheJobAheadHasProcessedItsOwn) {
  const int32_t ahead = EnterPrintList(0);
  // Status 2 is what DoImageProc sets for its own job while working, so the job ahead stands
  // mid-processing and the wait below keeps blocking until it reaches 3.
  ASSERT_TRUE(g_printJobInfoList.SetJobStatus(kSlot, ahead, 2));
  engine.jobSeqId = EnterPrintList(1);
  context.jobSeqId = engine.jobSeqId;
  context.effect.printMode = 260;

  std::atomic<int> result{-1};
  // The stage runs on its own thread because the wait uses kNoTimeOut and would block the test; -1
  // in result means DoImageProc has not returned yet.
  std::thread stage([&] { result = engine.DoImageProc(&context) ? 1 : 0; });
  plat::Sleep(1000);  // ten polls
  EXPECT_EQ(result.load(), -1) << "the job ahead is still processing";
  // The job's own status stays 1 while it waits, since DoImageProc sets it only after the wait
  // succeeds.
  EXPECT_EQ(Status(engine.jobSeqId), 1);
  ASSERT_TRUE(g_printJobInfoList.SetJobStatus(kSlot, ahead, 3));
  stage.join();

  ASSERT_EQ(result.load(), 1);
  EXPECT_EQ(Status(engine.jobSeqId), 2) << "the thread itself sets 3 afterwards";
  ASSERT_EQ(context.band16, &engine.band16);
  ASSERT_NE(engine.band16.baseAddr, nullptr);
  // 6 pixels of 3 channels at 2 bytes make 36 bytes a row; the sign is negative like the top-down
  // 24-bit input band's -3 x width.
  EXPECT_EQ(engine.band16.rowBytes, -36);
  // With the shipped neutral files the samples are the input's inks spread over 16 bits.
  const auto* samples = reinterpret_cast<const uint16_t*>(engine.band16.baseAddr);
  // Sample i is channel i % 3 of pixel x = i / 3 % 6 in row y = i / 18, 18 samples to a row; for
  // example i = 20 is channel 2 of x 0, y 1.
  for (int32_t i = 0; i < 6 * 4 * 3; ++i) {
    EXPECT_EQ(samples[i], (255 - ProcGradient(i / 3 % 6, i / 18, i % 3)) * 257) << i;
  }
  EXPECT_EQ(data.GetBandImage().baseAddr, nullptr) << "the 24-bit copy is freed";
  EXPECT_EQ(data.pixels, nullptr);
  EXPECT_EQ(context.effect.printMode, 260);
  EXPECT_EQ(context.reverseFlag, 1) << "the 23 engine decides neither flag";
  EXPECT_EQ(context.skipFlag, 1);
}

// A steady stream of sheets of one size: each job's 48-bit band is the block the last one gave back,
// and holds nothing of the last sheet.
TEST_F(Engine23ImageProcTest, TheNextSheetOfTheSameSizeTakesTheBlockTheLastGaveBack) {
  // Empties the band buffer cache so the kept-buffer counts below start from nothing left over by
  // earlier tests.
  qx::FreeBandBuffers();
  TestBand24 first(6, 4, ProcGradient);
  // ProcessImage is called directly, past the job list's wait, so no job needs to be registered
  // here.
  ASSERT_TRUE(engine.ProcessImage(&context, first.band));
  uint8_t* const block = engine.band16.baseAddr;
  ASSERT_NE(block, nullptr);
  DeleteBandImage(&engine.band16);  // as the data transfer does once the planes are sent
  EXPECT_EQ(qx::KeptBandBuffers(), 2u);  // the band and the effect's working lines

  // The second sheet is the first mirrored, so a sample left over from the first sheet would show
  // as a mismatch below.
  constexpr auto kMirrored = [](int32_t x, int32_t y, int32_t c) { return ProcGradient(5 - x, y, c); };
  TestBand24 second(6, 4, kMirrored);
  ASSERT_TRUE(engine.ProcessImage(&context, second.band));
  EXPECT_EQ(engine.band16.baseAddr, block);
  EXPECT_EQ(qx::KeptBandBuffers(), 1u);  // the working lines, given back again
  const auto* samples = reinterpret_cast<const uint16_t*>(engine.band16.baseAddr);
  for (int32_t i = 0; i < 6 * 4 * 3; ++i) {
    EXPECT_EQ(samples[i], (255 - kMirrored(i / 3 % 6, i / 18, i % 3)) * 257) << i;
  }
  // Frees the kept blocks so that later tests do not start with this test's buffers in the cache.
  qx::FreeBandBuffers();
}

TEST_F(Engine23ImageProcTest, AJobThatSendsNoSheetPassesAfterItsWait) {
  engine.jobSeqId = EnterPrintList(0);
  // With sendsData 0, SendsOwnData fails and DoImageProc returns true right after its wait, before
  // setting the status or touching any band; this is why the status stays 1, band16 stays empty
  // and the 24-bit band is still held by the print data.
  context.sendsData = 0;
  EXPECT_TRUE(engine.DoImageProc(&context));
  EXPECT_EQ(Status(engine.jobSeqId), 1);
  EXPECT_EQ(engine.band16.baseAddr, nullptr);
  EXPECT_NE(data.GetBandImage().baseAddr, nullptr);
}

TEST_F(Engine23ImageProcTest, AFailingStepBecomesTheJobsError) {
  struct Case {
    bool inPrintList;
    bool withBand;
    const char* effectFile;
    int32_t errCode;
    const char* line;
  } cases[] = {
      {false, true, "QX23_01.csv", 102, "DoImageProc WaitForBeforeJobStatus Timeout"},
      {true, false, "QX23_01.csv", 201, "DoImageProc CreateBandImage16 NG"},
      {true, true, "pipeline-test-absent.csv", 1, "DoImageProc DoImageEffect NG"},
  };
  for (const Case& c : cases) {
    // 77 is simply an id that was never registered in the slot's list.
    engine.jobSeqId = c.inPrintList ? EnterPrintList(0) : 77;
    TestBand24 band(6, 4, ProcGradient);
    ASSERT_EQ(data.SetBandImage(&band.band), 0);
    // The band is set first and then deleted, so the print data reliably holds no band whatever
    // the case before left behind.
    if (!c.withBand) data.DeleteBandImage();
    engine.effectCsvName1 = c.effectFile;
    // The error code is cleared so each case's expected code can only come from its own run.
    context.errCode = 0;
    EXPECT_FALSE(engine.DoImageProc(&context)) << c.line;
    EXPECT_EQ(context.errCode, c.errCode) << c.line;
    EXPECT_NE(LogText().find(std::string("CDllFunc23::PrintThreadA Error : ") + c.line + "\r\n"), std::string::npos)
        << c.line;
    // Removes the case's job from the shared list; a failed job otherwise stays listed at the
    // status it reached.
    if (c.inPrintList) g_printJobInfoList.DeleteJob(kSlot, engine.jobSeqId);
  }
}

TEST_F(Engine23ImageProcTest, ALayoutSheetPrintsWithItsRowsHeaderValues) {
  engine.jobSeqId = EnterPrintList(0);
  const printctl::LayoutRow row{{6, 8}, {6, 4}, 2, 0, 'A', 5, {4, 0}, 0};
  context.layoutRow = &row;
  context.params.flags1 = 0;
  context.params.multiCut = 'A';
  ASSERT_EQ(CreateBandImage(&context.sheet, QXRect{0, 0, 6, 8}, 1), 1);  // white, bottom-up

  // The context's layoutRow makes the sheet the source, and ApplySheetParams takes the row's
  // values into the printer parameters checked below: multiCut becomes 5 instead of 'A', bit 0x20
  // of flags1 is set, and the print size becomes 6 x 8.
  ASSERT_TRUE(engine.DoImageProc(&context));
  EXPECT_EQ(context.params.multiCut, 5);
  EXPECT_EQ(context.params.flags1 & 0x20u, 0x20u);
  EXPECT_EQ(context.params.printPixel[0], 6);
  EXPECT_EQ(context.params.printPixel[1], 8);
  EXPECT_EQ(engine.band16.bounds.bottom, 8);
  EXPECT_EQ(engine.band16.rowBytes, 36) << "the sheet's row order";
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(engine.band16.baseAddr)[0], 0) << "white takes no ink";
  EXPECT_EQ(context.sheet.baseAddr, nullptr) << "the sheet is freed";
  EXPECT_EQ(data.GetBandImage().baseAddr, nullptr);
}

TEST_F(Engine23ImageProcTest, TheReverseAndSkipFlagsAreDecidedWhenTheEngineAsksForThem) {
  // The effect file's skip region for "KG" qualifies at once; the other sets never do.
  EffectFileValues values = EffectFileValues::Scaling();
  values.regions[2] = AnyRegionQualifies();
  ProductTestFile table(".csv", values.Text());
  engine.effectCsvName1 = table.name();
  // 1864 x 1218 is the size that the effect file's "KG" region sets judge.
  context.params = PrinterParams(100, 1864, 1218);
  TestBand24 band(6, 4, ProcGradient);
  for (uint32_t options : {0u, 1u}) {
    engine.jobSeqId = EnterPrintList(0);
    engine.options = options;
    context.reverseFlag = context.skipFlag = 1;
    ASSERT_EQ(data.SetBandImage(&band.band), 0);
    ASSERT_TRUE(engine.DoImageProc(&context));
    EXPECT_EQ(context.reverseFlag, 1) << options;
    // Reverse would be 1 whether it is decided or left alone, because its sets never qualify, so
    // only skip shows a decision: with options 1 the engine decides it as 0, and with options 0
    // the preset 1 stands.
    EXPECT_EQ(context.skipFlag, options == 1 ? 0 : 1) << options;
    g_printJobInfoList.DeleteJob(kSlot, engine.jobSeqId);
  }
}

}  // namespace
}  // namespace qx::testing
