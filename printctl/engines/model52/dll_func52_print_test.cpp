// Model 52's prints end to end against the simulator's printer: a lone image, sheets of held images
// printed by their last image, a partly filled sheet printed out or cleared, a sheet given up by an
// image of another size, a job the printer's memory refuses; what the callbacks report, and that the
// send lock, the shared job list and the print data are left clean.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engines/model52/dll_func52_test_fixture.h"

namespace qx::testing {
namespace {

using Print52Test = Engine52Test;

constexpr int16_t kSheetWidth = 1852;

// The image at `index` of the printer's record as it went out: its place and pixels.
struct SentImage {
  uint32_t left, top, width, height;
  bool held;
  std::vector<uint8_t> pixels;
};

std::vector<SentImage> SentImages(const sim::Record52& record) {
  std::vector<SentImage> out;
  for (const sim::Printed52& printed : record.prints) {
    const sim::Print52& p = printed.print;
    out.push_back({p.left, p.top, p.width, p.height, p.held, p.pixels});
  }
  return out;
}

TEST_F(Print52Test, ALoneImagePrintsItsOwnSheetAndItsJobEnds) {
  const QXDIDinfo record = AddUnit();
  const BinaryBand band(40, 30);
  ASSERT_EQ(0, Submit(record, BinaryParams(40, 30), band, 21));
  ASSERT_TRUE(Completions::WaitFor(1));
  const CompletedJob job = Completions::Jobs().at(0);
  EXPECT_EQ(0, job.errCode);
  EXPECT_EQ(1, job.printFlag);
  EXPECT_EQ(1, job.copyNumber);
  EXPECT_EQ(21, job.jobId);
  ASSERT_TRUE(JobThreadsEnd());
  const sim::Record52 taken = family->record();
  ASSERT_EQ(1u, taken.prints.size());
  EXPECT_FALSE(taken.prints[0].print.held);
  EXPECT_EQ(band.Expected(), taken.prints[0].print.pixels);
  ASSERT_EQ(1u, taken.sheets.size());
  EXPECT_EQ(40u, taken.sheets[0].width);
  EXPECT_EQ(30u, taken.sheets[0].height);
  ExpectCleanAfterJobs(record);
}

TEST_F(Print52Test, TheImagesOfASheetAreHeldAndTheLastPrintsThemAtTheirPlaces) {
  struct Case {
    const char* what;
    int16_t imageHeight, multiCut;
    uint32_t sheetHeight;
    std::vector<uint32_t> tops;  // by position
    int16_t cutType, cutlist1;
  };
  const Case cases[] = {
      {"two images", 625, 65, 1226, {601, 0}, 1, 613},
      {"three images", 924, 66, 2724, {1800, 900, 0}, 2, 912},
  };
  const QXDIDinfo record = AddUnit();
  size_t sheetsBefore = 0, printsBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Completions::Clear();
    const size_t count = c.tops.size();
    std::vector<BinaryBand> bands;
    for (size_t i = 0; i < count; ++i) bands.emplace_back(kSheetWidth, c.imageHeight, static_cast<uint8_t>(50 * i));
    for (size_t i = 0; i < count; ++i) {
      // Each image but the last lets the send lock go once it is held, so the next may come.
      ASSERT_EQ(0, SubmitWhenFree(record, LayoutImage(kSheetWidth, c.imageHeight, c.multiCut), bands[i],
                                  static_cast<int32_t>(100 + i)));
    }
    ASSERT_TRUE(Completions::WaitFor(count));
    ASSERT_TRUE(JobThreadsEnd());
    for (const CompletedJob& job : Completions::Jobs()) {
      EXPECT_EQ(0, job.errCode) << job.jobId;
      EXPECT_EQ(1, job.printFlag) << job.jobId;
      EXPECT_EQ(1, job.copyNumber) << job.jobId;
    }
    const sim::Record52 taken = family->record();
    ASSERT_EQ(sheetsBefore + 1, taken.sheets.size());
    const sim::Sheet52& sheet = taken.sheets.back();
    EXPECT_FALSE(sheet.byPrintOut);
    EXPECT_EQ(uint32_t(kSheetWidth), sheet.width);
    EXPECT_EQ(c.sheetHeight, sheet.height);
    ASSERT_EQ(count, sheet.images.size());
    const std::vector<SentImage> sent = SentImages(taken);
    ASSERT_EQ(printsBefore + count, sent.size());
    for (size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      const SentImage& image = sent[printsBefore + i];
      EXPECT_EQ(c.tops[i], sheet.images[i].top);
      EXPECT_EQ(0u, image.left);
      EXPECT_EQ(c.tops[i], image.top);
      EXPECT_EQ(uint32_t(c.imageHeight), image.height);
      EXPECT_EQ(i + 1 < count, image.held);
      EXPECT_EQ(bands[i].Expected(), image.pixels);
      // Every image carries the sheet's settings: its size and its cuts.
      const std::vector<uint8_t>& settings = taken.prints[printsBefore + i].print.settings;
      EXPECT_EQ(c.sheetHeight, uint32_t(settings[8] << 8 | settings[9]));
      EXPECT_EQ(c.cutType, settings[15]);
      EXPECT_EQ(c.cutlist1, settings[16] << 8 | settings[17]);
    }
    sheetsBefore = taken.sheets.size();
    printsBefore = sent.size();
    ExpectCleanAfterJobs(record);
  }
}

TEST_F(Print52Test, APrintOutPrintsThePartlyFilledSheetWithTheLastHeldImageAndAClearGivesItUp) {
  struct Case {
    const char* what;
    int32_t value;
    int16_t printFlag;
    size_t sheets;
  };
  const Case cases[] = {{"print-out", 1, 1, 1}, {"clear", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QXDIDinfo record = AddUnit();
    Completions::Clear();
    const BinaryBand first(kSheetWidth, 924, 0), second(kSheetWidth, 924, 99);
    ASSERT_EQ(0, SubmitWhenFree(record, LayoutImage(kSheetWidth, 924, 66), first, 1));
    ASSERT_EQ(0, SubmitWhenFree(record, LayoutImage(kSheetWidth, 924, 66), second, 2));
    // Two of the three images wait for the sheet's last, which does not come.
    ASSERT_TRUE(HeldImages(record.usbNo, 2));
    EXPECT_FALSE(Completions::WaitFor(1, std::chrono::milliseconds(100)));
    printctl::CDllFunc52 engine;
    EXPECT_EQ(0, engine.Func_QXU3PrintOutorClear(c.value, &record));
    ASSERT_TRUE(Completions::WaitFor(2));
    ASSERT_TRUE(JobThreadsEnd());
    for (const CompletedJob& job : Completions::Jobs()) {
      EXPECT_EQ(0, job.errCode) << job.jobId;
      EXPECT_EQ(c.printFlag, job.printFlag) << job.jobId;
    }
    const sim::Record52 taken = family->record();
    ASSERT_EQ(c.sheets, taken.sheets.size());
    if (c.sheets == 1) {
      const sim::Sheet52& sheet = taken.sheets[0];
      EXPECT_EQ(2724u, sheet.height);
      ASSERT_EQ(2u, sheet.images.size());
      EXPECT_EQ(1800u, sheet.images[0].top);
      EXPECT_EQ(900u, sheet.images[1].top);
      // The last held image went out without the hold flag: it printed the sheet.
      ASSERT_EQ(2u, taken.prints.size());
      EXPECT_TRUE(taken.prints[0].print.held);
      EXPECT_FALSE(taken.prints[1].print.held);
      EXPECT_EQ(second.Expected(), taken.prints[1].print.pixels);
    } else {
      EXPECT_TRUE(taken.prints.empty());
    }
    ExpectCleanAfterJobs(record);
    ASSERT_TRUE(simulator().RemoveDevice("E52001"));
  }
}

TEST_F(Print52Test, AnImageOfAnotherSizeGivesTheHeldSheetUpAndStartsANewOne) {
  const QXDIDinfo record = AddUnit();
  const BinaryBand tall(kSheetWidth, 924, 0), low1(kSheetWidth, 625, 10), low2(kSheetWidth, 625, 20);
  ASSERT_EQ(0, SubmitWhenFree(record, LayoutImage(kSheetWidth, 924, 66), tall, 1));
  ASSERT_TRUE(HeldImages(record.usbNo, 1));
  ASSERT_EQ(0, SubmitWhenFree(record, LayoutImage(kSheetWidth, 625, 65), low1, 2));
  // The held image ends without printing and without an error.
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(1, Completions::Jobs().at(0).jobId);
  EXPECT_EQ(0, Completions::Jobs().at(0).errCode);
  EXPECT_EQ(0, Completions::Jobs().at(0).printFlag);
  // The new image is the first of its own sheet, which the next one of its size completes.
  ASSERT_TRUE(HeldImages(record.usbNo, 1));
  ASSERT_EQ(0, SubmitWhenFree(record, LayoutImage(kSheetWidth, 625, 65), low2, 3));
  ASSERT_TRUE(Completions::WaitFor(3));
  ASSERT_TRUE(JobThreadsEnd());
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(0, Completions::Jobs().at(i).errCode);
    EXPECT_EQ(1, Completions::Jobs().at(i).printFlag);
  }
  const sim::Record52 taken = family->record();
  ASSERT_EQ(1u, taken.sheets.size());
  ASSERT_EQ(2u, taken.sheets[0].images.size());
  EXPECT_EQ(1226u, taken.sheets[0].height);
  EXPECT_EQ(601u, taken.sheets[0].images[0].top);
  EXPECT_EQ(0u, taken.sheets[0].images[1].top);
  ASSERT_EQ(2u, taken.prints.size());
  EXPECT_EQ(low1.Expected(), taken.prints[0].print.pixels);
  EXPECT_EQ(low2.Expected(), taken.prints[1].print.pixels);
  ExpectCleanAfterJobs(record);
}

TEST_F(Print52Test, AMemoryStateThePrinterCannotTakeRefusesTheSubmissionAtOnce) {
  struct Case {
    uint8_t state, detail;
    int32_t result;
    uint16_t errorNumber = 0;
  };
  const Case cases[] = {
      {0x03, 0x00, 206}, {0x04, 0x00, 207},  {0x02, 0x11, 204}, {0x00, 0x05, 1008},
      {0x00, 0xFF, 201}, {0xFF, 0x00, 201},  {0x01, 0x00, 102},  // a printer that asks to wait
      {0x00, 0x00, 1002, 0x2200},                                  // its own error number, mapped
  };
  const QXDIDinfo record = AddUnit();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state) * 1000 + c.detail);
    family->Update([&](sim::Printer52State& s) {
      s.memoryAnswers = {{c.state, c.detail}};
      s.errorNumber = c.errorNumber;
    });
    const size_t checksBefore = family->record().memoryChecks.size();
    const BinaryBand band(40, 30);
    EXPECT_EQ(c.result, Submit(record, BinaryParams(40, 30), band, 5));
    // One check and no wait, unless the printer is in error, when none is made.
    EXPECT_EQ(c.errorNumber == 0 ? 1u : 0u, family->record().memoryChecks.size() - checksBefore);
    ExpectCleanAfterJobs(record);
  }
  EXPECT_TRUE(family->record().prints.empty());
  EXPECT_TRUE(Completions::Jobs().empty());
}

