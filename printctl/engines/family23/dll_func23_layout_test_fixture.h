// Tests of the layout jobs on the shared job list, without a printer: each job is a print data, a
// context and an engine of its own, as a job's thread has them; solid-coloured bands show where
// each image went.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23.h"
#include "engines/print_data.h"
#include "engines/temp_image_file.h"
#include "imaging/band_image.h"
#include "imaging/band_layout.h"
#include "link/link_globals.h"
#include "link/log_settings.h"
#include "link/log_writer.h"
#include "link/shared_state_test_fixture.h"
#include "platform/files.h"

namespace qx::testing {

struct Colour {
  uint8_t b, g, r;
  bool operator==(const Colour&) const = default;
};
inline constexpr Colour kWhite{255, 255, 255};

// A band of one colour over {0, 0, width, height}, rows top-down for sign < 0.
inline QXDBandImageParams SolidBand(int32_t width, int32_t height, Colour colour, int sign = -1) {
  QXDBandImageParams band{};
  EXPECT_EQ(CreateBandImage(&band, QXRect{0, 0, width, height}, sign), 1);
  BandLayout layout;
  EXPECT_EQ(GetBandLayout(&band, 3, &layout), BandStatus::Ok);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) std::memcpy(layout.Row(y) + 3 * x, &colour, 3);
  }
  return band;
}

// The pixel at column x of row y counted from the image's top.
inline Colour PixelAt(const QXDBandImageParams& band, int32_t x, int32_t y) {
  BandLayout layout;
  EXPECT_EQ(GetBandLayout(&band, 3, &layout), BandStatus::Ok);
  Colour c{};
  std::memcpy(&c, layout.Row(y) + 3 * x, 3);
  return c;
}

// An engine whose colour conversion is observed and can be made to fail.
class LayoutEngine : public printctl::CDllFunc23 {
 public:
  int32_t DoColorConvert(QXDBandImageParams*, const QXAImageEffectParams*) override {
    conversions.fetch_add(1);
    return colorResult;
  }
  std::atomic<int> conversions{0};
  int32_t colorResult = 0;
};

// One registered job of the deck, with its own pixels of one colour.
struct LayoutJob {
  ~LayoutJob() { DeleteBandImage(&context.sheet); }
  LayoutEngine engine;
  printctl::CPrintData data;
  printctl::PrintJobContext context;
};

class LayoutJobTest : public SharedStateTest {
 protected:
  static constexpr int32_t kSlot = 6;
  static constexpr int32_t kDeck = 1;
  static constexpr uint32_t kLayoutPart = 0x20;

  void SetUp() override {
    SharedStateTest::SetUp();
    printctl::InitLogLock();
    savedLog_ = printctl::g_logSettings;
    logFile_ = folder_.path() + "layout.log";
    printctl::g_logSettings.output = true;
    std::snprintf(printctl::g_logSettings.fileName, sizeof printctl::g_logSettings.fileName, "%s", logFile_.c_str());
    printctl::g_logSettings.level = printctl::kLogTrace;
  }
  void TearDown() override {
    printctl::DeleteAllTempFiles();
    printctl::g_logSettings = savedLog_;
    printctl::DeleteLogLock();
    SharedStateTest::TearDown();
  }

  std::string LogText() const {
    std::ifstream in(logFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Print parameters of one image of layout `multiCut` (0: no layout).
  static QXAPrinterParams ImageParams(int16_t width, int16_t height, int16_t multiCut) {
    QXAPrinterParams params = PrinterParams(211, width, height);
    if (multiCut != 0) params.flags1 |= kLayoutPart;
    params.multiCut = multiCut;
    return params;
  }

  // Registers a job as the submission does, with its context as the thread builds it.
  std::unique_ptr<LayoutJob> Submit(const QXAPrinterParams& params, Colour colour) {
    auto job = std::make_unique<LayoutJob>();
    const int32_t kind = static_cast<uint16_t>(params.printPixel[0]) |
                         static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(params.printPixel[1])) << 16);
    int32_t seqId = -1;
    EXPECT_TRUE(printctl::g_printJobInfoList.Register(kSlot, kDeck, &kind, &seqId, false));
    QXDBandImageParams band = SolidBand(params.printPixel[0], params.printPixel[1], colour);
    EXPECT_EQ(job->data.SetBandImage(&band), 0);
    DeleteBandImage(&band);
    printctl::PrintJobContext& c = job->context;
    c.printData = &job->data;
    c.jobSeqId = seqId;
    c.idInfo.usbNo = kSlot;
    c.idInfo.printerID = 31;
    c.deck = kDeck;
    c.params = params;
    c.effect = DefaultEffect(106);
    c.effect.DLLColorTabel = 0;
    c.effect.pContTbl = lut_;
    c.layoutRow = job->engine.GetLayoutInfo(&c.params);
    return job;
  }

  // A stage run on a thread of its own, as the job's thread would run it.
  class Running {
   public:
    explicit Running(std::function<bool()> stage) : future_(std::async(std::launch::async, std::move(stage))) {}
    // A stage still waiting when its test ends is released by emptying the job list, so that a
    // wait that never ends fails the test instead of hanging it.
    ~Running() {
      if (future_.valid() && future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        printctl::g_printJobInfoList.Reset();
        future_.wait();
      }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    bool StillWaits() { return future_.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout; }
    bool Finishes() { return future_.wait_for(std::chrono::seconds(20)) == std::future_status::ready; }
    bool get() { return future_.get(); }

   private:
    std::future<bool> future_;
  };
  static Running Start(std::function<bool()> stage) { return Running(std::move(stage)); }
  // What a stage on another thread does shows after a while: true once `seen` holds (20 s at most).
  static bool Eventually(const std::function<bool()>& seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!seen()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  printctl::PrintJobRecord& record() { return section().PrintJobTable[kSlot]; }
  printctl::HeldJobGroup& group() { return record().held[kDeck]; }
  bool TempFileExists(int32_t position) {
    std::string path;
    return printctl::MakeTempFilePath(kSlot, kDeck, position, &path) && plat::FileExists(path);
  }

 private:
  TempFolder folder_;
  printctl::LogSettings savedLog_;
  std::string logFile_;
  uint8_t lut_[768] = {};
};

}  // namespace qx::testing
