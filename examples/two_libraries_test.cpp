// Both printer-control libraries loaded into one process, as the adjustment tool loads them, each
// printing on a printer of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "fendral_library.h"
#include "pelvant_library.h"
#include "platform/testing/child_process.h"
#include "sim/family23/family23.h"
#include "sim/family23/family23_catalog.h"
#include "sim/testing/sim_fixture.h"

namespace qx::testing {
namespace {

// The results the two libraries' job threads hand back.
struct BothEnded {
  std::mutex lock;
  std::condition_variable changed;
  int32_t fendral = -1;
  int32_t pelvant = -1;
};
BothEnded g_bothEnded;

void QX_CALL FendralEnded(int32_t errCode, int16_t, int16_t, int32_t, int32_t) {
  std::lock_guard<std::mutex> hold(g_bothEnded.lock);
  g_bothEnded.fendral = errCode;
  g_bothEnded.changed.notify_all();
}
void QX_CALL PelvantEnded(int32_t errCode, int16_t, int16_t, int32_t, int32_t) {
  std::lock_guard<std::mutex> hold(g_bothEnded.lock);
  g_bothEnded.pelvant = errCode;
  g_bothEnded.changed.notify_all();
}

// The printers `library` finds; empty when the search fails.
std::vector<QXDIDinfo> SearchWith(const PrintLibrary& library) {
  std::vector<QXDIDinfo> found(16);
  uint32_t needed = 0;
  uint32_t count = 0;
  const uint32_t size = static_cast<uint32_t>(found.size() * sizeof(QXDIDinfo));
  if (library.init() != 0 || library.searchPrinters(found.data(), size, &needed, &count) != 0) return {};
  found.resize(count);
  return found;
}

// Fendral prints on the first printer it finds, Pelvant on the second it finds: the two libraries
// number their slots apart, but list the printers in the order the system does.
QX_CHILD_BODY(BothLibrariesPrintEachOnItsOwnPrinter) {
  PrintLibrary fendral{};
  PrintLibrary pelvant{};
  if (BindFendral(&fendral) != nullptr || BindPelvant(&pelvant) != nullptr) return 1;
  const std::vector<QXDIDinfo> fendralPrinters = SearchWith(fendral);
  const std::vector<QXDIDinfo> pelvantPrinters = SearchWith(pelvant);
  if (fendralPrinters.size() != 2 || pelvantPrinters.size() != 2) return 2;

  constexpr int32_t kWidth = 1864;  // a sheet size of the family
  constexpr int32_t kHeight = 1228;
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * 3 * kHeight, 0x80);
  const BmpPicture picture{pixels.data(), kWidth, kHeight, kWidth * 3};
  if (fendral.sendPicture(&picture, &FendralEnded, &fendralPrinters[0]) != 0) return 3;
  if (pelvant.sendPicture(&picture, &PelvantEnded, &pelvantPrinters[1]) != 0) return 4;
  std::unique_lock<std::mutex> hold(g_bothEnded.lock);
  if (!g_bothEnded.changed.wait_for(hold, std::chrono::seconds(120),
                                    [] { return g_bothEnded.fendral != -1 && g_bothEnded.pelvant != -1; })) {
    return 5;
  }
  return g_bothEnded.fendral == 0 && g_bothEnded.pelvant == 0 ? 0 : 6;
}

using TwoLibrariesTest = SimulatorTest;

TEST_F(TwoLibrariesTest, FendralAndPelvantInOneProcessEachPrintOnTheirOwnPrinter) {
  auto first = sim::MakeFamily23("r85");
  auto second = sim::MakeFamily23("r85");
  ASSERT_NE(simulator().AddDevice({"5C0085", {sim::MakeFunctionSpec23(first)}}), nullptr);
  ASSERT_NE(simulator().AddDevice({"5D0085", {sim::MakeFunctionSpec23(second)}}), nullptr);
  EXPECT_EQ(0, RunInChild("BothLibrariesPrintEachOnItsOwnPrinter"));
  EXPECT_EQ(first->record().receivedPrints, 1u);
  EXPECT_EQ(second->record().receivedPrints, 1u);
}

}  // namespace
}  // namespace qx::testing
