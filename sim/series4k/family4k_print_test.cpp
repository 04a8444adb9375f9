// Prints on the 4k-series printer over the simulator's wire: pages, planes and print-outs as raw
// frames; the job recorded at its print-out, its frame, stages and sheets in the status block until
// it has printed, and what the printer refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/testing/isolated_env.h"
#include "sim/series4k/family4k_test_link.h"
#include "sim/testing/notice_capture.h"

namespace qx::testing {
namespace {


// A 50-byte page transfer: ESC 0x57, the name and 0x2E, the rest zero. The kept 48-byte page
// starts at the name byte, so `at` counts from there: Page(0x21, {{27, 2}}) sets block[29], read
// back as pages.at(0x21)[27].
Bytes Page(uint8_t name, std::initializer_list<std::pair<size_t, uint8_t>> bytes = {}) {
  Bytes block(50, 0);
  block[0] = 0x1B;
  block[1] = 0x57;
  block[2] = name;
  block[3] = 0x2E;
  for (const auto& [at, value] : bytes) block[2 + at] = value;
  return block;
}

// The depth code and four zero bytes come before width and height, each 16-bit and high byte
// first; a width of 300 goes out as 0x01, 0x2C.
Bytes PrintHeader(uint8_t depth, uint16_t width, uint16_t height) {
  return {0x1B, 0x5A, 0x54, depth, 0, 0, 0, 0, static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width),
          static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height)};
}

Bytes PrintOut(uint8_t letter) { return {0x1B, 0x50, letter, 0x00}; }

class Print4kTest : public Printer4kTest {
 public:
  void SendOk(const Bytes& frame) { ASSERT_EQ(wire::kOk, link_->Send(frame)) << ::testing::PrintToString(frame); }

  // A plane of width x height samples of `depth`, each byte `fill`, its data in two transfers.
  void SendPlane(uint8_t depth, uint16_t width, uint16_t height, uint8_t fill) {
    SendOk(PrintHeader(depth, width, height));
    // 16-bit planes take two bytes a sample; the product is formed in size_t, so a large width
    // times height cannot overflow int.
    const size_t bytes = size_t{width} * height * (depth == 0x10 ? 2 : 1);
    // The data go in two transfers so the printer has to gather one plane from several; with an
    // odd count the second gets the extra byte, so 5 bytes go as 2 and 3.
    SendOk(Bytes(bytes / 2, fill));
    SendOk(Bytes(bytes - bytes / 2, fill));
  }
  void SendColourPlanes(uint16_t width = 2, uint16_t height = 2) {
    // The three planes go in the printer's red, green, blue order, and their distinct fills let a
    // test tell them apart: planes[1] holds 0x22.
    for (uint8_t fill : {0x11, 0x22, 0x33}) SendPlane(0x00, width, height, fill);
  }

