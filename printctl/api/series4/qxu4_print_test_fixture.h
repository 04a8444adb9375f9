// Tests of the 4-series image and print exports end to end: printers of the series on the test's
// simulator, found by the search; bands with edges that any sharpening changes; the planes a printer
// received; and the completions of the print jobs.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/query/query_4k_test_fixture.h"
#include "engines/engine_globals.h"
#include "engines/print_data_list.h"
#include "imaging/apt_m.h"
#include "imaging/band_lut.h"
#include "imaging/color_resources.h"
#include "imaging/color_tbl_conv.h"
#include "imaging/color_test_resources.h"
#include "link/model_tables.h"
#include "platform/clock.h"
#include "sim/series4k/family4k_models.h"

namespace qx::testing {

// A 24-bit band, top row first (negative stride), whose pixels change every few columns and rows.
struct TestBand {
  TestBand(int32_t width, int32_t height, int32_t left = 0, int32_t top = 0)
      : width(width), height(height), pixels(static_cast<size_t>(width) * height * 3) {
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        for (int32_t c = 0; c < 3; ++c) {
          const int32_t edge = ((x / 3 + y / 2) % 2) * 140;
          pixels[(static_cast<size_t>(y) * width + x) * 3 + c] =
              static_cast<uint8_t>((x * 9 + y * 5 + c * 50 + edge) & 0xFF);
        }
      }
    }
    band = {pixels.data(), -3 * width, {left, top, left + width, top + height}};
  }
  // The same band over another pixel block of its size.
  QXDBandImageParams Over(std::vector<uint8_t>& block) const {
    QXDBandImageParams b = band;
    b.baseAddr = block.data();
    return b;
  }
  int32_t width, height;
  std::vector<uint8_t> pixels;
  QXDBandImageParams band;
};

using Planes = std::array<std::vector<uint16_t>, 3>;

// The page an image's planes are written to.
inline constexpr uint8_t kImagePage = 0x22;

// The red, green and blue planes of a 24-bit top-down block of `width` pixels a row.
inline Planes PlanesOf(const std::vector<uint8_t>& block) {
  Planes planes;
  for (size_t i = 0; i + 2 < block.size(); i += 3) {
    planes[0].push_back(block[i + 2]);
    planes[1].push_back(block[i + 1]);
    planes[2].push_back(block[i]);
  }
  return planes;
}

inline Planes PlanesOf(const sim::ReceivedPrint4k& print) {
  Planes planes;
  for (size_t c = 0; c < 3 && c < print.planes.size(); ++c) planes[c] = print.planes[c].samples;
  return planes;
}

// What the library's sharpening makes of the band's block at `level` for the printer series.
inline std::vector<uint8_t> Sharpened(const TestBand& from, const std::vector<uint8_t>& block, int level,
                                      int16_t series, bool ramp = false) {
  std::vector<uint8_t> in = block;
  std::vector<uint8_t> out(block.size());
  const QXDBandImageParams band = from.Over(in);
  CAptM aptM;
  if (ramp) aptM.SetRampFlag(1);
  EXPECT_EQ(1, aptM.DoAptMToBuffer(&band, out.data(), level, 0, series));
  return out;
}

inline std::vector<uint8_t> ColourConverted(const TestBand& from, std::vector<uint8_t> block) {
  QXDBandImageParams band = from.Over(block);
  CColorTblConv conversion;
  EXPECT_TRUE(conversion.DoColConvert(&band, 1));
  return block;
}

