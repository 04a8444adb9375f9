// Prints on model 16 through QXUASendImagePrint, end to end against the simulator's printer: one
// image, layout sheets, the multi-cut settings, the printer's job limit and a printer that stays busy.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/printer_search_test_fixture.h"
#include "engines/engine_test_support.h"
#include "engines/model16/dll_func16.h"
#include "engines/print_job_test_support.h"
#include "platform/clock.h"
#include "sim/model16/family16.h"

namespace qx::testing {
namespace {

constexpr int16_t kWidth = 2448;
constexpr int16_t kTwoUp = 1236;  // the image of the two- and three-up sheets

// A band of one colour, rows bottom-up.
struct ColourBand {
  std::vector<uint8_t> pixels;
  QXDBandImageParams band{};
  ColourBand(int32_t width, int32_t height, uint8_t blue, uint8_t green, uint8_t red)
      : pixels(static_cast<size_t>(width) * 3 * height) {
    for (size_t i = 0; i < pixels.size(); i += 3) {
      pixels[i] = blue;
      pixels[i + 1] = green;
      pixels[i + 2] = red;
    }
    band.baseAddr = pixels.data();
    band.rowBytes = width * 3;
    band.bounds = QXRect{0, 0, width, height};
  }
};

class Model16PrintTest : public PrinterSearchTest {
 protected:
  static constexpr const char* kSerial = "M16P01";

  void SetUp() override {
    PrinterSearchTest::SetUp();
    Completions::Clear();
  }
  void TearDown() override {
    if (family) family->Update([](sim::Printer16State& s) { s.buffersStuck = false; });
    EXPECT_TRUE(JobThreadsEnd());
    PrinterSearchTest::TearDown();
  }

  void AddPrinter16(const std::function<void(sim::Printer16State&)>& change = {}) {
    sim::Printer16State state;
    if (change) change(state);
    family = std::make_shared<sim::Family16>(state);
    sim::DeviceSpec spec;
    spec.serial = kSerial;
    spec.functions.push_back(sim::MakeFunctionSpec16(family));
    ASSERT_TRUE(simulator().AddDevice(std::move(spec)));
    const Listing found = Search();
    ASSERT_EQ(Error_NoError, found.result);
    ASSERT_EQ(1u, found.records.size());
    record = found.records[0];
    ASSERT_EQ(printctl::CDllFunc16::kPrinterID, record.printerID);
  }

  static QXAPrinterParams Params(int16_t height, int16_t multiCut = 0, bool layout = false, bool printOut = false) {
    QXAPrinterParams params = PrinterParams(214, kWidth, height);
    params.multiCut = multiCut;
    if (layout) params.flags1 = 0x20;
    params.printOut = printOut ? 1 : 0;
    return params;
  }
  // A print of 16 x 4 pixels, for the tests that need no sheet of the printer's sizes.
  static QXAPrinterParams SmallParams() {
    QXAPrinterParams params = PrinterParams(214, 16, 4);
    return params;
  }
  static QXAImageEffectParams Effect(int16_t printMode = -1, int16_t overcoat = -1) {
    QXAImageEffectParams effect = DefaultEffect(104);
    effect.printMode = printMode;
    effect.overcoatMode = overcoat;
    return effect;
  }
  int32_t Submit(const QXAPrinterParams& params, const QXDBandImageParams& band, const QXAImageEffectParams& effect,
                 int32_t job) {
    return QXUASendImagePrint(&params, &band, &effect, 0, &Completions::Callback, job, &record);
  }
  // Submits until the job is taken, `tries` times 10 ms at most: a job of this printer still waiting to
  // start keeps the next out for a moment.
  int32_t SubmitWhenTaken(const QXAPrinterParams& params, const QXDBandImageParams& band, int32_t job,
                          int tries = 200) {
    int32_t result = Error_Printing_Busy;
    for (int i = 0; i < tries && result == Error_Printing_Busy; ++i) {
      result = Submit(params, band, Effect(), job);
      if (result == Error_Printing_Busy) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return result;
  }
  std::shared_ptr<sim::Family16> family;
  QXDIDinfo record{};
};

// The clock ten times slower than the other tests' for the tests that send whole sheets or where jobs
// and a submission share the printer's port: the transfers' bounds and the submission's 30 s open must
// outlast transfers and polls whose speed no scale changes. Set before the library attaches, given back
// when the test is gone.
class Model16SlowClockTest : public Model16PrintTest {
 protected:
  Model16SlowClockTest() : before_(std::getenv("QX_TIME_SCALE") ? std::getenv("QX_TIME_SCALE") : "") {
    setenv("QX_TIME_SCALE", "10", 1);
    plat::ReloadTimeScale();
  }
  ~Model16SlowClockTest() override {
    setenv("QX_TIME_SCALE", before_.c_str(), 1);
    plat::ReloadTimeScale();
  }

