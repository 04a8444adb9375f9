// The data transfer and the print-end stages of a 23-family job, run on a job placed in the print
// list as the earlier stages leave it, against the simulator's printer.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/job_status23.h"
#include "engines/print_job_test_support.h"
#include "imaging/band_image.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CPrintJobInfoList23;
using printctl::g_printJobInfoList;
using printctl::PrintEndInfo;
using printctl::PrintJobContext;

constexpr int16_t kPrinter = 31;
constexpr int16_t kStageWidth = 64, kStageHeight = 20;
using DeckStatus = std::array<uint8_t, 6>;
const DeckStatus kError1002 = {0x50, 0, 0, 3, 0, 0};

class PrintStagesTest : public Engine23Test {
 protected:
  void SetUp() override {
    Engine23Test::SetUp();
    slot = AddUnit(kPrinter, [](sim::Printer23Config& c) { c.printPolls = 2; });
    ASSERT_GE(slot, 0);
    CaptureLog();
  }

  // The engine and the context of job `seqId` as the thread builds them, with a 48-bit band.
  void Prepare(int32_t seqId) {
    engine.SetPrinterModel(kPrinter);
    engine.usbNo = static_cast<int16_t>(slot);
    engine.printerID = kPrinter;
    engine.jobSeqId = seqId;
    context = PrintJobContext{};
    context.jobSeqId = seqId;
    context.idInfo = Record(slot, kPrinter);
    context.deck = static_cast<int32_t>(engine.deck);
    context.params = PrinterParams(100, kStageWidth, kStageHeight);
    context.effect = DefaultEffect(100);
    context.band16 = &engine.band16;
    qx::DeleteBandImage(&engine.band16);
    ASSERT_EQ(1, qx::CreateBandImage16(&engine.band16, QXRect{0, 0, kStageWidth, kStageHeight}, 1));
  }

  int32_t JobStatus(int32_t seqId) {
    const auto& record = printctl::GetQxddat()->PrintJobTable[slot];
    for (int32_t i = 0; i <= record.printLast; ++i) {
      if (record.printList[i].jobId == seqId) return record.printList[i].status;
    }
    return -1;
  }

  int32_t slot = -1;
  PrintJobContext context;
};

TEST_F(PrintStagesTest, AJobSendsItsSheetAndIsConfirmedOnceThePrinterHasPrintedIt) {
  const int32_t seqId = JobInPrintList(slot, 1, 3);
  ASSERT_GE(seqId, 0);
  Prepare(seqId);
  ASSERT_TRUE(engine.DoDataTransferProc(&context)) << context.errCode;
  EXPECT_EQ(1, context.printFlag);
  EXPECT_EQ(printctl::kJobSending, JobStatus(seqId));
  EXPECT_EQ(nullptr, engine.band16.baseAddr);  // freed once sent
  const sim::Family23Record sent = family->record();
  ASSERT_EQ(1u, sent.receivedPrints);
  EXPECT_EQ(seqId + 1, sent.prints.back().jobNo);
  EXPECT_EQ(kStageWidth, sent.prints.back().width);
  EXPECT_EQ(kStageHeight, sent.prints.back().height);

  g_printJobInfoList.SetJobStatus(slot, seqId, printctl::kJobSent);
  ASSERT_TRUE(engine.DoPrintEndCheckProc(&context)) << context.errCode;
  EXPECT_EQ(printctl::kJobWaitingForPrintEnd, JobStatus(seqId));
  EXPECT_EQ(0, context.errCode);
  EXPECT_EQ(0, context.printFlag);
  EXPECT_EQ(1, context.copyNumber);
  engine.DoPostProc(&context);
  EXPECT_EQ(nullptr, engine.port);
}

