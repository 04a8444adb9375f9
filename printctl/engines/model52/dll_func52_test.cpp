// Model 52's engine where no printer is asked: which layout row a job takes and the sheet's record,
// what the printer's answers before a print come to, where a job lands on the held sheet, and that a
// print-out or clear neither waits without end nor keeps the send lock.
#include "engines/model52/dll_func52.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

#include "engines/engine_test_fixture.h"
#include "engines/layout_job_values.h"
#include "engines/print_job_test_support.h"
#include "link/link_globals.h"
#include "link/send_image_print_lock.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc52;
using printctl::HeldJobGroup;

QXAPrinterParams LayoutParams(int16_t width, int16_t height, int16_t multiCut, bool layout = true) {
  QXAPrinterParams p{};
  p.ver = 214;
  p.flags1 = layout ? 0x20 : 0;
  p.printPixel[0] = width;
  p.printPixel[1] = height;
  p.multiCut = multiCut;
  p.printCount = 1;
  p.mirror = 1;
  p.cutType = 9;
  p.cutlist1 = 77;
  p.cutlist8 = 78;
  p.margincut3 = 1;
  return p;
}

TEST(Engine52Model, TheEngineAnswersAsModel52WithOneHeldGroup) {
  CDllFunc52 engine;
  EXPECT_EQ(20, engine.GetFamily());
  engine.SetPrinterModel(45);
  EXPECT_EQ(0x7F3E, engine.GetDeviceID().vendorId);
  EXPECT_EQ(0x0045, engine.GetDeviceID().productId);
  EXPECT_STREQ("MDL:QXD52;", engine.GetDeviceID().modelText);
  EXPECT_EQ(95u, engine.modelCode);
  EXPECT_EQ(1u, engine.deck);
  // Another printer id names the model but leaves the engine's own values alone.
  CDllFunc52 other;
  other.SetPrinterModel(50);
  EXPECT_STREQ("MDL:QXD52;", other.GetDeviceID().modelText);
  EXPECT_EQ(0u, other.deck);
}

TEST(Engine52Layout, AJobTakesTheRowOfItsMultiCutAndImageSize) {
  struct Case {
    const char* what;
    QXAPrinterParams params;
    int32_t imageCount;  // 0: no row, the job prints alone
    int16_t sheetHeight;
    int32_t offsets[3];
  };
  const Case cases[] = {
      {"two images", LayoutParams(1852, 625, 65), 2, 1226, {601, 0, 0}},
      {"three images", LayoutParams(1852, 924, 66), 3, 2724, {1800, 900, 0}},
      {"four images", LayoutParams(1852, 675, 67), 4, 2628, {1953, 1302, 651}},
      {"one row too tall", LayoutParams(1852, 925, 66), 0, 0, {}},
      {"another row's multiCut", LayoutParams(1852, 924, 65), 0, 0, {}},
      {"not asked for a layout", LayoutParams(1852, 924, 66, false), 0, 0, {}},
  };
  CDllFunc52 engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const printctl::LayoutRow52* row = engine.GetLayoutInfo(&c.params);
    if (c.imageCount == 0) {
      EXPECT_EQ(nullptr, row);
      continue;
    }
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(c.imageCount, row->imageCount);
    EXPECT_EQ(1852, row->sheetSize[0]);
    EXPECT_EQ(c.sheetHeight, row->sheetSize[1]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.offsets[i], row->offset[i]) << i;
    // The last image lies at the top, and the first one reaches the sheet's bottom.
    EXPECT_EQ(0, row->offset[c.imageCount - 1]);
    EXPECT_EQ(row->sheetSize[1], row->offset[0] + row->imageSize[1]);
  }
  EXPECT_EQ(nullptr, engine.GetLayoutInfo(nullptr));
}

