/*
 * Tests CDllFunc23's layout steps one by one against the shared job list, without a printer:
 * GetLayoutInfo's row lookup in the three tables, CheckLayoutCount's choice of position from the
 * deck's held group, MakeLayout's composition of the sheet, and AdjustLayout's drop of a lone
 * image. Each job comes from the fixture's Submit, which registers it in g_printJobInfoList under
 * slot 6, deck 1, and fills its context as a job's thread would. Held images are made either by
 * moving a job from waiting to held or by saving temp files directly. Stages that block run
 * through Start, so a test can see them still waiting and then release them by deleting the held
 * job.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engines/family23/dll_func23_layout_test_fixture.h"
#include "engines/layout_tables.h"
#include "link/library_mutex_set.h"
#include "link/mutex_ctrl.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

using testing::Colour;
using testing::kWhite;
using testing::PixelAt;
using testing::SolidBand;

constexpr int16_t A = 'A', B = 'B', C = 'C';

// One lookup: the table searched, the image's flag, code and size, and the row fields expected of
// the match.
struct RowCase {
  const char* name;
  const LayoutTable* table;
  bool layoutFlag;
  int16_t multiCut, width, height;
  int16_t headerCode;  // 0: no row
  int16_t sheetWidth, sheetHeight;
  int32_t firstOffset;
};

class LayoutRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(LayoutRowTest, FindsTheRowOfTheImageSizeAndCode) {
  const RowCase& c = GetParam();
  CDllFunc23 engine;
  engine.layoutTable = *c.table;
  QXAPrinterParams params = testing::PrinterParams(211, c.width, c.height);
  // 0x20 is the flag GetLayoutInfo requires. 0x01 leaves it clear, so the lookup returns null even
  // when the size and code match a row.
  params.flags1 = c.layoutFlag ? 0x20 : 0x01;
  params.multiCut = c.multiCut;
  const LayoutRow* row = engine.GetLayoutInfo(&params);
  if (c.headerCode == 0) {
    EXPECT_EQ(row, nullptr);
    return;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->headerCode, c.headerCode);
  EXPECT_EQ(row->sheetSize[0], c.sheetWidth);
  EXPECT_EQ(row->sheetSize[1], c.sheetHeight);
  EXPECT_EQ(row->positionOffset[0], c.firstOffset);
}

// A row matches only when the code and both image sizes agree. CodeOfAnotherRow (code A with a
// 922-row image) and R85Has23Size (a size that only the 23 table has) therefore find nothing.
INSTANTIATE_TEST_SUITE_P(
    Tables, LayoutRowTest,
    ::testing::Values(RowCase{"NoLayoutFlag", &kLayoutTable23, false, A, 1864, 1228, 0, 0, 0, 0},
                      RowCase{"TwoUpFullSheet", &kLayoutTable23, true, A, 1864, 1228, 1, 1864, 2730, 1266},
                      RowCase{"TwoUpTallImages", &kLayoutTable23, true, A, 1864, 1346, 2, 1864, 2730, 1384},
                      RowCase{"TwoUpSmallSheet", &kLayoutTable23, true, A, 1864, 626, 5, 1864, 1228, 602},
                      RowCase{"ThreeUp", &kLayoutTable23, true, B, 1864, 922, 3, 1864, 2730, 1796},
                      RowCase{"FourUp", &kLayoutTable23, true, C, 1864, 674, 4, 1864, 2730, 1950},
                      RowCase{"CodeOfAnotherRow", &kLayoutTable23, true, A, 1864, 922, 0, 0, 0, 0},
                      RowCase{"SizeNotInTable", &kLayoutTable23, true, A, 1864, 1000, 0, 0, 0, 0},
                      RowCase{"R85TwoUp", &kLayoutTableR85, true, A, 1864, 1218, 1, 1864, 2454, 1236},
                      RowCase{"R85NarrowTwoUp", &kLayoutTableR85, true, A, 1568, 1076, 1, 1568, 2190, 1114},
                      RowCase{"R85SmallSheet", &kLayoutTableR85, true, A, 1864, 618, 5, 1864, 1218, 600},
                      RowCase{"R85Has23Size", &kLayoutTableR85, true, A, 1864, 1228, 0, 0, 0, 0},
                      RowCase{"Model41TwoUp", &kLayoutTable41, true, A, 1864, 1228, 1, 1864, 2730, 1266},
                      RowCase{"Model41SmallSheet", &kLayoutTable41, true, A, 1864, 626, 5, 1864, 1228, 602},
                      RowCase{"Model41HasNoThreeUp", &kLayoutTable41, true, B, 1864, 922, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(LayoutTables, EachModelHasItsRowsAndThe23EngineUsesItsOwn) {
  EXPECT_EQ(kLayoutTable23.size(), 5u);
  EXPECT_EQ(kLayoutTableR85.size(), 3u);
  EXPECT_EQ(kLayoutTable41.size(), 2u);
  // Index 4 is the four-up row. Position 1 lies 1950 rows down and position 4 at the top; the
  // fifth offset is unused.
  const LayoutRow& fourUp = kLayoutTable23[4];
  EXPECT_EQ(fourUp.imageCount, 4);
  EXPECT_EQ(std::vector<int32_t>(fourUp.positionOffset, fourUp.positionOffset + 5),
            (std::vector<int32_t>{1950, 1300, 650, 0, 0}));
  std::vector<int32_t> droppable;
  for (const LayoutRow& row : kLayoutTable23) droppable.push_back(row.droppable);
  // Only the first two rows of the 23 table can be dropped by AdjustLayout.
  EXPECT_EQ(droppable, (std::vector<int32_t>{1, 1, 0, 0, 0}));
  CDllFunc23 engine;
  // Comparing data() checks that a new engine refers to kLayoutTable23 itself.
  EXPECT_EQ(engine.layoutTable.data(), kLayoutTable23.data());
  EXPECT_EQ(engine.GetLayoutInfo(nullptr), nullptr);
}

class LayoutCountTest : public testing::LayoutJobTest {
 protected:
  // An image of `height` rows held in the deck's group.
  int32_t Hold(int16_t height) {
    // The job is registered with the kind of its own size and then moved to held, so the deck's
    // group counts one more image of that size.
    auto held = Submit(ImageParams(1864, height, A), {1, 2, 3});
    EXPECT_TRUE(g_printJobInfoList.MoveJob_WaitingToHeld(kSlot, held->context.jobSeqId));
    return held->context.jobSeqId;
  }
  // Next is always 1864 by 1228 with code A. It joins a held group only when that group is of the
  // same kind.
  std::unique_ptr<testing::LayoutJob> Next() { return Submit(ImageParams(1864, 1228, A), {9, 9, 9}); }
};

TEST_F(LayoutCountTest, AnEmptyGroupOrOneOfTheSameSizeGivesTheNextPosition) {
  int32_t position = 0;
  auto first = Next();
  // The group is empty, so the first job takes position 1. Once it and a second 1228-row image are
  // held, the third gets count + 1 = 3.
  ASSERT_TRUE(first->engine.CheckLayoutCount(&first->context, &position));
  EXPECT_EQ(position, 1);
  ASSERT_TRUE(g_printJobInfoList.MoveJob_WaitingToHeld(kSlot, first->context.jobSeqId));
  Hold(1228);
  auto third = Next();
  ASSERT_TRUE(third->engine.CheckLayoutCount(&third->context, &position));
  EXPECT_EQ(position, 3);
}

TEST_F(LayoutCountTest, AGroupOfAnotherSizeIsGivenUpAndWaitedFor) {
  const int32_t held = Hold(1346);
  auto job = Next();
  int32_t position = 0;
  // A 1346-row group is of another kind. CheckLayoutCount asks it to give up, which the test sees
  // as finalizeReq 2, then waits without a timeout, so it must run on its own thread.
  auto running = Start([&] { return job->engine.CheckLayoutCount(&job->context, &position); });
  EXPECT_TRUE(Eventually([&] { return group().finalizeReq == 2; })) << "the group is asked to give up";
  ASSERT_TRUE(running.StillWaits());
  // Deleting the held job empties the group, which ends the wait; the job then starts a new sheet
  // at position 1.
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, held));
  ASSERT_TRUE(running.Finishes());
  EXPECT_TRUE(running.get());
  EXPECT_EQ(position, 1);
}

TEST_F(LayoutCountTest, AGroupOnItsWayOutIsWaitedForEvenOfTheSameSize) {
  const int32_t held = Hold(1228);
  // With finalizeReq already nonzero, CheckLayoutCount skips both the same-size join and the
  // give-up request and goes straight to the wait, leaving the request at 1.
  ASSERT_TRUE(g_printJobInfoList.FinalizeReqHeldJob(kSlot, kDeck, 1));
  auto job = Next();
  int32_t position = 0;
  auto running = Start([&] { return job->engine.CheckLayoutCount(&job->context, &position); });
  ASSERT_TRUE(running.StillWaits());
  EXPECT_EQ(group().finalizeReq, 1) << "a print request is not turned into a give-up";
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kSlot, held));
  ASSERT_TRUE(running.Finishes());
  EXPECT_TRUE(running.get());
  EXPECT_EQ(position, 1);
}

// The group read as holding an image of another size, but the image is gone by the time it is
// given up: the job starts the sheet, not a place behind an image that no longer exists.
TEST_F(LayoutCountTest, AGroupEmptiedBeforeTheGiveUpStartsANewSheet) {
  // The count and kind are written straight into the shared record, with no held job behind them.
  // The job expects position 1 at once, from the path where the give-up request fails.
  group().count = 1;
  group().kind = 0x12345;
  auto job = Next();
  int32_t position = 0;
  ASSERT_TRUE(job->engine.CheckLayoutCount(&job->context, &position));
  EXPECT_EQ(position, 1);
}

// A lock of the job list that fails (here once, left by a process that died holding it) reads as
// an empty group; the job must not take position 1 and write over the held image's file.
TEST_F(LayoutCountTest, AGroupThatCannotBeReadIsNotTakenForAnEmptyOne) {
  Hold(1228);
  auto job = Next();
  // The child dies holding it.
  ASSERT_EQ(0, testing::RunInChild("HoldsAListMutex", {std::string(BuildProfile::kPrintJobInfoMutex)}));
  int32_t position = -5;
  EXPECT_FALSE(job->engine.CheckLayoutCount(&job->context, &position));
  EXPECT_EQ(job->context.errCode, Error_Printing_Busy);
  EXPECT_EQ(position, -5);
  ASSERT_TRUE(job->engine.CheckLayoutCount(&job->context, &position));
  EXPECT_EQ(position, 2);
}

TEST_F(LayoutCountTest, AMissingPositionIsRefused) {
  auto job = Next();
  // A null position sets Error_FuncParamError. A null context returns false, with no context to
  // hold an error.
  EXPECT_FALSE(job->engine.CheckLayoutCount(&job->context, nullptr));
  EXPECT_EQ(job->context.errCode, Error_FuncParamError);
  EXPECT_FALSE(job->engine.CheckLayoutCount(nullptr, nullptr));
}

struct SheetCase {
  const char* name;
  int16_t multiCut, imageHeight;
  int32_t images;
};

class MakeLayoutTest : public testing::LayoutJobTest, public ::testing::WithParamInterface<SheetCase> {
 protected:
  // Positions 1 to 4 get blue values 40, 80, 120 and 160, none of them white, so each sheet row
  // shows which image covers it.
  static Colour ColourOf(int32_t position) {
    return Colour{static_cast<uint8_t>(40 * position), static_cast<uint8_t>(7 + position), 3};
  }
};

// The held images are placed in position order and the job's own last, each moved down by its
// position's offset; a later image covers an earlier one where they meet.
TEST_P(MakeLayoutTest, PlacesEachImageAtItsPositionsRows) {
  const SheetCase& c = GetParam();
  auto job = Submit(ImageParams(1864, c.imageHeight, c.multiCut), ColourOf(c.images));
  ASSERT_NE(job->context.layoutRow, nullptr);
  const LayoutRow& row = *job->context.layoutRow;
  for (int32_t position = 1; position < c.images; ++position) {
    // Odd positions are saved bottom-up and even ones top-down, so placement is checked for both
    // row orders.
    QXDBandImageParams held = SolidBand(1864, c.imageHeight, ColourOf(position), position % 2 ? 1 : -1);
    ASSERT_TRUE(SaveTempImage(kSlot, kDeck, position, &held));
    DeleteBandImage(&held);
  }
  // The job's own image takes the last position, so MakeLayout loads positions 1 to images - 1
  // from temp files.
  job->context.position = c.images;
  QXDBandImageParams own = job->data.GetBandImage();
  ASSERT_TRUE(job->engine.MakeLayout(&job->context, &own));

  const QXDBandImageParams& sheet = job->context.sheet;
  ASSERT_NE(sheet.baseAddr, nullptr);
  EXPECT_GT(sheet.rowBytes, 0);
  EXPECT_EQ(sheet.bounds.right, row.sheetSize[0]);
  EXPECT_EQ(sheet.bounds.bottom, row.sheetSize[1]);
  // Images are painted in position order, as MakeLayout copies them, so a later one overwrites an
  // earlier one, and rows past the sheet are clipped. TwoUp: position 2 fills rows 0 to 1227 and
  // position 1 fills rows 1266 to 2493, with white between and from 2494 to 2729.
  std::vector<Colour> expected(static_cast<size_t>(row.sheetSize[1]), kWhite);
  for (int32_t position = 1; position <= c.images; ++position) {
    const int32_t top = row.positionOffset[position - 1];
    for (int32_t y = top; y < top + c.imageHeight && y < row.sheetSize[1]; ++y) expected[y] = ColourOf(position);
  }
  for (int32_t y = 0; y < row.sheetSize[1]; ++y) {
    // Both edge columns are checked, so a copy that is shifted or only partly made shows up.
    ASSERT_EQ(PixelAt(sheet, 0, y), expected[y]) << "row " << y;
    ASSERT_EQ(PixelAt(sheet, 1863, y), expected[y]) << "row " << y;
  }
}

// PartlyFilledFourUp uses the four-up row with two images: position 1 at 1950 and position 2 at
// 1300, so rows 0 to 1299 stay white.
INSTANTIATE_TEST_SUITE_P(Sheets, MakeLayoutTest,
                         ::testing::Values(SheetCase{"TwoUp", A, 1228, 2}, SheetCase{"TwoUpTall", A, 1346, 2},
                                           SheetCase{"ThreeUp", B, 922, 3}, SheetCase{"FourUp", C, 674, 4},
                                           SheetCase{"PartlyFilledFourUp", C, 674, 2}),
                         [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

TEST_F(MakeLayoutTest, TheFirstImageOfATwoUpSheetLies1266RowsDown) {
  auto job = Submit(ImageParams(1864, 1228, A), ColourOf(2));
  QXDBandImageParams held = SolidBand(1864, 1228, ColourOf(1));
  ASSERT_TRUE(SaveTempImage(kSlot, kDeck, 1, &held));
  DeleteBandImage(&held);
  job->context.position = 2;
  QXDBandImageParams own = job->data.GetBandImage();
  ASSERT_TRUE(job->engine.MakeLayout(&job->context, &own));
  // 1266 + 1228 - 1 = 2493 is the held image's last row, and the job's own image ends at 1227,
  // leaving rows 1228 to 1265 white.
  EXPECT_EQ(PixelAt(job->context.sheet, 100, 1265), kWhite);
  EXPECT_EQ(PixelAt(job->context.sheet, 100, 1266), ColourOf(1));
  EXPECT_EQ(PixelAt(job->context.sheet, 100, 2493), ColourOf(1));
  EXPECT_EQ(PixelAt(job->context.sheet, 100, 2494), kWhite);
  EXPECT_EQ(PixelAt(job->context.sheet, 100, 1227), ColourOf(2));
}

TEST_F(MakeLayoutTest, AMissingHeldImageFailsTheSheet) {
  auto job = Submit(ImageParams(1864, 922, B), ColourOf(3));
  QXDBandImageParams held = SolidBand(1864, 922, ColourOf(1));
  ASSERT_TRUE(SaveTempImage(kSlot, kDeck, 1, &held));
  DeleteBandImage(&held);
  job->context.position = 3;  // position 2 was never stored
  QXDBandImageParams own = job->data.GetBandImage();
  // Position 1 loads, position 2 fails. MakeLayout then deletes the sheet (null baseAddr), logs
  // the load error and sets Error_Something.
  EXPECT_FALSE(job->engine.MakeLayout(&job->context, &own));
  EXPECT_EQ(job->context.errCode, Error_Something);
  EXPECT_EQ(job->context.sheet.baseAddr, nullptr);
  EXPECT_NE(LogText().find("CDllFunc23::MakeLayout Error : temp data load error.\r\n"), std::string::npos);
}

TEST_F(MakeLayoutTest, RefusesMissingArguments) {
  auto job = Submit(ImageParams(1864, 1228, A), ColourOf(1));
  job->context.position = 1;
  EXPECT_FALSE(job->engine.MakeLayout(&job->context, nullptr));
  EXPECT_EQ(job->context.errCode, Error_FuncParamError);
  QXDBandImageParams own = job->data.GetBandImage();
  // Position 6 is refused by the argument check, even though the band and row are present.
  job->context.position = 6;
  EXPECT_FALSE(job->engine.MakeLayout(&job->context, &own));
  job->context.position = 1;
  job->context.layoutRow = nullptr;
  EXPECT_FALSE(job->engine.MakeLayout(&job->context, &own));
  EXPECT_FALSE(job->engine.MakeLayout(nullptr, &own));
}

struct AdjustCase {
  const char* name;
  bool disabled;
  int32_t position;
  int16_t imageHeight;  // 1228: a droppable row; 626: one that is not
  bool dropped;
};

class AdjustLayoutTest : public testing::LayoutJobTest, public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(AdjustLayoutTest, DropsOnlyALoneDroppableImageOfAPrinterThatSwitchedLayoutsOff) {
  const AdjustCase& c = GetParam();
  PrinterInfo info{};
  InitPrinterInfo(info);
  // The two flag values differ only in the lowest bit, and the test expects that bit to decide
  // IsLayoutDisabled for the slot.
  info.flags = c.disabled ? 0x81 : 0x80;
  ASSERT_TRUE(g_printerInfoList.SetPrinterInfo(kSlot, info));
  EXPECT_EQ(CDllFunc23::IsLayoutDisabled(kSlot), c.disabled);
  auto job = Submit(ImageParams(1864, c.imageHeight, A), {1, 1, 1});
  const LayoutRow* row = job->context.layoutRow;
  ASSERT_NE(row, nullptr);
  job->context.position = c.position;
  // AdjustLayout drops the layout only when all three hold: position 1, a droppable row and
  // layouts disabled. A drop clears both layoutRow and multiCut.
  job->engine.AdjustLayout(&job->context);
  EXPECT_EQ(job->context.layoutRow, c.dropped ? nullptr : row);
  EXPECT_EQ(job->context.params.multiCut, c.dropped ? 0 : A);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustLayoutTest,
                         ::testing::Values(AdjustCase{"Disabled", true, 1, 1228, true},
                                           AdjustCase{"Enabled", false, 1, 1228, false},
                                           AdjustCase{"NotAlone", true, 2, 1228, false},
                                           AdjustCase{"NotDroppable", true, 1, 626, false}),
                         [](const ::testing::TestParamInfo<AdjustCase>& info) { return std::string(info.param.name); });

// Slots -1 and 32 read as not disabled, and AdjustLayout(nullptr) returns without touching
// anything.
TEST_F(AdjustLayoutTest, SlotsOutsideThePrintersAreNeverDisabled) {
  EXPECT_FALSE(CDllFunc23::IsLayoutDisabled(-1));
  EXPECT_FALSE(CDllFunc23::IsLayoutDisabled(32));
  CDllFunc23 engine;
  engine.AdjustLayout(nullptr);
}

}  // namespace
}  // namespace qx::printctl
