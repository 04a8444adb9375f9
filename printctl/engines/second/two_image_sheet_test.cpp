// Two-image sheets of the second build from submission to the printed sheet, through the engine's
// send-image-print slot against the simulator's printers: a single image, two jobs on one sheet, a
// held image given up or printed alone, and the R85 line's rule of the media count left; the sizes each
// engine composes its sheets of and asks the printer about; and the file a held image waits in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engines/dll_func_factory.h"
#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/job_completion_test_support.h"
#include "engines/print_data.h"
#include "engines/temp_image_file.h"
#include "imaging/band_image.h"
#include "link/printer_info_list.h"
#include "link/qxddat_section.h"
#include "pelvant.h"
#include "platform/files.h"
#include "platform/handle.h"
#include "platform/ipc_namespace.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

// Runs two-image sheets of the second build end to end. A fixture adds a simulated printer,
// submits grey images through a fresh engine's Func_QXUASendImagePrint, and reads both the
// completion callbacks and the simulator's record of what was printed. A job marked as a sheet
// part is held in a temporary file per slot and deck. It waits there until a partner of the same
// size arrives, Func_QXU3PrintOutorClear prints or clears it, or another job gives it up. Table
// tests call each engine's layout and size methods directly, and isolated tests show how the held
// image's file path is made or refused.
constexpr uint32_t kSheetPart = 0x20;
// With kSheetPart set in flags1, this multiCut asks for two images on one sheet. The printed
// sheet's header then carries multiCut 1 or 2.
constexpr int16_t kTwoImages = 65;

// The fixture of these tests at a time scale of `kTimeScale`.
template <uint32_t kTimeScale>
class TwoImageSheetFixture : public Engine23Test {
 protected:
  // The time scale is passed to Engine23Test. Most tests use 100, and the picture test uses 1.
  TwoImageSheetFixture() : Engine23Test(kTimeScale) {}
  void SetUp() override {
    Engine23Test::SetUp();
    // Completions are static and outlive a test, so they are cleared first. The log is captured so
    // failures can print LogText.
    Completions::Clear();
    CaptureLog();
  }
  void TearDown() override {
    // Job threads get 5 s to end. If one is still waiting, resetting the global job list lets the
    // unbounded JobThreadsEnd finish it before the fixture is torn down.
    if (!JobThreadsEnd(std::chrono::seconds(5))) {
      ADD_FAILURE() << "a job's thread did not end";
      printctl::g_printJobInfoList.Reset();  // releases waits that would outlive the test
      JobThreadsEnd();
    }
    // Held images leave files, and removing them all keeps one test's file from being found by the
    // next.
    printctl::DeleteAllTempFiles();
    Engine23Test::TearDown();
  }

  void AddPrinter(int16_t printerID, const std::function<void(sim::Printer23Config&)>& change = {}) {
    // Keeps the new unit's slot and the matching ID record for Submit, Held and TempFileExists.
    slot = AddUnit(printerID, change);
    ASSERT_GE(slot, 0);
    record = Record(slot, printerID);
  }

  // Submits an image of one grey level through slot 9 of a new engine for the record; 0 when the
  // job's thread runs.
  int32_t Submit(int32_t nJid, int16_t width, int16_t height, bool twoImages, uint8_t grey, int16_t printOut = 0,
                 int16_t overcoatMode = -1) {
    QXAPrinterParams setP = PrinterParams(103, width, height);
    // A sheet part needs both the flag and multiCut 65. Without them the job prints as a single
    // image.
    if (twoImages) {
      setP.flags1 |= kSheetPart;
      setP.multiCut = kTwoImages;
    }
    setP.printOut = printOut;
    QXAImageEffectParams effect = DefaultEffect(103);
    effect.overcoatMode = overcoatMode;
    QXDBandImageParams band{};
    EXPECT_EQ(CreateBandImage(&band, QXRect{0, 0, width, height}, -1), 1);
    // Every byte of the band takes the grey level: width × 3 × height, e.g. 1864 × 3 × 1228 =
    // 6,866,976 bytes, with the product computed in size_t.
    std::memset(band.baseAddr, grey, static_cast<size_t>(width) * 3 * height);
    // A new engine per submission, chosen by printer ID. The held image is looked up in
    // g_printJobInfoList, as Held does.
    const auto sender = printctl::CreateDllFuncObj(record.printerID);
    EXPECT_NE(sender, nullptr);
    // Without an engine the call is skipped and Error_NotSupported returned, after the EXPECT
    // above has recorded the failure.
    const int32_t result =
        sender ? sender->Func_QXUASendImagePrint(&setP, &band, &effect, 0, &Completions::Callback, nJid, &record)
               : Error_NotSupported;
    DeleteBandImage(&band);
    return result;
  }

