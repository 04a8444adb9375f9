// The first two stages of layout jobs on the shared job list: images held, sheets composed, held
// groups given up or printed early, and waits that end when what they wait on is gone.
#include <gtest/gtest.h>

#include "engines/family23/dll_func23_layout_test_fixture.h"

namespace qx::printctl {
namespace {

using testing::Colour;
using testing::kWhite;
using testing::LayoutJob;
using testing::PixelAt;

// Layout kinds given to ImageParams; a kind of 0 gives a job with no layout row.
constexpr int16_t kKindA = 'A', kKindB = 'B';
// Three different colours, so that PixelAt shows which image landed where on a sheet.
constexpr Colour kFirst{10, 20, 30};
constexpr Colour kSecond{40, 50, 60};
constexpr Colour kThird{70, 80, 90};

// The fixture of these tests, with the parameter of a parameterised suite when it is given one.
template <class... Parameter>
class PreProcFixture : public testing::LayoutJobTest, public Parameter... {
 protected:
  // A job that has gone through the first stage as an image held for its sheet.
  std::unique_ptr<LayoutJob> Held(const QXAPrinterParams& params, Colour colour) {
    // sendsData 0 shows that the first stage saved the image to its temp file and moved the job to
    // held, rather than sending it.
    auto job = Submit(params, colour);
    EXPECT_TRUE(job->engine.DoPreProc1(&job->context));
    EXPECT_EQ(job->context.sendsData, 0);
    return job;
  }
  // An entry of the shared print list in the test's record.
  const PrintJobEntry& PrintEntry(int32_t index) { return record().printList[index]; }
};

using PreProcTest = PreProcFixture<>;

// Two kind A images of 1864 x 1228 fill one sheet: position 1 is held, and position 2 reaches the
// row's image count and composes the sheet.
TEST_F(PreProcTest, TwoImagesShareOneSheetPrintedByTheSecondJob) {
  auto first = Held(ImageParams(1864, 1228, kKindA), kFirst);
  EXPECT_EQ(first->context.position, 1);
  EXPECT_TRUE(TempFileExists(1));
  // The band was saved to its file and then deleted from the job's data.
  EXPECT_EQ(first->data.GetBandImage().baseAddr, nullptr) << "the held image lives in its file only";
  EXPECT_EQ(group().jobIds[0], first->context.jobSeqId);
  // Each image is converted once, in the first stage, before the sheet path takes it.
  EXPECT_EQ(first->engine.conversions.load(), 1);
  EXPECT_EQ(first->context.effect.DLLColorTabel, -1) << "the sheet is not converted a second time";
  EXPECT_EQ(first->context.effect.pContTbl, nullptr);

  // The held image keeps polling in DoPreProc2 while its group has no sheet job number.
  auto waiting = Start([&] { return first->engine.DoPreProc2(&first->context); });
  ASSERT_TRUE(waiting.StillWaits());
  auto second = Submit(ImageParams(1864, 1228, kKindA), kSecond);
  // The last image sets the group's sheet job number, which releases the waiting image. It then
  // waits for the held job to be deleted before it enters the print list itself, so the held
  // image's entry comes first.
  ASSERT_TRUE(second->engine.DoPreProc1(&second->context));
  ASSERT_TRUE(waiting.Finishes());
  EXPECT_TRUE(waiting.get());

  EXPECT_EQ(second->context.position, 2);
  EXPECT_EQ(second->context.sendsData, 1);
  const QXDBandImageParams& sheet = second->context.sheet;
  ASSERT_NE(sheet.baseAddr, nullptr);
  EXPECT_EQ(sheet.bounds.bottom, 2730);
  // The sheet has 2730 rows; the later image lies at row 0 and the first image at row 1266.
  EXPECT_EQ(PixelAt(sheet, 0, 0), kSecond);
  EXPECT_EQ(PixelAt(sheet, 0, 1266), kFirst);
  // The held job read its sheet job from the group's temp data job number.
  EXPECT_EQ(first->context.sheetJobSeqId, second->context.jobSeqId);
  EXPECT_FALSE(TempFileExists(1));
  ASSERT_EQ(record().printLast, 1);
  EXPECT_EQ(PrintEntry(0).jobId, first->context.jobSeqId);
  EXPECT_EQ(PrintEntry(0).kind, 1);
  EXPECT_EQ(PrintEntry(1).jobId, second->context.jobSeqId);
  EXPECT_EQ(PrintEntry(1).kind, 2);
  EXPECT_EQ(PrintEntry(1).nextPartNo, 3);
  // Once the held job has moved to print, the group holds no id.
  EXPECT_EQ(group().count, 0);
}

// The job without layout finds a held image, asks for the group to be given up (finalizeReq 2) and
// waits until the held jobs are deleted.
TEST_F(PreProcTest, AJobWithoutLayoutGivesUpTheHeldImagesBeforeItEntersThePrintList) {
  auto first = Held(ImageParams(1864, 1228, kKindA), kFirst);
  auto normal = Submit(ImageParams(1864, 1228, 0), kSecond);
  ASSERT_EQ(normal->context.layoutRow, nullptr);
  auto entering = Start([&] { return normal->engine.DoPreProc1(&normal->context); });
  ASSERT_TRUE(entering.StillWaits());
  EXPECT_EQ(group().finalizeReq, 2);

  // The given-up image is first in its group, so it deletes its file and returns false with no
  // error code.
  EXPECT_FALSE(first->engine.DoPreProc2(&first->context)) << "a given-up image ends its job";
  EXPECT_EQ(first->context.errCode, Error_NoError);
  EXPECT_FALSE(TempFileExists(1));
  EXPECT_EQ(record().printLast, -1);
  // The normal job's wait for the group can end only once the held job is deleted.
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, first->context.jobSeqId));  // its thread's end