TEST_F(Print52Test, TheMemoryCheckOfALayoutImageAsksForItsSheet) {
  const QXDIDinfo record = AddUnit();
  const BinaryBand band(kSheetWidth, 924);
  ASSERT_EQ(0, Submit(record, LayoutImage(kSheetWidth, 924, 66), band, 1));
  ASSERT_TRUE(HeldImages(record.usbNo, 1));
  const std::vector<uint8_t> check = family->record().memoryChecks.at(0);
  // Bytes 4.. of the block: 00 33, then the print size.
  ASSERT_GE(check.size(), 6u);
  EXPECT_EQ(kSheetWidth, check[2] << 8 | check[3]);
  EXPECT_EQ(2724, check[4] << 8 | check[5]);
  printctl::CDllFunc52 engine;
  EXPECT_EQ(0, engine.Func_QXU3PrintOutorClear(0, &record));
  ASSERT_TRUE(Completions::WaitFor(1));
}

TEST_F(Print52Test, EachSettingKindTakesItsOwnRangeAndIsWrittenOnlyWhenItChanges) {
  struct Case {
    const char* what;
    int32_t kind, value;
    int32_t result, changed;
    std::function<int32_t(const sim::Printer52State&)> stored;  // the printer's value afterwards
    int32_t expected;
  };
  const auto serial = [](const sim::Printer52State& s) { return int32_t{s.serialReporting}; };
  const auto resume = [](const sim::Printer52State& s) { return int32_t{s.resume}; };
  const auto cutLimit = [](const sim::Printer52State& s) { return int32_t{s.cutLimit}; };
  const auto waitTime = [](const sim::Printer52State& s) { return int32_t{s.waitTime}; };
  const auto sleep = [](const sim::Printer52State& s) { return int32_t{s.sleep}; };
  const Case cases[] = {
      {"wait time 255", 4, 255, 0, 1, waitTime, 255},
      {"wait time 255 again", 4, 255, 0, 0, waitTime, 255},
      {"wait time 256", 4, 256, 201, 0, waitTime, 255},
      {"wait time -1", 4, -1, 201, 0, waitTime, 255},
      {"kind 1", 1, 0, 201, 0, waitTime, 255},
      {"kind 6", 6, 0, 201, 0, waitTime, 255},
      {"sleep 60", 5, 60, 0, 1, sleep, 60},
      {"sleep 61", 5, 61, 201, 0, sleep, 60},
      {"serial reporting off", 0, 0, 0, 1, serial, 0x80},
      {"serial reporting 2", 0, 2, 201, 0, serial, 0x80},
      {"resume off", 2, 0, 0, 1, resume, 0x80},
      {"cut limit off", 3, 0, 0, 1, cutLimit, 1},
      {"cut limit 2", 3, 2, 201, 0, cutLimit, 1},
  };
  const QXDIDinfo record = AddUnit();
  printctl::CDllFunc52 engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t writesBefore = family->record().memoryAccesses.size();
    int32_t changed = -1;
    EXPECT_EQ(c.result, engine.Func_QXU4ChangeInitialSetting(c.kind, c.value, &changed, &record));
    EXPECT_EQ(c.changed, changed);
    EXPECT_EQ(c.expected, c.stored(family->state()));
    size_t writes = 0;
    const sim::Record52 taken = family->record();
    for (size_t i = writesBefore; i < taken.memoryAccesses.size(); ++i) writes += taken.memoryAccesses[i].write;
    EXPECT_EQ(size_t(c.changed), writes);
  }
}

TEST_F(Print52Test, ASettingWriteThePrinterNeverGetsIsAFailureAndNoChange) {
  const QXDIDinfo record = AddUnit();
  printctl::CDllFunc52 engine;
  // The read's 22 bytes go out whole; the write's 23 do not.
  device->InjectFault(sim::Fault{sim::FaultKind::ShortTransfer, sim::kOnWrite, sim::Fault::kEveryTime, 22});
  int32_t changed = -1;
  EXPECT_NE(0, engine.Func_QXU4ChangeInitialSetting(4, 200, &changed, &record));
  EXPECT_EQ(0, changed);
  EXPECT_EQ(5, family->state().waitTime);
  // What failed is the write: the read before it was answered.
  const sim::Record52 taken = family->record();
  ASSERT_FALSE(taken.memoryAccesses.empty());
  EXPECT_FALSE(taken.memoryAccesses[0].write);
}

}  // namespace
}  // namespace qx::testing