 private:
  std::string before_;
};

TEST_F(Model16SlowClockTest, OneImagePrintsItsPlanesAndEndsWhenTheCounterHasRisen) {
  AddPrinter16([](sim::Printer16State& s) {
    s.lifeCounter = 500;
    s.printTimeMs = 1000;
  });
  CallerBand image(kWidth, kTwoUp, kWidth * 3);
  ASSERT_EQ(Error_NoError, Submit(Params(kTwoUp), image.band, Effect(-1, 259), 42));
  ASSERT_TRUE(Completions::WaitFor(1));
  const CompletedJob job = Completions::Jobs().front();
  EXPECT_EQ(0, job.errCode);
  EXPECT_EQ(0, job.printFlag);
  EXPECT_EQ(1, job.copyNumber);
  EXPECT_EQ(42, job.jobId);
  EXPECT_EQ(record.usbNo, job.usbNo);

  EXPECT_EQ(501u, family->state().lifeCounter);
  const auto prints = family->prints();
  ASSERT_EQ(1u, prints.size());
  EXPECT_TRUE(prints[0].printed);
  EXPECT_EQ(1, prints[0].overcoat);
  EXPECT_EQ(8, prints[0].multiCut);
  ASSERT_EQ(3u, prints[0].planes.size());
  // Plane row 0 is the band's bottom row, the first in memory of a bottom-up band.
  const size_t topRow = static_cast<size_t>(kTwoUp - 1) * 2560;
  const size_t topInMemory = static_cast<size_t>(kTwoUp - 1) * kWidth * 3;
  for (size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const sim::Plane16& plane = prints[0].planes[p];
    EXPECT_EQ(static_cast<uint32_t>(kTwoUp), plane.height);
    EXPECT_EQ(11808u, plane.verticalPixelsPerMetre);
    EXPECT_EQ(0xFF, plane.samples[55]);
    EXPECT_EQ(image.pixels[p], plane.samples[56]);
    EXPECT_EQ(image.pixels[3 * 2447 + p], plane.samples[56 + 2447]);
    EXPECT_EQ(0xFF, plane.samples[56 + 2448]);
    EXPECT_EQ(image.pixels[topInMemory + p], plane.samples[topRow + 56]);
  }
}

TEST_F(Model16SlowClockTest, AJobThatTookTheLastBufferWaitsForTheOneAheadToo) {
  AddPrinter16([](sim::Printer16State& s) {
    s.lifeCounter = 10;
    s.printTimeMs = 5000;
  });
  ColourBand first(16, 4, 1, 2, 3), second(16, 4, 4, 5, 6);
  const QXAPrinterParams small = SmallParams();
  ASSERT_EQ(Error_NoError, SubmitWhenTaken(small, first.band, 1));
  // The second goes out while the first prints and takes the printer's last free buffer.
  for (int i = 0; i < 500 && family->prints().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(Error_NoError, SubmitWhenTaken(small, second.band, 2));
  ASSERT_TRUE(Completions::WaitFor(2));
  const auto jobs = Completions::Jobs();
  EXPECT_EQ(1, jobs[0].jobId);
  EXPECT_EQ(2, jobs[1].jobId);
  for (const CompletedJob& job : jobs) EXPECT_EQ(0, job.errCode) << job.jobId;
  // It ended only once its own sheet was out, not when the first one's was.
  const auto prints = family->prints();
  ASSERT_EQ(2u, prints.size());
  EXPECT_TRUE(prints[1].printed);
  EXPECT_EQ(12u, family->state().lifeCounter);
  EXPECT_EQ(4, prints[1].planes[0].samples[(2560 - 16) / 2]);
}

TEST_F(Model16SlowClockTest, LayoutImagesPrintOnOneSheet) {
  struct Case {
    const char* name;
    int16_t layoutCode;
    int images;
    bool lastPrintsOut;
    uint32_t sheetRows;
    int32_t multiCut;
  };
  const Case cases[] = {
      {"a full two-up sheet", 'A', 2, false, 2502, 13},
      {"a three-up sheet forced out after two", 'B', 2, true, 2502, 13},
      {"a three-up sheet forced out after one", 'B', 1, true, kTwoUp, 8},
      {"a full three-up sheet", 'B', 3, false, 3768, 20},
  };
  AddPrinter16([](sim::Printer16State& s) { s.printTimeMs = 1000; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Completions::Clear();
    const size_t printsBefore = family->prints().size();
    std::vector<std::unique_ptr<ColourBand>> bands;
    for (int i = 0; i < c.images; ++i) {
      const uint8_t shade = static_cast<uint8_t>(0x10 * (i + 1));
      bands.push_back(std::make_unique<ColourBand>(kWidth, kTwoUp, shade, shade + 1, shade + 2));
      const bool printOut = c.lastPrintsOut && i == c.images - 1;
      const QXAPrinterParams params = Params(kTwoUp, c.layoutCode, true, printOut);
      ASSERT_EQ(Error_NoError, SubmitWhenTaken(params, bands.back()->band, i + 1));
    }
    ASSERT_TRUE(Completions::WaitFor(static_cast<size_t>(c.images)));
    for (const CompletedJob& job : Completions::Jobs()) EXPECT_EQ(0, job.errCode) << job.jobId;
    const auto prints = family->prints();
    ASSERT_EQ(printsBefore + 1, prints.size());
    const sim::ReceivedPrint16& sheet = prints.back();
    EXPECT_EQ(c.multiCut, sheet.multiCut);
    ASSERT_EQ(3u, sheet.planes.size());
    const sim::Plane16& blue = sheet.planes[0];
    ASSERT_EQ(c.sheetRows, blue.height);
    // The first image lies lowest on the sheet, the last at its top; the gaps stay white.
    EXPECT_EQ(0x10, blue.samples[56]);
    EXPECT_EQ(0x10 * c.images, blue.samples[static_cast<size_t>(c.sheetRows - 1) * 2560 + 56]);
    if (c.images > 1) {
      EXPECT_EQ(0xFF, blue.samples[static_cast<size_t>(kTwoUp + 10) * 2560 + 56]);
    }
    ASSERT_TRUE(JobThreadsEnd());
  }
}

TEST_F(Model16SlowClockTest, TheMultiCutComesFromTheValueOrTheSizeAndFineDoublesTheResolution) {
  struct Case {
    const char* name;
    int16_t height;
    int16_t multiCut;
    int16_t printMode;
    int32_t code;
    uint32_t pixelsPerMetre;
  };
  const Case cases[] = {
      {"multiCut 3806", 1236, 3806, -1, 6, 11808},
      {"2448 x 2472 fine", 2472, 0, 258, 8, 23616},
      {"2448 x 2472 standard", 2472, 0, -1, 0, 11808},
      {"3812 falls back to the size", 1536, 3812, -1, 9, 11808},
  };
  AddPrinter16([](sim::Printer16State& s) { s.printTimeMs = 1000; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Completions::Clear();
    ColourBand image(kWidth, c.height, 7, 8, 9);
    ASSERT_EQ(Error_NoError, Submit(Params(c.height, c.multiCut), image.band, Effect(c.printMode), 1));
    ASSERT_TRUE(Completions::WaitFor(1));
    EXPECT_EQ(0, Completions::Jobs().front().errCode);
    const sim::ReceivedPrint16 print = family->prints().back();
    EXPECT_EQ(c.code, print.multiCut);
    EXPECT_EQ(0, print.overcoat);
    EXPECT_EQ(c.pixelsPerMetre, print.planes[0].verticalPixelsPerMetre);
    ASSERT_TRUE(JobThreadsEnd());
  }
}

TEST_F(Model16SlowClockTest, APrinterWithoutAFreeBufferTakesThreeJobsAndOneWithFreeBuffersSix) {
  for (const bool stuck : {true, false}) {
    SCOPED_TRACE(stuck ? "no free buffer" : "free buffers");
    Completions::Clear();
    // With free buffers the printer keeps one free whatever it has taken; nothing prints until the
    // check is done, so that no job leaves the list before.
    AddPrinter16([&](sim::Printer16State& s) {
      s.buffersStuck = stuck;
      s.printBuffers = 8;
      s.printTimeMs = 0x7FFFFFFF;
    });
    const size_t limit = stuck ? 3 : 6;
    // Small prints, so that the printer's port is seldom taken when the last submission asks it.
    ColourBand image(16, 4, 1, 1, 1);
    const QXAPrinterParams small = SmallParams();
    for (size_t i = 0; i < limit; ++i) {
      ASSERT_EQ(Error_NoError, SubmitWhenTaken(small, image.band, static_cast<int32_t>(i + 1))) << i;
    }
    if (!stuck) {
      for (int i = 0; i < 500 && family->prints().size() < limit; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_EQ(limit, family->prints().size());
    }
    // Refused for as long as the jobs taken are registered, not only while one waits to start.
    EXPECT_EQ(Error_Printing_Busy, SubmitWhenTaken(small, image.band, 99, 20));
    // Let the jobs taken print quickly and end.
    family->Update([](sim::Printer16State& s) {
      s.buffersStuck = false;
      s.printTimeMs = 100;
    });
    ASSERT_TRUE(Completions::WaitFor(limit));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(limit, Completions::Jobs().size());
    simulator().RemoveDevice(kSerial);
  }
}

TEST_F(Model16PrintTest, APrinterThatStaysBusyFailsTheJobWithoutPrinting) {
  AddPrinter16([](sim::Printer16State& s) { s.buffersStuck = true; });
  ColourBand image(16, 4, 1, 1, 1);
  const uint32_t start = plat::GetTickCount();
  ASSERT_EQ(Error_NoError, Submit(SmallParams(), image.band, Effect(), 5));
  ASSERT_TRUE(Completions::WaitFor(1));
  const CompletedJob job = Completions::Jobs().front();
  EXPECT_EQ(Error_Printing_Busy, job.errCode);
  EXPECT_EQ(0, job.printFlag);
  EXPECT_EQ(0, job.copyNumber);
  EXPECT_GE(plat::GetTickCount() - start, printctl::CDllFunc16::kFreeBufferTimeout);
  EXPECT_TRUE(family->prints().empty());
  EXPECT_GT(family->queries("FREE_PBUFFER"), 3u);
}

TEST_F(Model16PrintTest, AnErrorStatusEndsTheJobWithItsCode) {
  AddPrinter16([](sim::Printer16State& s) { s.errorStatus = 1100; });
  ColourBand image(16, 4, 1, 1, 1);
  ASSERT_EQ(Error_NoError, Submit(SmallParams(), image.band, Effect(), 5));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(1002, Completions::Jobs().front().errCode);
  EXPECT_TRUE(family->prints().empty());
}

TEST_F(Model16PrintTest, AJobAheadThatDoesNotMoveOnFailsTheJob) {
  struct Case {
    const char* name;
    int32_t aheadStatus;
    uint32_t waited;
  };
  const Case cases[] = {
      {"stuck before its image stage", 2, printctl::CDllFunc16::kImageWaitTimeout},
      {"stuck in its transfer", 4, printctl::CDllFunc16::kTransferWaitTimeout},
  };
  AddPrinter16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Completions::Clear();
    const int32_t ahead = JobInPrintList(record.usbNo, 0, c.aheadStatus);
    ASSERT_GE(ahead, 0);
    ColourBand image(16, 4, 1, 1, 1);
    const uint32_t start = plat::GetTickCount();
    ASSERT_EQ(Error_NoError, Submit(SmallParams(), image.band, Effect(), 5));
    ASSERT_TRUE(Completions::WaitFor(1));
    EXPECT_EQ(Error_Printing_Busy, Completions::Jobs().front().errCode);
    EXPECT_GE(plat::GetTickCount() - start, c.waited);
    EXPECT_TRUE(family->prints().empty());
    ASSERT_TRUE(JobThreadsEnd());
    printctl::g_printJobInfoList.DeleteJob(record.usbNo, ahead);
  }
}

}  // namespace
}  // namespace qx::testing