  ASSERT_TRUE(entering.Finishes());
  EXPECT_TRUE(entering.get());
  // A job without layout prints its own sheet, so the first stage converts nothing.
  EXPECT_EQ(normal->engine.conversions.load(), 0);
  ASSERT_EQ(record().printLast, 0);
  EXPECT_EQ(PrintEntry(0).jobId, normal->context.jobSeqId);
  EXPECT_EQ(PrintEntry(0).kind, 0);
}

// An image of another size cannot join the held kind A image. The test expects that image to be
// given up and a new group started, with the new image at position 1.
TEST_F(PreProcTest, AnImageOfAnotherSizeStartsANewSheetOnceTheHeldOneIsGivenUp) {
  auto first = Held(ImageParams(1864, 1228, kKindA), kFirst);
  auto other = Submit(ImageParams(1864, 1346, kKindA), kSecond);
  auto entering = Start([&] { return other->engine.DoPreProc1(&other->context); });
  EXPECT_FALSE(first->engine.DoPreProc2(&first->context));
  EXPECT_EQ(first->context.errCode, Error_NoError);
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, first->context.jobSeqId));
  ASSERT_TRUE(entering.Finishes());
  EXPECT_TRUE(entering.get());
  EXPECT_EQ(other->context.position, 1);
  EXPECT_EQ(other->context.sendsData, 0);
  EXPECT_EQ(group().jobIds[0], other->context.jobSeqId);
  // The new group's kind packs the size: width 1864 in the low 16 bits and height 1346 in the high
  // 16.
  EXPECT_EQ(group().kind, 1864 | 1346 << 16);
  EXPECT_TRUE(TempFileExists(1));
}