  printctl::HeldJobGroup Held() {
    printctl::HeldJobGroup held{};
    printctl::g_printJobInfoList.GetHeldJob(slot, kDeck, &held);
    return held;
  }
  // Real time until the deck holds an image (and, with `ready`, has marked it so).
  bool ImageHeld(bool ready = false) {
    // Polls every 2 ms against a 30 s limit of real time, whatever the fixture's time scale.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const printctl::HeldJobGroup held = Held();
      // With ready set, holding an image is not enough: the group's ready field must also be
      // non-zero.
      if (printctl::HoldsAny(held) && (!ready || held.ready != 0)) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Returns the first completion with that job ID. A missing one adds a failure and yields a
  // default CompletedJob so the test can go on.
  static CompletedJob JobOf(int32_t nJid) {
    for (const CompletedJob& job : Completions::Jobs()) {
      if (job.jobId == nJid) return job;
    }
    ADD_FAILURE() << "no callback for job " << nJid;
    return {};
  }
  // A yellow sample in the middle of sheet row y.
  static uint16_t Yellow(const sim::ReceivedPrint23& print, int32_t y) {
    // planes[0] is row-major at the sheet's width. Row 1266 of a 1864-wide sheet is read at 1266 ×
    // 1864 + 932 = 2,360,756, and at() throws past the plane's end.
    return print.planes[0].at(static_cast<size_t>(y) * print.width + print.width / 2);
  }
  bool TempFileExists() {
    std::string path;
    // False both when no path can be made and when the file is absent.
    return printctl::MakeTempFilePath(slot, kDeck, 0, &path) && plat::FileExists(path);
  }

  static constexpr int32_t kDeck = 1;  // the single-deck printers' only deck
  // Stays -1 until AddPrinter has added a unit.
  int32_t slot = -1;
  QXDIDinfo record{};
};

using TwoImageSheetTest = TwoImageSheetFixture<100>;  // the fixtures' usual scale

TEST_F(TwoImageSheetTest, AnImageOfItsOwnPrintsAsItIs) {
  AddPrinter(31);
  // A job without the sheet-part flag prints as sent, with header multiCut 0, and leaves no
  // temporary file.
  ASSERT_EQ(Submit(7, 1864, 1228, false, 90), Error_NoError) << LogText();
  ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
  const CompletedJob job = JobOf(7);
  EXPECT_EQ(job.errCode, Error_NoError) << LogText();
  EXPECT_EQ(job.printFlag, 0);
  EXPECT_EQ(job.copyNumber, 1);
  EXPECT_EQ(job.usbNo, slot);
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(printed.receivedPrints, 1u);
  EXPECT_EQ(printed.prints.back().width, 1864);
  EXPECT_EQ(printed.prints.back().height, 1228);
  EXPECT_EQ(printed.prints.back().header.multiCut, 0);
  EXPECT_FALSE(TempFileExists());
}

// The engines' printers take both exports alike: neither the mode nor sendOnPrn reaches them, and the
// older series' job table is not used.
TEST_F(TwoImageSheetTest, BothSendImagePrintExportsHandAJobToTheEngine) {
  AddPrinter(35);
  QXAPrinterParams setP = PrinterParams(103, 1864, 1228);
  QXAImageEffectParams effect = DefaultEffect(103);
  effect.overcoatMode = -1;
  QXDBandImageParams band{};
  ASSERT_EQ(CreateBandImage(&band, QXRect{0, 0, 1864, 1228}, -1), 1);
  std::memset(band.baseAddr, 90, static_cast<size_t>(1864) * 3 * 1228);
  // Both exports are called as plain functions rather than on an engine object.
  // QXUASendImagePrint2 takes one more argument, passed as 0.
  ASSERT_EQ(QXUASendImagePrint(&setP, &band, &effect, 0, &Completions::Callback, 1, &record), Error_NoError)
      << LogText();
  ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
  ASSERT_EQ(QXUASendImagePrint2(&setP, &band, &effect, 0, 0, &Completions::Callback, 2, &record), Error_NoError)
      << LogText();
  ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
  DeleteBandImage(&band);
  for (const int32_t nJid : {1, 2}) {
    SCOPED_TRACE(nJid);
    EXPECT_EQ(JobOf(nJid).errCode, Error_NoError);
    EXPECT_EQ(JobOf(nJid).copyNumber, 1);
  }
  EXPECT_EQ(family->record().receivedPrints, 2u);
  for (const printctl::JobInfo& info : printctl::GetQxddat()->JobInfoTable[slot]) EXPECT_EQ(info.jobNo, -1);
}

TEST_F(TwoImageSheetTest, TwoJobsOfOneSizePrintOnOneSheet) {
  AddPrinter(31);
  ASSERT_EQ(Submit(1, 1864, 1228, true, 0), Error_NoError);
  // The first part only has to be held, not yet marked ready, before its partner is sent. Its file
  // exists and nothing has printed yet.
  ASSERT_TRUE(ImageHeld()) << LogText();
  EXPECT_TRUE(TempFileExists());
  EXPECT_EQ(family->record().receivedPrints, 0u);
  ASSERT_EQ(Submit(2, 1864, 1228, true, 160), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
  for (const int32_t nJid : {1, 2}) {
    const CompletedJob job = JobOf(nJid);
    EXPECT_EQ(job.errCode, Error_NoError) << nJid << LogText();
    EXPECT_EQ(job.printFlag, 0) << nJid;
    EXPECT_EQ(job.copyNumber, 1) << nJid;
  }
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(printed.receivedPrints, 1u);
  const sim::ReceivedPrint23& sheet = printed.prints.back();
  EXPECT_EQ(sheet.width, 1864);
  // The sheet has 2730 rows. The lower place starts at 1266, 38 rows below the end of a 1228-row
  // image, and 1266 + 1228 = 2494 leaves 236 white rows at the bottom.
  EXPECT_EQ(sheet.height, 2730);
  EXPECT_EQ(sheet.header.multiCut, 1);
  ASSERT_TRUE(printed.lastSizeCheck.has_value());
  // The printer is asked about 1864 × 2422, not the 2730-row sheet it then receives.
  EXPECT_EQ(printed.lastSizeCheck->first, 1864);
  EXPECT_EQ(printed.lastSizeCheck->second, 2422);
  // The second job's image in rows 0 to 1227, the first one's in rows 1266 to 2493, white elsewhere.
  const uint16_t second = Yellow(sheet, 0), first = Yellow(sheet, 1266), white = Yellow(sheet, 1240);
  EXPECT_EQ(Yellow(sheet, 1227), second);
  EXPECT_EQ(Yellow(sheet, 2493), first);
  EXPECT_NE(first, second);
  EXPECT_NE(first, white);
  EXPECT_NE(second, white);
  EXPECT_EQ(Yellow(sheet, 1228), white);
  EXPECT_EQ(Yellow(sheet, 1265), white);
  EXPECT_EQ(Yellow(sheet, 2494), white);
  EXPECT_FALSE(TempFileExists());
}

// Each engine's sheets: the held image at the lower place, its partner's at the top.
TEST_F(TwoImageSheetTest, EveryEngineComposesItsTwoImageSheets) {
  // Per engine: the image size, the sheet height, the row where the held image lands, and the
  // header's multiCut. For printer 35 at 1218 rows, 1236 + 1218 = 2454 exactly. Printer 31 places
  // 1346-row images at 1384 (1384 + 1346 = 2730) and cuts twice.
  const struct {
    int16_t printerID;
    int16_t width, height;
    uint16_t sheetHeight;
    int32_t lowerRow;
    int16_t headerCut;
  } cases[] = {
      {44, 1864, 1228, 2730, 1266, 1},
      {35, 1864, 1218, 2454, 1236, 1},
      {35, 1568, 1076, 2190, 1114, 1},
      {31, 1864, 1346, 2730, 1384, 2},
  };
  int32_t nJid = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.printerID) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height));
    // Clears the previous case's callbacks before this case waits for its own two.
    Completions::Clear();
    // An even count of sheets left: the R85 line's held image waits for its partner.
    AddPrinter(c.printerID, [](sim::Printer23Config& p) { p.deck(1).remainAfterAllJobs = 40; });
    const int32_t first = ++nJid, second = ++nJid;
    ASSERT_EQ(Submit(first, c.width, c.height, true, 0), Error_NoError);
    // Printer 31's held image is awaited only until it is held. The others are also awaited until
    // it is marked ready.
    ASSERT_TRUE(ImageHeld(c.printerID != 31)) << LogText();
    ASSERT_EQ(Submit(second, c.width, c.height, true, 160), Error_NoError);
    ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
    for (const int32_t job : {first, second}) {
      EXPECT_EQ(JobOf(job).errCode, Error_NoError) << job << LogText();
      EXPECT_EQ(JobOf(job).copyNumber, 1) << job;
    }
    const sim::Family23Record printed = family->record();
    ASSERT_EQ(printed.receivedPrints, 1u);
    const sim::ReceivedPrint23& sheet = printed.prints.back();
    EXPECT_EQ(sheet.width, c.width);
    EXPECT_EQ(sheet.height, c.sheetHeight);
    EXPECT_EQ(sheet.header.multiCut, c.headerCut);
    // The partner fills rows 0 to height − 1 and the held image fills the rows from lowerRow. The
    // row just above lowerRow must differ from the held image.
    const uint16_t top = Yellow(sheet, 0), lower = Yellow(sheet, c.lowerRow);
    EXPECT_NE(top, lower);
    EXPECT_EQ(Yellow(sheet, c.height - 1), top);
    EXPECT_EQ(Yellow(sheet, c.lowerRow + c.height - 1), lower);
    EXPECT_NE(Yellow(sheet, c.lowerRow - 1), lower);
    // Threads end and the device is dropped before the next case adds a unit under the same
    // kSerial.
    ASSERT_TRUE(JobThreadsEnd(std::chrono::seconds(10)));
    device.reset();
    simulator().RemoveDevice(kSerial);
  }
}