TEST(Engine52Layout, ALayoutJobsRecordCarriesItsSheetsSizeAndCutsAndNothingElseChanges) {
  CDllFunc52 engine;
  const QXAPrinterParams job = LayoutParams(1852, 924, 66);
  QXAPrinterParams merged{};
  engine.MergeLayoutParams(&job, &merged);
  EXPECT_EQ(1852, merged.printPixel[0]);
  EXPECT_EQ(2724, merged.printPixel[1]);
  EXPECT_EQ(2, merged.cutType);
  const int16_t cuts[] = {merged.cutlist1, merged.cutlist2, merged.cutlist3, merged.cutlist4,
                          merged.cutlist5, merged.cutlist6, merged.cutlist7, merged.cutlist8};
  const int16_t expectedCuts[] = {912, 1812, 0, 0, 0, 0, 0, 0};
  const int16_t margins[] = {merged.margincut1, merged.margincut2, merged.margincut3, merged.margincut4,
                             merged.margincut5, merged.margincut6, merged.margincut7, merged.margincut8};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(expectedCuts[i], cuts[i]) << i;
    EXPECT_EQ(0, margins[i]) << i;
  }
  EXPECT_EQ(job.flags1, merged.flags1);
  EXPECT_EQ(job.multiCut, merged.multiCut);
  EXPECT_EQ(job.mirror, merged.mirror);
  EXPECT_EQ(job.printCount, merged.printCount);

  // A job that prints alone keeps its record as it is.
  const QXAPrinterParams alone = LayoutParams(1852, 925, 66);
  engine.MergeLayoutParams(&alone, &merged);
  EXPECT_EQ(0, std::memcmp(&alone, &merged, sizeof(alone)));
}

TEST(Engine52Submission, ThePrintersAnswersBeforeAPrintComeToTheSubmissionsResult) {
  struct Case {
    uint8_t state, detail;
    int32_t result;
  };
  const Case memory[] = {
      {0x00, 0x00, 0},   {0x00, 0xFF, 201}, {0x00, 0x05, 1008}, {0x02, 0x11, 204},
      {0x03, 0x00, 206}, {0x04, 0x00, 207}, {0xFF, 0x00, 201},  {0x01, 0x00, CDllFunc52::kAskAgain},
  };
  for (const Case& c : memory) {
    EXPECT_EQ(c.result, CDllFunc52::MemoryVerdict({c.state, c.detail})) << int(c.state) << "/" << int(c.detail);
  }
  // The printer's own error numbers reach the caller as the library's codes.
  struct Error {
    int32_t number, result;
  };
  for (const Error e : {Error{0x0000, 0}, Error{0x2200, 1002}, Error{0x26AB, 1014}, Error{0x2101, 1109}}) {
    EXPECT_EQ(e.result, CDllFunc52::ErrorInfoVerdict(e.number)) << std::hex << e.number;
  }
}

// An engine as a job's thread has it: set to its printer's slot.
class Engine52Probe : public CDllFunc52 {
 public:
  explicit Engine52Probe(int16_t slot) {
    usbNo = slot;
    SetPrinterModel(kPrinterID);
  }
  using CDllFunc52::RegisterJob;
};

class Engine52HeldGroupTest : public AttachedEngineTest {
 protected:
  static constexpr int16_t kSlot = 4;

  // An image registered by the engine's submission and parked in the held group; its sequence id.
  int32_t HeldImage(const QXAPrinterParams& params) {
    Engine52Probe engine(kSlot);
    int32_t seqId = -1;
    if (!engine.RegisterJob(kSlot, params, &seqId)) return -1;
    if (!printctl::g_printJobInfoList.WaitToStart(kSlot, seqId, 0)) return -1;
    if (!printctl::g_printJobInfoList.MoveJob_WaitingToHeld(kSlot, seqId)) return -1;
    return seqId;
  }

  HeldJobGroup Group() {
    HeldJobGroup group{};
    EXPECT_TRUE(printctl::g_printJobInfoList.GetHeldJob(kSlot, 1, &group));
    return group;
  }
};