TEST_F(PrintStagesTest, EachKindOfFailureEndsTheStageWithItsCode) {
  // The job ahead never got to send: a job that is not in the print list fails its wait at once.
  Prepare(7);
  EXPECT_FALSE(engine.DoDataTransferProc(&context));
  EXPECT_EQ(Error_Printing_Busy, context.errCode);
  EXPECT_FALSE(engine.DoPrintEndCheckProc(&context));
  EXPECT_EQ(Error_Printing_Busy, context.errCode);

  // The printer reports an error on the job's deck.
  const int32_t seqId = JobInPrintList(slot, 1, 3);
  Prepare(seqId);
  family->SetDeckStatus(1, kError1002);
  EXPECT_FALSE(engine.DoDataTransferProc(&context));
  EXPECT_EQ(1002, context.errCode);
  EXPECT_EQ(0, context.printFlag);
  EXPECT_EQ(0u, family->record().receivedPrints);
  family->SetDeckStatus(1, DeckStatus{});

  // The printer finishes the job with an error of its own.
  engine.DoPostProc(&context);
  Prepare(seqId);
  ASSERT_TRUE(engine.DoDataTransferProc(&context));
  g_printJobInfoList.SetJobStatus(slot, seqId, printctl::kJobSent);
  family->SetJob(static_cast<uint16_t>(seqId + 1), {{{0x80, 0x80, 0x10, 0x00}, 1}});
  EXPECT_FALSE(engine.DoPrintEndCheckProc(&context));
  EXPECT_EQ(1301, context.errCode);

  // The link fails while the job waits for its print end.
  family->ClearJobs();
  context.errCode = 0;
  ASSERT_TRUE(simulator().RemoveDevice(kSerial));
  printctl::CUSBPrinterCtrlBaseMtx probe(static_cast<int16_t>(slot));
  ASSERT_FALSE(probe.OpenBulk("USB", printctl::CDllFunc23::kPrintOpenTimeout));
  EXPECT_FALSE(engine.DoPrintEndCheckProc(&context));
  EXPECT_EQ(probe.GetLastError(), context.errCode);

  const std::string log = LogText();
  for (const char* line : {"DoDataTransferProc WaitForBeforeJobStatus Timeout\r\n",
                           "DoPrintEndCheckProc WaitForBeforeJobStatus Timeout\r\n",
                           "DoDataTransferProc CheckStatusBeforeSendImage NG\r\n",
                           "DoPrintEndCheckProc WaitForPrintEnd NG\r\n"}) {
    EXPECT_NE(std::string::npos, log.find(std::string("CDllFunc23::PrintThreadA Error : ") + line)) << line;
  }
  engine.DoPostProc(&context);
}

TEST_F(PrintStagesTest, APrinterThatNoLongerKnowsTheJobEndsTheWaitWithItsAnswer) {
  const int32_t seqId = JobInPrintList(slot, 1, printctl::kJobSent);
  Prepare(seqId);
  int32_t error = 0;
  ASSERT_TRUE(engine.PreparePrinter(context.idInfo, error));
  context.port = engine.port.get();
  context.printer = engine.printer.get();
  EXPECT_EQ(Error_Something, engine.WaitForPrintEnd(&context));  // nothing was printed under its number
}

TEST_F(PrintStagesTest, TheSendWaitsWhileThePrinterIsBusyAndGivesUpPastATimeOut) {
  engine.SetPrinterModel(kPrinter);
  family->Update([](sim::Printer23Config& c) { c.printSizeAnswer = 1; });
  printctl::CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(slot));
  printctl::CUSBPrinter23 printer;
  const QXAPrinterParams params = PrinterParams(100, kStageWidth, kStageHeight);
  const QXAImageEffectParams effect = DefaultEffect(100);
  EXPECT_EQ(Error_Printing_Busy, engine.CheckStatusBeforeSendImage(&port, &printer, &params, &effect, 1, 3000));

  const uint32_t start = plat::GetTickCount();
  std::thread freeLater([&] {
    plat::Sleep(2000);
    family->Update([](sim::Printer23Config& c) { c.printSizeAnswer = 0; });
  });
  EXPECT_EQ(Error_NoError, engine.CheckStatusBeforeSendImage(&port, &printer, &params, &effect, 1,
                                                             CPrintJobInfoList23::kNoTimeOut));
  EXPECT_GE(plat::GetTickCount() - start, 2000u);
  freeLater.join();
  EXPECT_FALSE(port.IsHandleOpen(printctl::CUSBPrinterCtrlBaseMtx::kOutPipeMask));
}

// A job whose list entry another process cleared (QXUXInit2, and a search that finds the printer
// again) must not wait for a printer that may take other jobs under its number.
TEST_F(PrintStagesTest, AJobClearedFromTheListEndsItsWaitForThePrinter) {
  const int32_t seqId = JobInPrintList(slot, 1, 3);
  Prepare(seqId);
  family->Update([](sim::Printer23Config& c) { c.printSizeAnswer = 1; });  // waits for the printer
  std::thread clear([] {
    plat::Sleep(1500);
    g_printJobInfoList.Reset();
  });
  printctl::CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(slot));
  printctl::CUSBPrinter23 printer;
  EXPECT_EQ(Error_Something, engine.CheckStatusBeforeSendImage(&port, &printer, &context.params, &context.effect, 1,
                                                               CPrintJobInfoList23::kNoTimeOut));
  clear.join();
  engine.DoPostProc(&context);
}