// These kind B images have 922 rows. The second is still held at position 2, so this row holds
// more than two images.
TEST_F(PreProcTest, AGivenUpGroupLeavesFromItsFirstImage) {
  auto first = Held(ImageParams(1864, 922, kKindB), kFirst);
  auto second = Held(ImageParams(1864, 922, kKindB), kSecond);
  ASSERT_TRUE(g_printJobInfoList.FinalizeReqHeldJob(kSlot, kDeck, 2));
  // The second image is not first while the first's id stands before it, so it keeps polling.
  auto leaving = Start([&] { return second->engine.DoPreProc2(&second->context); });
  ASSERT_TRUE(leaving.StillWaits()) << "the second image waits for the first to leave";
  EXPECT_FALSE(first->engine.DoPreProc2(&first->context));
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, first->context.jobSeqId));
  ASSERT_TRUE(leaving.Finishes());
  // With the first image gone, the second is first: it deletes its file and leaves with no error
  // code.
  EXPECT_FALSE(leaving.get());
  EXPECT_EQ(second->context.errCode, Error_NoError);
  EXPECT_FALSE(TempFileExists(1));
  EXPECT_FALSE(TempFileExists(2));
}

// Two of three images held when the application asks for the sheet now: the second composes a
// two-image sheet, the first follows it into the print list as one of its images.
TEST_F(PreProcTest, APrintRequestMakesTheLastHeldImageComposeThePartlyFilledSheet) {
  // Two kind B images are held, and the row's third never comes.
  auto first = Held(ImageParams(1864, 922, kKindB), kFirst);
  auto second = Held(ImageParams(1864, 922, kKindB), kSecond);
  EXPECT_EQ(second->context.position, 2);
  auto firstWaits = Start([&] { return first->engine.DoPreProc2(&first->context); });
  auto secondWaits = Start([&] { return second->engine.DoPreProc2(&second->context); });
  ASSERT_TRUE(secondWaits.StillWaits());
  CDllFunc23 caller;
  QXDIDinfo record{};
  record.usbNo = kSlot;
  record.printerID = 31;  // a single-deck printer: deck 1
  // The test expects this request to make the group print now. The second image, the group's last,
  // then takes the forced path: it reads its image back from its file, composes the sheet and
  // waits for the first image to move ahead of it.
  ASSERT_EQ(caller.Func_QXU3PrintOutorClear(1, &record), Error_NoError);
  ASSERT_TRUE(secondWaits.Finishes());
  ASSERT_TRUE(firstWaits.Finishes());
  EXPECT_TRUE(secondWaits.get());
  EXPECT_TRUE(firstWaits.get());

  EXPECT_EQ(second->context.sendsData, 1);
  EXPECT_NE(second->data.GetBandImage().baseAddr, nullptr) << "the image is read back for the sheet";
  const QXDBandImageParams& sheet = second->context.sheet;
  ASSERT_NE(sheet.baseAddr, nullptr);
  // The empty third place at the top stays white; below it lie the second image, then the first.
  EXPECT_EQ(PixelAt(sheet, 5, 100), kWhite);
  EXPECT_EQ(PixelAt(sheet, 5, 1000), kSecond);
  EXPECT_EQ(PixelAt(sheet, 5, 2000), kFirst);
  EXPECT_EQ(first->context.sheetJobSeqId, second->context.jobSeqId);
  // The second image waits for its turn, so the first enters the print list ahead of it as a
  // placed image. The second follows as a composed sheet, because its position is not 1.
  ASSERT_EQ(this->record().printLast, 1);
  EXPECT_EQ(PrintEntry(0).jobId, first->context.jobSeqId);
  EXPECT_EQ(PrintEntry(0).kind, 1);
  EXPECT_EQ(PrintEntry(1).jobId, second->context.jobSeqId);
  EXPECT_EQ(PrintEntry(1).kind, 2);
  EXPECT_FALSE(TempFileExists(1));
  EXPECT_FALSE(TempFileExists(2));
}

// One printer setting per instance: name becomes the test's suffix, and layoutDisabled sets the
// printer's flags to 1.
struct PrintOutCase {
  const char* name;
  bool layoutDisabled;
};

using PrintOutTest = PreProcFixture<::testing::WithParamInterface<PrintOutCase>>;