 protected:
  Bytes Status() {
    // In the block, byte 6 is the stage, bytes 8-9 the remaining sheets and byte 16 the memory
    // flags, as StatusBlock4k lays them out.
    const std::optional<Bytes> block = link_->Ask(kStatusRead, 48);
    EXPECT_TRUE(block && block->size() == 48);
    // A failed read yields 48 zero bytes, so callers can still index the block while the
    // expectation above records the failure.
    return block ? *block : Bytes(48, 0);
  }
  // Polls the status (real time, at most 5 s) until `done` holds for it.
  bool PollUntil(const std::function<bool(const Bytes&)>& done) {
    // 500 polls 10 ms apart bound the wait at about 5 s plus the time the reads take.
    for (int i = 0; i < 500; ++i) {
      if (done(Status())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string LastRefusal() const {
    const sim::Print4kRecord record = family_->printRecord();
    return record.refusals.empty() ? "" : record.refusals.back().reason;
  }
};

TEST_F(Print4kTest, AJobIsTakenAtItsPrintOutAndPrintsSheetBySheetFromAFrame) {
  family_->Update([](sim::Printer4kState& s) { s.print.sheetTimeMs = 20000; });  // 0.2 s on the scaled clock
  // The 2 at byte 27 of page 0x21 is what the job reports as its copies below.
  SendOk(Page(0x20, {{3, 0x0A}, {4, 0x10}}));
  SendOk(Page(0x21, {{5, 0x20}, {27, 2}}));
  SendColourPlanes();
  // 0x01 means planes are held, but no job is recorded until its print-out comes.
  EXPECT_EQ(0x01, Status()[16]);  // the data are in
  EXPECT_EQ(0u, family_->printRecord().receivedPrints);
  SendOk(PrintOut('N'));

  const sim::Print4kRecord record = family_->printRecord();
  ASSERT_EQ(1u, record.receivedPrints);
  const sim::ReceivedPrint4k& print = record.prints.back();
  EXPECT_EQ(2, print.copies);
  EXPECT_EQ('N', print.printOut);
  EXPECT_EQ(0x80, print.frame);
  ASSERT_EQ(3u, print.planes.size());
  EXPECT_EQ(std::vector<uint16_t>(4, 0x22), print.planes[1].samples);
  EXPECT_EQ(0x02, print.pages.at(0x21)[27]);

  const Bytes printing = Status();
  EXPECT_EQ(0x80, printing[16]);
  EXPECT_NE(std::string("YMCP").find(static_cast<char>(printing[6])), std::string::npos);
  // Byte 9 is the low byte of the remaining sheets: one or two of the two copies remain, depending
  // on how far the first sheet has got.
  EXPECT_GE(printing[9], 1);
  EXPECT_LE(printing[9], 2);
  // The count is read before waiting, so the check below shows that each of the two sheets was
  // counted once.
  const uint32_t countBefore = family_->state().totalPrintCount2;
  // The flags drop to 0 once both sheets are out and the frame is freed; at 0.2 s a sheet this
  // fits easily within the 5 s bound.
  ASSERT_TRUE(PollUntil([](const Bytes& b) { return b[16] == 0; }));
  EXPECT_EQ(0, Status()[6]);
  EXPECT_EQ(2, family_->printRecord().prints.back().sheetsPrinted);
  EXPECT_EQ(countBefore + 2, family_->state().totalPrintCount2);
}

TEST_F(Print4kTest, TwoJobsHoldBothFramesUntilCancelled) {
  // With a sheet time this long neither job finishes during the test, so neither frame is freed
  // before the third print-out.
  family_->Update([](sim::Printer4kState& s) { s.print.sheetTimeMs = 1000000; });
  for (int job = 0; job < 2; ++job) {
    SendColourPlanes();
    SendOk(PrintOut('N'));
  }
  // 0xC0 holds both frame flags: 0x80 for the first job and 0x40 for the second.
  EXPECT_EQ(0xC0, Status()[16]);
  SendColourPlanes();
  EXPECT_EQ(wire::kFailed, link_->Send(PrintOut('N')));
  EXPECT_NE(LastRefusal().find("both memory frames"), std::string::npos) << LastRefusal();

  // A single cancel drops both held jobs and clears both frame flags.
  SendOk({0x1B, 0x71, 0x75, 0x69, 0x74, 0x31});
  EXPECT_EQ(0x00, Status()[16]);
  const sim::Print4kRecord record = family_->printRecord();
  EXPECT_EQ(1u, record.cancels);
  ASSERT_EQ(2u, record.prints.size());
  EXPECT_TRUE(record.prints[0].cancelled);
  EXPECT_TRUE(record.prints[1].cancelled);
  EXPECT_EQ(0x40, record.prints[1].frame);
}

TEST_F(Print4kTest, MemoryCommandsDropDataNoPrintOutClaimed) {
  // Each command drops the planes sent before it, so the print-out after it finds none of the
  // three planes it needs.
  for (const Bytes& command : {Bytes{0x1B, 0x5A, 0x43, 0x00}, Bytes{0x1B, 0x44}}) {
    SCOPED_TRACE(::testing::PrintToString(command));
    SendColourPlanes();
    EXPECT_EQ(0x01, Status()[16]);
    SendOk(command);
    EXPECT_EQ(0x00, Status()[16]);
    EXPECT_EQ(wire::kFailed, link_->Send(PrintOut('N')));
    EXPECT_NE(LastRefusal().find("0 of 3"), std::string::npos) << LastRefusal();
  }
  EXPECT_EQ(1u, family_->printRecord().memoryClears);
  EXPECT_EQ(1u, family_->printRecord().memoryReleases);
}

TEST_F(Print4kTest, PlaneInputThePrinterCannotTakeIsRefusedAndRecorded) {
  const struct {
    const char* name;
    std::function<void(Print4kTest&)> before;
    Bytes refused;
    const char* reason;
  } cases[] = {
      {"a fourth colour plane", [](Print4kTest& t) { t.SendColourPlanes(); }, PrintHeader(0x00, 2, 2), "fourth"},
      {"a plane of another size", [](Print4kTest& t) { t.SendPlane(0x00, 2, 2, 1); }, PrintHeader(0x00, 3, 2),
       "after one of 2 x 2"},
      {"a 16-bit plane after 8-bit ones", [](Print4kTest& t) { t.SendPlane(0x00, 2, 2, 1); }, PrintHeader(0x10, 2, 2),
       "16-bit"},
      {"bytes past the plane's end", [](Print4kTest& t) { t.SendOk(PrintHeader(0x00, 2, 2)); }, Bytes(5, 0x40),
       "were left"},
      {"a matte print-out of a job without matte", [](Print4kTest& t) { t.SendColourPlanes(); }, PrintOut('X'),
       "without a matte plane"},
      {"an 8-bit matte plane",
       [](Print4kTest& t) {
         // Byte 16 of page 0x20 set to 1 makes the job wait for a matte plane, so the next header
         // is read as that plane.
         t.SendOk(Page(0x20, {{16, 0x01}}));
         t.SendColourPlanes();
         t.SendOk(PrintOut('N'));
       },
       PrintHeader(0x00, 2, 2), "matte plane of"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts on a fresh model-180 printer, so the counts checked below belong to that
    // case alone.
    UsePrinter(std::make_shared<sim::Family4k>(180));
    c.before(*this);
    EXPECT_EQ(wire::kFailed, link_->Send(c.refused));
    EXPECT_EQ(1u, family_->printRecord().refusedInputs);
    EXPECT_NE(LastRefusal().find(c.reason), std::string::npos) << LastRefusal();
    EXPECT_EQ(0u, family_->printRecord().receivedPrints);
  }
}

TEST_F(Print4kTest, ACommandInTheMiddleOfAPlaneEndsItShortAndIsAnswered) {
  // A 4 x 4 8-bit plane expects 16 bytes, and only 6 come before the status read.
  SendOk(PrintHeader(0x00, 4, 4));
  SendOk(Bytes(6, 0x40));
  // The status read ends the unfinished plane and is still answered with its own block.
  const Bytes block = Status();
  EXPECT_EQ('0', block[0]);
  EXPECT_NE(LastRefusal().find("ended short after 6 of 16"), std::string::npos) << LastRefusal();
  EXPECT_EQ(wire::kFailed, link_->Send(PrintOut('N')));
}

TEST_F(Print4kTest, AMatteJobWaitsForItsMattePlane) {
  SendOk(Page(0x20, {{16, 0x01}}));
  SendColourPlanes();
  SendOk(PrintOut('N'));
  EXPECT_EQ(0u, family_->printRecord().receivedPrints);
  EXPECT_EQ(0x01, Status()[16]);
  // Six bytes of 0x80 make three 16-bit samples of 0x8080; the matte plane is taken although its
  // size is not that of the 2 x 2 colour planes.
  SendPlane(0x10, 3, 1, 0x80);
  SendOk(PrintOut('X'));
  const sim::ReceivedPrint4k print = family_->printRecord().prints.back();
  EXPECT_EQ('X', print.printOut);
  ASSERT_TRUE(print.matte);
  EXPECT_EQ(std::vector<uint16_t>(3, 0x8080), print.matte->samples);
}

TEST_F(Print4kTest, TheSorterPrintOutIsAnsweredWithWhetherItWasTaken) {
  // The sorter's print-out carries a 16-bit value in its last two bytes, here 0x002A, which is
  // recorded as 42.
  const Bytes sorterPrintOut = {0x1B, 0x50, 0x55, 0x00, 0x00, 0x2A};
  const Bytes notTaken = {0xE4, 0x50, 0x55, 0x00, 0x00, 0x00};
  // The reply echoes the command under the E4 lead byte; its last byte is 0x00 when the print-out
  // is not taken and 0x01 when it is.
  EXPECT_EQ(notTaken, link_->Ask(sorterPrintOut, 6));  // model 180 has no sorter
  UsePrinter(std::make_shared<sim::Family4k>(181));
  EXPECT_EQ(notTaken, link_->Ask(sorterPrintOut, 6));  // nothing to print
  SendColourPlanes();
  EXPECT_EQ((Bytes{0xE4, 0x50, 0x55, 0x00, 0x00, 0x01}), link_->Ask(sorterPrintOut, 6));
  EXPECT_EQ(42, family_->printRecord().prints.back().sorterValue);
  // The sorter printers' own print-out is the one with the sorter switched off.
  SendColourPlanes();
  EXPECT_EQ(wire::kFailed, link_->Send(PrintOut(0x00)));
  SendOk(PrintOut('N'));
  EXPECT_EQ(2u, family_->printRecord().receivedPrints);
}

TEST_F(Print4kTest, SeriesEightShowsItsPrintingAndItsPrintEnd) {
  UsePrinter(std::make_shared<sim::Family4k>(19));
  family_->Update([](sim::Printer4kState& s) { s.print.sheetTimeMs = 20000; });
  EXPECT_EQ(0x00, Status()[16]);
  SendColourPlanes();
  EXPECT_EQ(wire::kFailed, link_->Send(PrintOut('N')));  // not this model's letter
  SendOk(PrintOut('Q'));
  // Series eight shows 0xFF in byte 16 while printing instead of a frame flag, and 0x77 once the
  // print has ended.
  EXPECT_EQ(0xFF, Status()[16]);
  ASSERT_TRUE(PollUntil([](const Bytes& b) { return b[16] == 0x77; }));
  // No page 0x21 was sent, so the job prints one sheet.
  EXPECT_EQ(1, family_->printRecord().prints.back().sheetsPrinted);
}

TEST_F(Print4kTest, TablesAndPagesGoWithTheJob) {
  Bytes sharpening = {0x1B, 0x63, 0x07, 0x00, 0x00, 0x26};
  // The header's last byte, 0x26, announces 38 table bytes, so the transfer is 6 + 38 bytes long.
  sharpening.resize(6 + 38, 0x3C);
  SendOk(sharpening);
  SendOk(Page(0x22, {{3, 0x80}, {8, 0x30}}));
  SendOk(Page(0x26, {{3, 0x40}, {9, 1}}));
  SendColourPlanes();
  SendOk(PrintOut('N'));
  const sim::ReceivedPrint4k print = family_->printRecord().prints.back();
  EXPECT_EQ(Bytes(38, 0x3C), print.sharpnessTable);
  EXPECT_EQ(0x30, print.pages.at(0x22)[8]);
  EXPECT_EQ(1, print.pages.at(0x26)[9]);
  // Only pages sent before the print-out go with the job, and page 0x20 was never sent here.
  EXPECT_EQ(0u, print.pages.count(0x20));

  Bytes tables = {0x1B, 0x47, 0xFF, 0x00};
  // The 768 bytes cover all three contrast tables, each value from 0 to 255 appearing three times
  // in a row.
  for (int i = 0; i < 768; ++i) tables.push_back(static_cast<uint8_t>(i / 3));
  SendOk(tables);
  const std::optional<Bytes> back = link_->Ask({0x1B, 0x52, 0xFF, 0x00}, 771);
  ASSERT_TRUE(back);
  // The read-back has a 3-byte head and then the 768 bytes exactly as written, 771 in all.
  EXPECT_EQ((Bytes{0xE4, 0x52, 0xFF}), Bytes(back->begin(), back->begin() + 3));
  EXPECT_EQ(Bytes(tables.begin() + 4, tables.end()), Bytes(back->begin() + 3, back->end()));
}

TEST_F(Print4kTest, APictureThatCannotBeWrittenIsNoticed) {
  TempFolder folder;
  // The folder named here is never created, so the picture cannot be written into it.
  const std::string missing = folder.path() + "gone/";
  family_->Update([&](sim::Printer4kState& s) { s.print.printOutputFolder = missing; });
  NoticeCapture notices;
  SendColourPlanes(3, 2);
  SendOk(PrintOut('N'));
  EXPECT_EQ(1u, family_->printRecord().printOutputFailures);
  EXPECT_EQ((std::vector<std::string>{"printer 5A1234: picture not written: cannot write " + missing +
                                      "5A1234_print1.png"}),
            notices.lines());
}

TEST_F(Print4kTest, EachPrintIsWrittenAsPictures) {
  TempFolder folder;
  family_->Update([&](sim::Printer4kState& s) { s.print.printOutputFolder = folder.path(); });
  SendOk(Page(0x20, {{16, 0x01}}));
  SendColourPlanes(3, 2);
  SendOk(PrintOut('N'));
  SendPlane(0x10, 3, 2, 0x90);
  SendOk(PrintOut('X'));
  const sim::Print4kRecord record = family_->printRecord();
  EXPECT_EQ(0u, record.printOutputFailures) << record.lastPrintOutputError;
  // The colour picture comes first and the matte picture second, both named after print sequence
  // 1.
  const std::vector<std::string> expected = {folder.path() + "5A1234_print1.png",
                                             folder.path() + "5A1234_print1_matte.png"};
  EXPECT_EQ(expected, record.prints.back().files);
  for (const std::string& path : expected) {
    std::ifstream file(path, std::ios::binary);
    char signature[4] = {};
    file.read(signature, 4);
    // Both files must begin with the PNG signature, showing that a picture was written.
    EXPECT_EQ(std::string("\x89PNG", 4), std::string(signature, 4)) << path;
  }
}

}  // namespace
}  // namespace qx::testing

namespace qx::testing {
namespace {

TEST_F(Print4kTest, ItsProgressCountsEachSheetAsItComesOutWithoutAHostAsking) {
  // What a sorter beside the printer sees: no status read moves the printing on meanwhile.
  family_->Update([](sim::Printer4kState& s) { s.print.sheetTimeMs = 50000; });  // 0.5 s on the scaled clock
  SendOk(Page(0x20, {{3, 0x0A}, {4, 0x10}}));
  SendOk(Page(0x21, {{5, 0x20}, {27, 2}}));
  SendColourPlanes();
  EXPECT_FALSE(family_->progress().printing);
  SendOk(PrintOut('N'));
  EXPECT_TRUE(family_->progress().printing);
  std::vector<uint32_t> seen;
  // Up to 1000 rounds 10 ms apart, stopping once two sheets are seen. Only changes are recorded,
  // so a skipped or repeated count would show in the list.
  for (int i = 0; i < 1000 && (seen.empty() || seen.back() < 2); ++i) {
    const sim::PrintProgress4k now = family_->progress();
    if (seen.empty() || seen.back() != now.sheets) seen.push_back(now.sheets);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), seen);
  EXPECT_FALSE(family_->progress().printing);
  EXPECT_EQ(2u, family_->state().totalPrintCount2) << "the sheets of a finished job stay counted once";
  EXPECT_EQ(2u, family_->progress().sheets);
}

}  // namespace
}  // namespace qx::testing