// A table that inverts every channel.
inline std::vector<uint8_t> InvertingLut() {
  std::vector<uint8_t> lut(768);
  for (size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<uint8_t>(255 - i % 256);
  return lut;
}

inline std::vector<uint8_t> WithLut(const TestBand& from, std::vector<uint8_t> block, const std::vector<uint8_t>& lut) {
  QXDBandImageParams band = from.Over(block);
  EXPECT_EQ(1, ApplyBandLUT(&band, lut.data()));
  return block;
}

struct Completion4k {
  int32_t errCode;
  int32_t printFlag;
  int16_t usbNo;
  int32_t prnJobId;
  bool operator==(const Completion4k&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Completion4k& c) {
  return os << "{" << c.errCode << ", " << c.printFlag << ", " << c.usbNo << ", " << c.prnJobId << "}";
}

class Qxu4PrintTest : public Query4kTest {
 protected:
  struct Printer {
    QXDIDinfo id{};
    std::shared_ptr<sim::Family4k> sim;
    std::string serial;
  };

  void SetUp() override {
    Query4kTest::SetUp();
    RegisterColourTables();
    std::lock_guard<std::mutex> lock(CompletionLock());
    Completions().clear();
  }

  // Colour tables of arbitrary content in place of the library's, so that a conversion shows.
  void RegisterColourTables() {
    uint32_t state = 12345;
    const auto bytes = [&](size_t size) {
      std::vector<uint8_t> out(size);
      for (uint8_t& b : out) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);
      return out;
    };
    for (int id : {kLuminanceWeightsId, kBlueDifferenceWeightsId, kRedDifferenceWeightsId}) {
      resources_.Add(id, bytes(kWeightTableSize));
    }
    for (int i = 0; i < kTablesPerSet; ++i) resources_.Add(kTableSet1FirstId + i, bytes(kByteTableSize));
    resources_.Add(kColorTable3DExportId, bytes(kColorTable3DSize));
  }

  // A printer of `model` as the search lists it, printing a sheet in `sheetTimeMs` (scaled clock).
  Printer Add(int16_t model, const char* letters = "PX", uint32_t sheetTimeMs = 1000) {
    Printer p;
    p.serial = Serial(letters, model);
    const sim::Printer4kModel* m = sim::FindPrinter4kModel(model);
    EXPECT_NE(nullptr, m);
    if (m == nullptr) return p;
    p.id = Printer4k(p.serial, m->productId, model, &p.sim);
    p.sim->Update([&](sim::Printer4kState& s) { s.print.sheetTimeMs = sheetTimeMs; });
    return p;
  }

  // The printer's memory-status byte from now on.
  static void ShowMemory(const Printer& p, uint8_t flags) {
    sim::Status4k status;
    status.memoryFlags = flags;
    p.sim->SetStatus(status);
  }

  // The printer's latest print; fails the test when it took none or refused anything.
  static sim::ReceivedPrint4k LatestPrint(const Printer& p) {
    const sim::Print4kRecord record = p.sim->printRecord();
    EXPECT_TRUE(record.refusals.empty()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    EXPECT_FALSE(record.prints.empty());
    return record.prints.empty() ? sim::ReceivedPrint4k{} : record.prints.back();
  }

  // Whether a line of the log holds `text`.
  static bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  static QX4PrinterParams Params(int16_t width, int16_t height, int16_t printMode = 0) {
    QX4PrinterParams p{};
    p.flags1 = 0x400;
    p.printPixel[0] = width;
    p.printPixel[1] = height;
    p.printMode = printMode;
    return p;
  }

  static void QX_CALL Completed(int32_t errCode, int32_t printFlag, int16_t usbNo, int32_t prnJobId) {
    std::lock_guard<std::mutex> lock(CompletionLock());
    Completions().push_back({errCode, printFlag, usbNo, prnJobId});
    CompletionCalled().notify_all();
  }
  // The next completion, waiting up to a few real seconds for it.
  static std::optional<Completion4k> NextCompletion(std::chrono::milliseconds wait = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(CompletionLock());
    if (!CompletionCalled().wait_for(lock, wait, [] { return !Completions().empty(); })) return std::nullopt;
    const Completion4k c = Completions().front();
    Completions().erase(Completions().begin());
    return c;
  }
  static size_t PendingCompletions() {
    std::lock_guard<std::mutex> lock(CompletionLock());
    return Completions().size();
  }
  static void AwaitJobsGone() {
    for (int i = 0; i < 1000 && printctl::g_printDataList.GetCount() != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }

 private:
  TestResources resources_;

  static std::mutex& CompletionLock() {
    static std::mutex lock;
    return lock;
  }
  static std::condition_variable& CompletionCalled() {
    static std::condition_variable called;
    return called;
  }
  static std::vector<Completion4k>& Completions() {
    static std::vector<Completion4k> completions;
    return completions;
  }
};

}  // namespace qx::testing