TEST_F(PrintStagesTest, AnImagePlacedOnASheetTakesTheSheetsResult) {
  const int32_t image = JobInPrintList(slot, 1, 3);
  const int32_t sheet = JobInPrintList(slot, 1, 3);
  ASSERT_GE(sheet, 0);
  Prepare(image);
  context.sendsData = 0;
  context.sheetJobSeqId = sheet;
  std::thread printSheet([&] {
    plat::Sleep(1500);
    g_printJobInfoList.SetPrintEndInfo(slot, sheet, PrintEndInfo{1, 1106, 1});
  });
  EXPECT_FALSE(engine.DoPrintEndCheckProc(&context));
  printSheet.join();
  EXPECT_EQ(printctl::kJobPlacedOnSheet, JobStatus(image));
  EXPECT_EQ(1106, context.errCode);
  EXPECT_EQ(1, context.printFlag);
  EXPECT_EQ(0, context.copyNumber);

  g_printJobInfoList.SetPrintEndInfo(slot, sheet, PrintEndInfo{1, 0, 0});
  context.errCode = 0;
  EXPECT_TRUE(engine.DoPrintEndCheckProc(&context));
  EXPECT_EQ(1, context.copyNumber);

  // The sheet's job is gone while the image waits for its result. Only the sheet's job goes: with
  // the whole list the image's own job would go too, and the image would end at its earlier waits
  // (102) or at the result's, as the clearing thread happened to be scheduled.
  g_printJobInfoList.SetPrintEndInfo(slot, sheet, PrintEndInfo{0, 0, 0});
  g_printJobInfoList.SetJobStatus(slot, image, 3);
  context.copyNumber = 0;
  std::thread remove([&] {
    // The image, ahead of the sheet, has begun waiting for the sheet's result.
    g_printJobInfoList.WaitForBeforeJobStatus(slot, sheet, printctl::kJobPlacedOnSheet, 600000, 100);
    plat::Sleep(1500);
    g_printJobInfoList.DeleteJob(slot, sheet);
  });
  EXPECT_FALSE(engine.DoPrintEndCheckProc(&context));
  remove.join();
  EXPECT_EQ(Error_Something, context.errCode);
  EXPECT_EQ(0, context.printFlag);
  EXPECT_NE(std::string::npos, LogText().find("DoPrintEndCheckProc GetPrintEndInfo NG\r\n"));
}

TEST_F(PrintStagesTest, ASheetOfSeveralImagesLeavesItsResultForThem) {
  const int32_t seqId = JobInPrintList(slot, 1, printctl::kJobWaitingForPrintEnd);
  Prepare(seqId);
  const printctl::LayoutRow row{};
  context.layoutRow = &row;
  context.position = 2;
  context.errCode = 1301;
  context.printFlag = 1;
  engine.DoPostProc(&context);
  PrintEndInfo info{};
  ASSERT_TRUE(g_printJobInfoList.GetPrintEndInfo(slot, seqId, &info));
  EXPECT_EQ(1, info.recorded);
  EXPECT_EQ(1301, info.endErrCode);
  EXPECT_EQ(1, info.endPrintFlag);
  EXPECT_EQ(nullptr, engine.band16.baseAddr);
}

TEST_F(PrintStagesTest, MissingArgumentsAreRefused) {
  printctl::CUSBPrinterCtrlBaseMtx port(static_cast<int16_t>(slot));
  printctl::CUSBPrinter23 printer;
  const QXAPrinterParams params = PrinterParams(100, kStageWidth, kStageHeight);
  QXDBandImageParams band{};
  EXPECT_EQ(Error_FuncParamError, engine.CheckStatusBeforeSendImage(nullptr, &printer, &params, nullptr, 1, 0));
  EXPECT_EQ(Error_FuncParamError, engine.CheckStatusBeforeSendImage(&port, &printer, nullptr, nullptr, 1, 0));
  EXPECT_EQ(Error_FuncParamError,
            engine.SendImagePrint(&port, nullptr, &band, nullptr, &params, nullptr, 0, 1, 1, 0, 1, 1));
  EXPECT_EQ(Error_FuncParamError,
            engine.SendImagePrint(&port, &printer, &band, nullptr, &params, nullptr, 2, 1, 1, 0, 1, 1));
  EXPECT_EQ(Error_FuncParamError, engine.WaitForPrintEnd(nullptr));
  PrintJobContext unprepared;
  EXPECT_EQ(Error_FuncParamError, engine.WaitForPrintEnd(&unprepared));
  EXPECT_FALSE(engine.DoDataTransferProc(nullptr));
  EXPECT_FALSE(engine.DoPrintEndCheckProc(nullptr));
  engine.DoPostProc(nullptr);
  engine.InitJobContext(nullptr, &unprepared);
  EXPECT_EQ(-1, unprepared.jobSeqId);
}

}  // namespace
}  // namespace qx::testing