// With printOut on, the first image is sent at once at position 1 as its own sheet, kind 0. With
// layout switched off, the test expects no layout row, no multi-cut and the image itself sent
// rather than a sheet.
TEST_P(PrintOutTest, AFirstImageToPrintAtOncePrintsWithoutPartners) {
  PrinterInfo info{};
  InitPrinterInfo(info);
  info.flags = GetParam().layoutDisabled ? 1 : 0;
  ASSERT_TRUE(g_printerInfoList.SetPrinterInfo(kSlot, info));
  QXAPrinterParams params = ImageParams(1864, 1228, kKindA);
  params.printOut = 1;
  auto job = Submit(params, kFirst);
  ASSERT_TRUE(job->engine.DoPreProc1(&job->context));
  EXPECT_EQ(job->context.sendsData, 1);
  EXPECT_FALSE(TempFileExists(1));
  ASSERT_EQ(record().printLast, 0);
  EXPECT_EQ(PrintEntry(0).kind, 0);
  EXPECT_EQ(PrintEntry(0).nextPartNo, 2);
  if (GetParam().layoutDisabled) {
    EXPECT_EQ(job->context.layoutRow, nullptr);
    EXPECT_EQ(job->context.params.multiCut, 0);
    EXPECT_EQ(job->context.sheet.baseAddr, nullptr);
    EXPECT_NE(job->data.GetBandImage().baseAddr, nullptr);
  } else {
    // With layout on, the sheet holds this one image: the first place is white and the image lies
    // at row 1266.
    ASSERT_NE(job->context.sheet.baseAddr, nullptr);
    EXPECT_EQ(PixelAt(job->context.sheet, 0, 0), kWhite);
    EXPECT_EQ(PixelAt(job->context.sheet, 0, 1266), kFirst);
  }
}

INSTANTIATE_TEST_SUITE_P(Printers, PrintOutTest,
                         ::testing::Values(PrintOutCase{"LayoutOn", false}, PrintOutCase{"LayoutSwitchedOff", true}),
                         [](const ::testing::TestParamInfo<PrintOutCase>& info) {
                           return std::string(info.param.name);
                         });

// colorResult makes the engine's conversion fail with Error_MemAllocError. DoPreProc1 stores that
// as the job's error code before any file or group is touched.
TEST_F(PreProcTest, AFailedColourConversionFailsTheStageWithItsCode) {
  auto job = Submit(ImageParams(1864, 1228, kKindA), kFirst);
  job->engine.colorResult = Error_MemAllocError;
  EXPECT_FALSE(job->engine.DoPreProc1(&job->context));
  EXPECT_EQ(job->context.errCode, Error_MemAllocError);
  // The log line is the print thread's error prefix followed by the stage's message.
  EXPECT_NE(LogText().find("CDllFunc23::PrintThreadA Error : DoPreProc1 DoColorConvert NG\r\n"), std::string::npos);
  EXPECT_FALSE(TempFileExists(1));
  EXPECT_EQ(group().count, 0);
  // The job stays in the waiting list, at index 0.
  EXPECT_EQ(record().waitLast, 0) << "the job is still waiting, for its thread to delete";
}

// A job deleted before its turn fails WaitToStart, and the stage reports that as busy with its
// timeout message.
TEST_F(PreProcTest, AJobThatIsNotWaitingCannotStart) {
  auto job = Submit(ImageParams(1864, 1228, kKindA), kFirst);
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, job->context.jobSeqId));
  EXPECT_FALSE(job->engine.DoPreProc1(&job->context));
  EXPECT_EQ(job->context.errCode, Error_Printing_Busy);
  EXPECT_NE(LogText().find("CDllFunc23::PrintThreadA Error : DoPreProc1 WaitToStart Timeout\r\n"), std::string::npos);
}

