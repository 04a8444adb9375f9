// Printer 5's prints end to end: within the call with the saved page, on a thread with its callback,
// and a page longer than the printer takes at once printed in parts.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <mutex>
#include <numeric>
#include <vector>

#include "api/oldest/qxux_exports_test_fixture.h"
#include "engines/engine_globals.h"
#include "engines/print_data_list.h"
#include "platform/clock.h"

// The parameter records of the cases name only the leading fields they set; the rest are zero.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace qx::testing {
namespace {

// A band of three bytes per pixel whose bytes count up from 0 and wrap at 256, so each plane byte
// can be traced back to its pixel; a 4 by 3 band holds the bytes 0 to 35.
struct Band1460 {
  // Width is widened to size_t before the multiplication, so the byte count is not computed in
  // int.
  Band1460(int32_t width, int32_t height) : pixels(static_cast<size_t>(width) * height * 3) {
    std::iota(pixels.begin(), pixels.end(), 0);
    // The band record points into this object's own vector, so the record is only good while this
    // object stays alive and in place; the threaded test holds one in a unique_ptr and frees it to
    // show the print has stopped needing it.
    band = {pixels.data(), -3 * width, {0, 0, width, height}};
  }
  std::vector<uint8_t> pixels;
  QXDBandImageParams band;
};

// The planes a band gives: the complements of blue, green and red, top row first.
std::array<std::vector<uint8_t>, 3> PlanesOf1460(const Band1460& band) {
  std::array<std::vector<uint8_t>, 3> planes;
  // The i + 2 bound skips a trailing partial pixel; pixel bytes 0, 1 and 2 give 255, 254 and 253
  // to planes 0, 1 and 2.
  for (size_t i = 0; i + 2 < band.pixels.size(); i += 3) {
    for (size_t c = 0; c < 3; ++c) planes[c].push_back(static_cast<uint8_t>(255 - band.pixels[i + c]));
  }
  return planes;
}

// The three arguments of one callback; the defaulted equality lets a whole completion be checked
// in one EXPECT_EQ.
struct Completion {
  int32_t errCode;
  int16_t printFlag;
  int16_t usbNo;
  bool operator==(const Completion&) const = default;
};

// Shared by the print threads that call Completed and the test thread that takes completions;
// every access holds g_lock.
std::mutex g_lock;
std::condition_variable g_called;
std::vector<Completion> g_completions;

// Runs on the print job's thread; it appends under the lock and wakes any waiter in
// NextCompletion.
void QX_CALL Completed(int32_t errCode, int16_t printFlag, int16_t usbNo) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_completions.push_back({errCode, printFlag, usbNo});
  g_called.notify_all();
}

class Qxux1460Test : public QxuxExportsTest {
 protected:
  void SetUp() override {
    QxuxExportsTest::SetUp();
    std::lock_guard<std::mutex> lock(g_lock);
    // Without this, completions left by an earlier test would be taken as this test's first.
    g_completions.clear();
  }
  // The next completion, waiting up to a few real seconds for it.
  std::optional<Completion> NextCompletion() {
    std::unique_lock<std::mutex> lock(g_lock);
    // The predicate also catches a completion that arrived before the wait began; nullopt means
    // none came within ten seconds.
    if (!g_called.wait_for(lock, std::chrono::seconds(10), [] { return !g_completions.empty(); })) return std::nullopt;
    // Completions are taken oldest first, so each case reads the one its own call caused.
    const Completion c = g_completions.front();
    g_completions.erase(g_completions.begin());
    return c;
  }
  static void AwaitJobsGone() {
    // Polls up to 500 times, 10 apart, until the print data list is empty, so the next case never
    // starts while the last job is still listed.
    for (int i = 0; i < 500 && printctl::g_printDataList.GetCount() != 0; ++i) plat::Sleep(10);
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
};

TEST_F(Qxux1460Test, ThePrintWithinTheCallUsesTheSavedPage) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(5, &printer);
  const QXXPrinterParams params{0, 0, {4, 3}};
  // The synchronous print takes its page size from these saved settings, not from an argument.
  ASSERT_EQ(0, QXUXSetPrintParameter(&params, &id));
  Band1460 band(4, 3);
  ASSERT_EQ(0, QXUXSendImagePrint1460(&band.band, nullptr, -1, -1, &id));
  const auto pages = printer->pages();
  ASSERT_EQ(1u, pages.size());
  EXPECT_EQ(4, pages[0].width);
  EXPECT_EQ(3, pages[0].height);
  EXPECT_EQ(1, pages[0].printOuts);
  const auto planes = PlanesOf1460(band);
  for (size_t c = 0; c < 3; ++c) EXPECT_EQ(planes[c], pages[0].planes[c]) << c;
}