TEST_F(TwoImageSheetTest, AJobOfAnotherSizeGivesTheHeldImageUpAndStartsASheetOfItsOwn) {
  AddPrinter(31);
  ASSERT_EQ(Submit(1, 1864, 1346, true, 0), Error_NoError);
  ASSERT_TRUE(ImageHeld()) << LogText();
  ASSERT_EQ(Submit(2, 1864, 1228, true, 160), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
  const CompletedJob givenUp = JobOf(1);
  // The given-up job ends without error but with copyNumber 0: it was not printed.
  EXPECT_EQ(givenUp.errCode, Error_NoError);
  EXPECT_EQ(givenUp.printFlag, 0);
  EXPECT_EQ(givenUp.copyNumber, 0);
  // The second job is now the held image of a new sheet; asked to, it prints alone, at the lower place.
  ASSERT_TRUE(ImageHeld()) << LogText();
  EXPECT_EQ(family->record().receivedPrints, 0u);
  // Argument 1 prints the held image now. The clearing test passes 0 to give it up instead.
  ASSERT_EQ(printctl::CreateDllFuncObj(31)->Func_QXU3PrintOutorClear(1, &record), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
  EXPECT_EQ(JobOf(2).errCode, Error_NoError) << LogText();
  EXPECT_EQ(JobOf(2).copyNumber, 1);
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(printed.receivedPrints, 1u);
  const sim::ReceivedPrint23& sheet = printed.prints.back();
  EXPECT_EQ(sheet.height, 2730);
  // Printed alone, the 1228-row image still gets the 2730-row sheet, with the rows above 1266 left
  // white.
  EXPECT_NE(Yellow(sheet, 1266), Yellow(sheet, 600)) << "the image at the lower place, white above";
  EXPECT_FALSE(TempFileExists());
}

TEST_F(TwoImageSheetTest, AJobOfItsOwnGivesTheHeldImageUpBeforeItPrints) {
  AddPrinter(31);
  ASSERT_EQ(Submit(1, 1864, 1228, true, 0), Error_NoError);
  ASSERT_TRUE(ImageHeld()) << LogText();
  ASSERT_EQ(Submit(2, 1864, 1228, false, 160), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
  // The held job is ended before the single job's print completes.
  EXPECT_EQ(Completions::Jobs().at(0).jobId, 1) << "the held job ends first";
  EXPECT_EQ(JobOf(1).copyNumber, 0);
  EXPECT_EQ(JobOf(1).errCode, Error_NoError);
  EXPECT_EQ(JobOf(2).copyNumber, 1);
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(printed.receivedPrints, 1u);
  EXPECT_EQ(printed.prints.back().height, 1228);
  EXPECT_FALSE(TempFileExists());
}

TEST_F(TwoImageSheetTest, AHeldImageGivenUpOnRequestEndsUnprinted) {
  AddPrinter(31);
  ASSERT_EQ(Submit(1, 1864, 1228, true, 0), Error_NoError);
  ASSERT_TRUE(ImageHeld()) << LogText();
  // Passing 0 clears the held image. It ends without error, with copyNumber 0, no print and no
  // file left.
  ASSERT_EQ(printctl::CreateDllFuncObj(31)->Func_QXU3PrintOutorClear(0, &record), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
  EXPECT_EQ(JobOf(1).errCode, Error_NoError);
  EXPECT_EQ(JobOf(1).printFlag, 0);
  EXPECT_EQ(JobOf(1).copyNumber, 0);
  EXPECT_EQ(family->record().receivedPrints, 0u);
  EXPECT_FALSE(TempFileExists());
}

TEST_F(TwoImageSheetTest, AnImageAskedToPrintAtOncePrintsAloneOnItsSheet) {
  AddPrinter(31);
  // printOut 1 on a sheet part prints at once, without waiting for a partner.
  ASSERT_EQ(Submit(1, 1864, 1346, true, 0, 1), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
  EXPECT_EQ(JobOf(1).copyNumber, 1) << LogText();
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(printed.receivedPrints, 1u);
  const sim::ReceivedPrint23& sheet = printed.prints.back();
  EXPECT_EQ(sheet.height, 2730);
  EXPECT_EQ(sheet.header.multiCut, 2) << "the taller image is cut twice";
  EXPECT_NE(Yellow(sheet, 1384), Yellow(sheet, 600)) << "the image 1384 rows down, white above";
  // Row 2729 = 1384 + 1346 − 1 is both the image's last row and the sheet's.
  EXPECT_EQ(Yellow(sheet, 2729), Yellow(sheet, 1384));
}

// Writing the pictures takes real time that a scaled transfer time-out would not leave it.
using TwoImageSheetPictureTest = TwoImageSheetFixture<1>;

TEST_F(TwoImageSheetPictureTest, AnR85SheetWithAMattePassIsPrintedAndWrittenAsAPicture) {
  TempFolder pictures;
  // The simulated printer writes its pictures into a temporary folder owned by the test.
  AddPrinter(35, [&](sim::Printer23Config& p) { p.printOutputFolder = pictures.path(); });
  // overcoatMode 258 with printOut 1 asks for a matte pass on a sheet that is printed at once.
  ASSERT_EQ(Submit(1, 1864, 1218, true, 0, 1, 258), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
  const sim::Family23Record printed = family->record();
  EXPECT_EQ(JobOf(1).errCode, Error_NoError) << LogText();
  EXPECT_EQ(JobOf(1).copyNumber, 1);
  ASSERT_EQ(printed.receivedPrints, 1u);
  const sim::ReceivedPrint23& sheet = printed.prints.back();
  EXPECT_EQ(sheet.width, 1864);
  EXPECT_EQ(sheet.height, 2454);
  // 1864 × 2454 = 4,574,256 matte values, one per pixel of the sheet.
  EXPECT_EQ(sheet.matte.size(), static_cast<size_t>(1864) * 2454) << "the sheet's size, from the line's own file";
  EXPECT_EQ(printed.printOutputFailures, 0u) << printed.lastPrintOutputError;
  ASSERT_FALSE(sheet.files.empty());
  // Each written picture must end in .png and exist on disk.
  for (const std::string& file : sheet.files) {
    EXPECT_EQ(file.substr(file.size() - 4), ".png") << file;
    EXPECT_TRUE(plat::FileExists(file)) << file;
  }
}

TEST_F(TwoImageSheetTest, AnImageAskedToPrintAtOnceOnAPrinterWithoutLayoutsPrintsAsItIs) {
  AddPrinter(31);
  printctl::PrinterInfo info{};
  printctl::InitPrinterInfo(info);
  info.flags = 0x01;  // the search found layouts disabled
  // The printer info is replaced before the job is sent, so the job sees layouts disabled. The
  // sheet part then prints as a plain 1228-row image.
  ASSERT_TRUE(printctl::g_printerInfoList.SetPrinterInfo(slot, info));
  ASSERT_EQ(Submit(1, 1864, 1228, true, 0, 1), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
  EXPECT_EQ(JobOf(1).copyNumber, 1) << LogText();
  const sim::Family23Record printed = family->record();
  ASSERT_EQ(printed.receivedPrints, 1u);
  EXPECT_EQ(printed.prints.back().height, 1228);
  EXPECT_EQ(printed.prints.back().header.multiCut, 0);
}

TEST_F(TwoImageSheetTest, AHeldImageWhoseFileIsGoneEndsBothJobsWithAnError) {
  AddPrinter(31);
  ASSERT_EQ(Submit(1, 1864, 1228, true, 0), Error_NoError);
  ASSERT_TRUE(ImageHeld()) << LogText();
  std::string path;
  ASSERT_TRUE(printctl::MakeTempFilePath(slot, kDeck, 0, &path));
  // With the held file deleted, both jobs end with Error_Something, nothing is printed, and
  // neither counts a copy.
  ASSERT_TRUE(plat::DeleteFile(path));
  ASSERT_EQ(Submit(2, 1864, 1228, true, 160), Error_NoError);
  ASSERT_TRUE(Completions::WaitFor(2)) << LogText();
  for (const int32_t nJid : {1, 2}) {
    EXPECT_EQ(JobOf(nJid).errCode, Error_Something) << nJid << LogText();
    EXPECT_EQ(JobOf(nJid).copyNumber, 0) << nJid;
  }
  EXPECT_EQ(family->record().receivedPrints, 0u);
}

// The R85 line's held image asks for the media count left after the queued jobs: an odd count
// prints it alone at once, no count ends it, and an even or unknown count keeps it for a partner.
TEST_F(TwoImageSheetTest, TheMediaCountLeftDecidesAnR85HeldImage) {
  // The three outcomes: printed alone at once, held and marked ready, or ended with
  // kErrorNoSheetsLeft.
  enum class Then { kPrintsAlone, kWaitsReady, kFails };
  const struct {
    const char* name;
    uint16_t remain;
    Then then;
  } cases[] = {
      {"odd", 7, Then::kPrintsAlone},        {"even", 8, Then::kWaitsReady},
      {"none", 0, Then::kFails},             {"no-count mark", 32768, Then::kFails},
      {"unknown", 0xFFFF, Then::kWaitsReady},
  };
  int32_t nJid = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Completions::Clear();
    // The deck reports the case's count as the media left after all queued jobs.
    AddPrinter(35, [&](sim::Printer23Config& p) { p.deck(1).remainAfterAllJobs = c.remain; });
    ASSERT_EQ(Submit(++nJid, 1864, 1218, true, 0), Error_NoError);
    if (c.then == Then::kWaitsReady) {
      ASSERT_TRUE(ImageHeld(true)) << LogText();
      EXPECT_EQ(family->record().receivedPrints, 0u);
      // Clearing the ready image with 0 ends its job, so the wait for one completion returns. The
      // job must report copyNumber 0 and no print.
      ASSERT_EQ(printctl::CreateDllFuncObj(35)->Func_QXU3PrintOutorClear(0, &record), Error_NoError);
    }
    ASSERT_TRUE(Completions::WaitFor(1)) << LogText();
    const CompletedJob job = JobOf(nJid);
    const sim::Family23Record printed = family->record();
    switch (c.then) {
      case Then::kPrintsAlone: {
        EXPECT_EQ(job.errCode, Error_NoError) << LogText();
        EXPECT_EQ(job.copyNumber, 1);
        ASSERT_EQ(printed.receivedPrints, 1u);
        const sim::ReceivedPrint23& sheet = printed.prints.back();
        // Printed alone, the 1218-row image lands at row 1236 of a 2454-row sheet, the place it
        // takes in a pair.
        EXPECT_EQ(sheet.height, 2454);
        EXPECT_NE(Yellow(sheet, 1236), Yellow(sheet, 600)) << "the image 1236 rows down, white above";
        break;
      }
      case Then::kWaitsReady:
        EXPECT_EQ(job.errCode, Error_NoError);
        EXPECT_EQ(job.copyNumber, 0);
        EXPECT_EQ(printed.receivedPrints, 0u);
        break;
      case Then::kFails:
        EXPECT_EQ(job.errCode, printctl::CDllFuncR85::kErrorNoSheetsLeft);
        EXPECT_EQ(job.copyNumber, 0);
        EXPECT_EQ(printed.receivedPrints, 0u);
        // The log names the count, e.g. [remain:32768] for the no-count mark.
        EXPECT_NE(LogText().find("DoPreProc2(R) SheetCountError [remain:" + std::to_string(c.remain) + "]"),
                  std::string::npos);
        break;
    }
    ASSERT_TRUE(JobThreadsEnd(std::chrono::seconds(10)));
    // No temporary file is left, whatever the outcome.
    EXPECT_FALSE(TempFileExists());
    device.reset();
    simulator().RemoveDevice(kSerial);
  }
}

using printctl::CDllFunc23;
using printctl::CDllFunc41;
using printctl::CDllFuncR85;

// What each engine asks the printer about a sheet of two images and where it places the second.
enum class SheetEngine { k23, kR85, k41 };

// Builds each kind's engine behind a CDllFunc23 pointer, with k23 reached through the default
// branch.
std::unique_ptr<CDllFunc23> SheetEngineOf(SheetEngine kind) {
  switch (kind) {
    case SheetEngine::kR85:
      return std::make_unique<CDllFuncR85>();
    case SheetEngine::k41:
      return std::make_unique<CDllFunc41>();
    default:
      return std::make_unique<CDllFunc23>();
  }
}

TEST(TwoImageSheetLayoutTest, EachEngineComposesItsOwnSizesAndAsksThePrinterAboutTheSheet) {
  constexpr uint32_t kPart = 0x20;
  // Each row: engine, image size, flags1 and multiCut in; then whether two images go on a sheet,
  // the size the printer is asked about, and the layout's sheetSizeIndex and secondImageOffset.
  // Two images need the flag, multiCut 65 and a height the engine takes: 1228 for k23 and k41,
  // 1218 or 1076 for kR85, and 1346 for k23 at offset 1384.
  const struct {
    SheetEngine engine;
    int16_t width, height;
    uint32_t flags1;
    int16_t multiCut;
    bool twoImages;
    int16_t checkedWidth, checkedHeight;
    int32_t sheetSizeIndex, secondImageOffset;
  } cases[] = {
      {SheetEngine::k23, 1864, 1228, kPart, 65, true, 1864, 2422, 1, 1266},
      {SheetEngine::k23, 1864, 1346, kPart, 65, true, 1864, 1346, 1, 1384},
      {SheetEngine::k23, 1864, 1218, kPart, 65, false, 1864, 1218, 1, 1266},
      {SheetEngine::k23, 1864, 1228, 0, 65, false, 1864, 1228, 1, 1266},
      {SheetEngine::k23, 1864, 1228, kPart, 1, false, 1864, 1228, 1, 1266},
      // The sheet of two images, as the image stage hands it on, is asked about as the header size.
      {SheetEngine::k23, 1864, 2730, kPart, 1, false, 1864, 2422, 1, 1266},
      {SheetEngine::k23, 1864, 2730, kPart, 2, false, 1864, 2730, 1, 1266},
      {SheetEngine::k23, 1864, 2730, 0, 1, false, 1864, 2730, 1, 1266},
      {SheetEngine::kR85, 1864, 1218, kPart, 65, true, 1864, 2454, 7, 1236},
      {SheetEngine::kR85, 1568, 1076, kPart, 65, true, 1568, 2190, 5, 1114},
      {SheetEngine::kR85, 1568, 1076, kPart, 1, false, 1568, 1076, 7, 1236},
      {SheetEngine::kR85, 1864, 1228, kPart, 65, false, 1864, 1228, 7, 1236},
      {SheetEngine::kR85, 1864, 2730, kPart, 1, false, 1864, 2730, 7, 1236},
      {SheetEngine::k41, 1864, 1228, kPart, 65, true, 1864, 2422, 1, 1266},
      {SheetEngine::k41, 1864, 1346, kPart, 65, false, 1864, 1346, 1, 1266},
      {SheetEngine::k41, 1864, 1218, kPart, 65, false, 1864, 1218, 1, 1266},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.engine)) + ": " + std::to_string(c.width) + " x " +
                 std::to_string(c.height) + " flags " + std::to_string(c.flags1) + " cut " +
                 std::to_string(c.multiCut));
    const auto engine = SheetEngineOf(c.engine);
    QXAPrinterParams params{};
    params.ver = 103;
    params.printPixel[0] = c.width;
    params.printPixel[1] = c.height;
    params.flags1 = c.flags1;
    params.multiCut = c.multiCut;
    EXPECT_EQ(engine->GetLayoutInfo(&params), c.twoImages);
    // Preset so that a call which writes nothing cannot pass by chance.
    uint32_t size = 0xDEADBEEF;
    EXPECT_EQ(engine->GetPrintSize(&size, &params), &size);
    // Width sits in the low 16 bits and height in the high ones: 1864 × 2422 packs to 2422 × 65536
    // + 1864 = 158,730,056.
    EXPECT_EQ(size & 0xFFFF, static_cast<uint32_t>(c.checkedWidth));
    EXPECT_EQ(size >> 16, static_cast<uint32_t>(c.checkedHeight));
    const printctl::KGx2Layout layout = engine->GetKGx2Layout(&params);
    // A layout comes back even where no two-image sheet applies. k23 and k41 give index 1 at 1266
    // and kR85 index 7 at 1236, apart from k23's 1346-row case at 1384.
    EXPECT_EQ(layout.sheetSizeIndex, c.sheetSizeIndex);
    EXPECT_EQ(layout.secondImageOffset, c.secondImageOffset);
    // Both images fit on the sheet, one above the other.
    if (c.twoImages) {
      EXPECT_GE(layout.secondImageOffset, c.height);
      EXPECT_LE(layout.secondImageOffset + c.height, printctl::kKGx2Sizes[layout.sheetSizeIndex][1]);
      EXPECT_EQ(c.width, printctl::kKGx2Sizes[layout.sheetSizeIndex][0]);
    }
  }
  for (const SheetEngine kind : {SheetEngine::k23, SheetEngine::kR85, SheetEngine::k41}) {
    const auto engine = SheetEngineOf(kind);
    uint32_t size = 0xDEADBEEF;
    // With null params there is no layout and the size written is 0. A null size pointer is
    // returned as null.
    EXPECT_FALSE(engine->GetLayoutInfo(nullptr));
    engine->GetPrintSize(&size, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(engine->GetPrintSize(nullptr, nullptr), nullptr);
  }
}

// For its lifetime, the IPC namespace (and so the temporary files' folder) has a name of `length`
// characters, this process's own, so that a run of the tests beside this one keeps its folder.
class LongNamespace {
 public:
  // The name starts with this process's ID and is padded with 'n' to the length, e.g. to 248
  // characters, so processes running at once get different names.
  explicit LongNamespace(size_t length) : name_(std::to_string(getpid())) {
    name_.resize(length, 'n');
    // An earlier value is kept to be put back. If the variable was unset, it is unset again
    // afterwards.
    if (const char* old = std::getenv("QX_IPC_NAMESPACE")) old_ = old;
    setenv("QX_IPC_NAMESPACE", name_.c_str(), 1);
    plat::ReloadIpcNamespace();
  }
  ~LongNamespace() {
    // The test's namespace is removed while it is still the current one, and only then is the old
    // value restored and reloaded.
    plat::RemoveIpcNamespace(name_);
    if (old_) {
      setenv("QX_IPC_NAMESPACE", old_->c_str(), 1);
    } else {
      unsetenv("QX_IPC_NAMESPACE");
    }
    plat::ReloadIpcNamespace();
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The file a held image waits in: a path that would not fit whole is refused, never cut to a path
// that may name another file.
using TwoImageSheetFileTest = IsolatedTest;

TEST_F(TwoImageSheetFileTest, AHeldImageWhosePathWouldNotFitIsRefusedAndNoOtherFileIsTouched) {
  constexpr int16_t kSlot = 3;
  constexpr int32_t kDeck = 1;  // of printer 31
  // A 248-character namespace makes the folder so long that the full path for slot 3, deck 1
  // reaches at least 260 characters.
  LongNamespace longName(248);
  const std::string folder = printctl::TempFileFolder();
  ASSERT_FALSE(folder.empty());
  const std::string whole = folder + "qx0003_1.tmp";
  ASSERT_GE(whole.size(), 260u);
  std::string path;
  // Too long to be made whole, the path is refused outright.
  EXPECT_FALSE(printctl::MakeTempFilePath(kSlot, kDeck, 0, &path));

  // The file a path cut to the platform's 259 characters would name.
  const std::string cut = whole.substr(0, 259);
  // Creating the file a truncated path would name lets the test see whether anything reaches it;
  // it must still exist at the end.
  plat::Handle other = plat::CreateFile(cut, plat::FileAccess::Write, plat::FileCreation::CreateAlways, {});
  ASSERT_NE(other, plat::kInvalidHandle);
  plat::CloseHandle(other);

  printctl::CDllFunc23 engine;
  printctl::CPrintData data;
  data.idInfo.usbNo = kSlot;
  data.idInfo.printerID = 31;
  data.printerParamsA.ver = 103;
  data.printerParamsA.flags1 = kSheetPart;
  data.printerParamsA.multiCut = kTwoImages;
  data.printerParamsA.printPixel[0] = 1864;
  data.printerParamsA.printPixel[1] = 1228;
  engine.SetPrinterModel(31);
  printctl::PrintJobContext context;
  engine.InitJobContext(&data, &context);
  // The job is still a two-image job, but its context holds no file path.
  EXPECT_EQ(context.kgx2, 1);
  EXPECT_EQ(context.tempFilePath[0], '\0');

  QXDBandImageParams band{};
  ASSERT_EQ(CreateBandImage(&band, QXRect{0, 0, 1864, 1228}, -1), 1);
  // With no path, holding the first image fails with Error_Something and no sender.
  EXPECT_FALSE(engine.DoPreProc1_KGx2_1stJob(&context, &band));
  EXPECT_EQ(context.errCode, Error_Something);
  EXPECT_EQ(context.sender, 0);
  // Clean-up runs on the empty path, as it would on any job.
  engine.DeleteTempFile(&context);
  engine.DoPostProc(&context);
  DeleteBandImage(&band);
  // The 259-character file survives and the full path was never created; the test then removes its
  // own file.
  EXPECT_TRUE(plat::FileExists(cut));
  EXPECT_FALSE(plat::FileExists(whole));
  plat::DeleteFile(cut);
}

// A job's context names its deck's file (the unit's slot, never the deck's listed one).
TEST_F(TwoImageSheetFileTest, ThePathNamesTheSlotAndDeckAlone) {
  printctl::CDllFunc23 engine;
  printctl::CPrintData data;
  data.idInfo.usbNo = 33;  // deck 2 of the unit at slot 1, listed 32 above it
  data.idInfo.printerID = 34;
  engine.SetPrinterModel(34);
  printctl::PrintJobContext context;
  engine.InitJobContext(&data, &context);
  // usbNo 33 yields the file for slot 1, qx0001_1.tmp, not one named for 33.
  EXPECT_EQ(std::string(context.tempFilePath), printctl::TempFileFolder() + "qx0001_1.tmp");
}

}  // namespace
}  // namespace qx::testing