// Deleting a held job removes its id from the group, and the next poll reads that as absent.
TEST_F(PreProcTest, AHeldImageWhoseJobIsDeletedStopsWaiting) {
  auto first = Held(ImageParams(1864, 1228, kKindA), kFirst);
  auto waiting = Start([&] { return first->engine.DoPreProc2(&first->context); });
  ASSERT_TRUE(waiting.StillWaits());
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, first->context.jobSeqId));
  ASSERT_TRUE(waiting.Finishes());
  EXPECT_FALSE(waiting.get());
  EXPECT_EQ(first->context.errCode, Error_Something);
  EXPECT_NE(LogText().find("CDllFunc23::PrintThreadA Error : DoPreProc2 the held job was deleted.\r\n"),
            std::string::npos);
}

// Taken onto a sheet, the second image waits for the first to move on; when its own job is deleted
// meanwhile, the wait ends instead of lasting for ever.
TEST_F(PreProcTest, AnImageWaitingForItsTurnStopsWhenItsJobIsDeleted) {
  auto first = Held(ImageParams(1864, 922, kKindB), kFirst);
  auto second = Held(ImageParams(1864, 922, kKindB), kSecond);
  // The sheet job number 77 is set directly, so the second image leaves the first loop and waits
  // for the first image to move on.
  ASSERT_TRUE(g_printJobInfoList.SetJobNoRecievedTempData(kSlot, kDeck, 77));
  auto waiting = Start([&] { return second->engine.DoPreProc2(&second->context); });
  ASSERT_TRUE(waiting.StillWaits());
  EXPECT_EQ(second->context.sheetJobSeqId, 77);
  // Deleting the second job takes its id out of the group, which ends the turn wait with
  // Error_Something.
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, second->context.jobSeqId));
  ASSERT_TRUE(waiting.Finishes());
  EXPECT_FALSE(waiting.get());
  EXPECT_EQ(second->context.errCode, Error_Something);
  // The first image stays in its place.
  EXPECT_EQ(group().jobIds[0], first->context.jobSeqId);
}

// At index 0 the first image's turn comes at once, so it enters the print list. The wait for job
// 77 to move to print then fails, giving Error_Printing_Busy.
TEST_F(PreProcTest, AHeldImageWhoseSheetJobIsGoneFails) {
  auto first = Held(ImageParams(1864, 1228, kKindA), kFirst);
  ASSERT_TRUE(g_printJobInfoList.SetJobNoRecievedTempData(kSlot, kDeck, 77));  // a job in no list
  EXPECT_FALSE(first->engine.DoPreProc2(&first->context));
  EXPECT_EQ(first->context.errCode, Error_Printing_Busy);
  EXPECT_NE(LogText().find("DoPreProc2 WaitForJobToMoveToPrint Timeout\r\n"), std::string::npos);
}

// A job without a layout row, or one that sends its own data, returns true at once from
// DoPreProc2, and a null context makes each stage return false.
TEST_F(PreProcTest, JobsThatSendTheirOwnSheetPassTheSecondStage) {
  auto normal = Submit(ImageParams(1864, 1228, 0), kFirst);
  EXPECT_TRUE(normal->engine.DoPreProc2(&normal->context));
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, normal->context.jobSeqId));
  auto last = Submit(ImageParams(1864, 1228, kKindA), kFirst);
  last->context.sendsData = 1;
  EXPECT_TRUE(last->engine.DoPreProc2(&last->context));
  EXPECT_FALSE(last->engine.DoPreProc2(nullptr));
  EXPECT_FALSE(last->engine.DoPreProc1(nullptr));
  EXPECT_FALSE(last->engine.DoPreProc2_ForcedPrint(nullptr));
  // A null band with a valid context sets Error_FuncParamError.
  EXPECT_FALSE(last->engine.DoPreProc1_Layout_NotLastJob(&last->context, nullptr));
  EXPECT_EQ(last->context.errCode, Error_FuncParamError);
}

}  // namespace
}  // namespace qx::printctl