TEST_F(Qxux1460Test, APageLongerThanThePrinterTakesIsPrintedInParts) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(5, &printer);
  // Stages of 1 keep the parted prints short enough for the pause below.
  printer->Update([](sim::OldestPrinterState& s) { s.stageMs = 1; });
  struct Case {
    int16_t lines;
    int32_t printOuts;
  };
  // 3134 lines still go out as one print-out; one line more is printed as three.
  for (const Case& c : {Case{3134, 1}, Case{3135, 3}}) {
    SCOPED_TRACE(c.lines);
    const QXXPrinterParams params{0, 0, {2, c.lines}};
    ASSERT_EQ(0, QXUXSetPrintParameter(&params, &id));
    Band1460 band(2, c.lines);
    ASSERT_EQ(0, QXUXSendImagePrint1460(&band.band, nullptr, -1, -1, &id));
    // The parted print goes on after the call returns, so the pages are read only after a pause.
    plat::Sleep(500);
    const auto pages = printer->pages();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(c.printOuts, pages.back().printOuts);
    EXPECT_EQ(PlanesOf1460(band)[2], pages.back().planes[2]);
    // Printing in parts must not make the simulated printer refuse any command.
    EXPECT_EQ(0u, printer->refused());
  }
}

TEST_F(Qxux1460Test, TheSynchronousPrintRefusesBadValuesAndOtherPrinters) {
  const QXDIDinfo id = AddOldest(5);
  const QXDIDinfo id3 = AddOldest(3);
  Band1460 band(2, 2);
  // A null band, level 10, a 1 in the argument after the level and a null id each give 1000;
  // printer 3 gives 1018, and none of these prints a page.
  EXPECT_EQ(1000, QXUXSendImagePrint1460(nullptr, nullptr, -1, -1, &id));
  EXPECT_EQ(1000, QXUXSendImagePrint1460(&band.band, nullptr, 10, -1, &id));
  EXPECT_EQ(1000, QXUXSendImagePrint1460(&band.band, nullptr, -1, 1, &id));
  EXPECT_EQ(1000, QXUXSendImagePrint1460(&band.band, nullptr, -1, -1, nullptr));
  EXPECT_EQ(1018, QXUXSendImagePrint1460(&band.band, nullptr, -1, -1, &id3));
  EXPECT_TRUE(families_[5]->pages().empty());
}

TEST_F(Qxux1460Test, TheThreadedPrintReportsItsJobThroughTheCallback) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(5, &printer);
  const QXDIDinfo id3 = AddOldest(3);
  Band1460 band(4, 2);
  const QXXPrinterParams params{0, 0, {4, 2}};
  struct Case {
    const char* name;
    const QXDIDinfo* id;
    const QXXPrinterParams* params;
    int16_t level;
    sim::OldestStatus status;
    int32_t returned;
    Completion completion;
    size_t pages;
  };
  // For paper out, the call itself returns 0 and the job reports 1002 from its thread; refused
  // calls also report their refusal through the callback.
  const Case cases[] = {
      {"printed", &id, &params, -1, {}, 0, {0, 0, id.usbNo}, 1},
      {"no parameters", &id, nullptr, -1, {}, 1000, {1000, 0, id.usbNo}, 0},
      {"level 10", &id, &params, 10, {}, 1000, {1000, 0, id.usbNo}, 0},
      {"another printer", &id3, &params, -1, {}, 1018, {1018, 0, id3.usbNo}, 0},
      {"paper out", &id, &params, -1, {3, 2, 0x92, 2}, 0, {1002, 0, id.usbNo}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printer->SetStatus(c.status);
    // Pages pile up across cases, so each case counts only the pages it added.
    const size_t before = printer->pages().size();
    EXPECT_EQ(c.returned, QXUXSendImagePrint1460Ex(&band.band, nullptr, c.level, -1, c.params, Completed, c.id));
    const auto completion = NextCompletion();
    ASSERT_TRUE(completion);
    EXPECT_EQ(c.completion, *completion);
    EXPECT_EQ(c.pages, printer->pages().size() - before);
    // Waits for the job's list entry to go before the next case sets its status.
    AwaitJobsGone();
  }
  // Leaves the shared printer idle again.
  printer->SetStatus({});
}

TEST_F(Qxux1460Test, TheThreadedPrintCopiesWhatItNeeds) {
  std::shared_ptr<sim::FamilyOldest> printer;
  const QXDIDinfo id = AddOldest(5, &printer);
  QXXPrinterParams params{0, 0, {4, 2}};
  std::vector<uint8_t> lut(768);
  // Three tables of 256 entries that invert: entry i holds 255 - i % 256.
  for (size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<uint8_t>(255 - i % 256);
  auto band = std::make_unique<Band1460>(4, 2);
  const std::vector<uint8_t> original = band->pixels;
  ASSERT_EQ(0, QXUXSendImagePrint1460Ex(&band->band, lut.data(), -1, -1, &params, Completed, &id));
  // The caller's records may go as soon as the call returns.
  band.reset();
  // Zeroing the table and changing the width after the call must not reach the job.
  std::fill(lut.begin(), lut.end(), 0);
  params.printPixel[0] = 9999;
  const auto completion = NextCompletion();
  ASSERT_TRUE(completion);
  EXPECT_EQ((Completion{0, 0, id.usbNo}), *completion);
  const auto pages = printer->pages();
  ASSERT_EQ(1u, pages.size());
  // The table inverts, and the planes invert again: the planes are the original blue, green, red.
  std::vector<uint8_t> blue;
  // Byte 10 of a pixel maps to 245 through the table and to 255 - 245 = 10 in the plane, so plane
  // 0 holds each pixel's first byte.
  for (size_t i = 0; i < original.size(); i += 3) blue.push_back(original[i]);
  EXPECT_EQ(blue, pages[0].planes[0]);
  AwaitJobsGone();
}

}  // namespace
}  // namespace qx::testing