TEST_F(Engine52HeldGroupTest, AnImageOfTheHeldSizeTakesTheNextPlaceAndOneOfAnotherHeightStartsANewSheet) {
  const int32_t held = HeldImage(LayoutParams(1852, 924, 66));
  ASSERT_GE(held, 0);
  Engine52Probe engine(kSlot);

  printctl::JobContext52 same;
  same.printerParams = LayoutParams(1852, 924, 66);
  int32_t position = 0;
  // Answered at once; a job that took its own size for another would wait for the sheet to go.
  auto joins = std::async(std::launch::async, [&] { return engine.CheckLayoutCount(&same, &position); });
  if (joins.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    printctl::g_printJobInfoList.DeleteJob(kSlot, held);
    FAIL() << "an image of the held size gave the sheet up";
  }
  ASSERT_TRUE(joins.get());
  EXPECT_EQ(2, position);
  EXPECT_EQ(0, Group().finalizeReq);

  // The same width, another height: the held image is given up, and the new one waits for it to go.
  printctl::JobContext52 other;
  other.printerParams = LayoutParams(1852, 625, 65);
  position = 0;
  auto check = std::async(std::launch::async, [&] { return engine.CheckLayoutCount(&other, &position); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Group().finalizeReq != printctl::kHeldGroupGiveUp && std::chrono::steady_clock::now() < deadline) {
    plat::Sleep(10);
  }
  EXPECT_EQ(printctl::kHeldGroupGiveUp, Group().finalizeReq);
  EXPECT_EQ(std::future_status::timeout, check.wait_for(std::chrono::milliseconds(100)));
  printctl::g_printJobInfoList.DeleteJob(kSlot, held);
  ASSERT_TRUE(check.get());
  EXPECT_EQ(1, position);
  EXPECT_EQ(0, other.result);
}

TEST_F(Engine52HeldGroupTest, APrintOutOrClearIsRefusedWhileAPrintHoldsTheLockAndNeverKeepsTheLock) {
  QXDIDinfo record{};
  record.usbNo = kSlot;
  record.printerID = 45;
  CDllFunc52 engine;
  EXPECT_EQ(201, engine.Func_QXU3PrintOutorClear(1, nullptr));
  ASSERT_TRUE(printctl::LockSendImagePrint(kSlot));
  EXPECT_EQ(104, engine.Func_QXU3PrintOutorClear(1, &record));
  printctl::UnlockSendImagePrint(kSlot);

  // Nothing held and nothing printing: done at once, and the lock is free again.
  EXPECT_EQ(0, engine.Func_QXU3PrintOutorClear(0, &record));
  EXPECT_TRUE(printctl::LockSendImagePrint(kSlot));
  printctl::UnlockSendImagePrint(kSlot);

  // A held image whose thread never takes up the request, and a print that is never sent: each wait
  // ends at the overall bound.
  struct Case {
    const char* what;
    bool held;
  };
  for (const Case c : {Case{"a held image", true}, Case{"a print never sent", false}}) {
    SCOPED_TRACE(c.what);
    const int32_t job = c.held ? HeldImage(LayoutParams(1852, 924, 66)) : JobInPrintList(kSlot, 0, 1);
    ASSERT_GE(job, 0);
    const uint32_t start = plat::GetTickCount();
    auto call = std::async(std::launch::async, [&] { return engine.Func_QXU3PrintOutorClear(1, &record); });
    if (call.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "the wait has no end";
      printctl::g_printJobInfoList.DeleteJob(kSlot, job);
    }
    EXPECT_EQ(102, call.get());
    EXPECT_GE(plat::GetTickCount() - start, CDllFunc52::kPrintOutorClearLimit);
    EXPECT_TRUE(printctl::LockSendImagePrint(kSlot));
    printctl::UnlockSendImagePrint(kSlot);
    printctl::g_printJobInfoList.DeleteJob(kSlot, job);
  }
}

TEST(Engine52Setting, AKindOrValueOutsideTheModelsSettingsIsRefusedBeforeThePrinterIsAsked) {
  struct Case {
    int32_t kind, value;
  };
  // The record names a slot no printer is at: anything that reached the printer would fail otherwise.
  QXDIDinfo record{};
  record.usbNo = 31;
  record.printerID = 45;
  CDllFunc52 engine;
  for (const Case c : {Case{1, 0}, Case{6, 0}, Case{0, 2}, Case{2, -1}, Case{3, 2}, Case{4, 256}, Case{5, 61},
                       Case{-1, 0}}) {
    int32_t changed = 7;
    EXPECT_EQ(201, engine.Func_QXU4ChangeInitialSetting(c.kind, c.value, &changed, &record))
        << c.kind << "/" << c.value;
    EXPECT_EQ(0, changed);
  }
}

}  // namespace
}  // namespace qx::testing
