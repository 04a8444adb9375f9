// Tests of the 4k-series print-end and frame waits against scripted and simulated printers, on the
// scaled clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "link/device_path_table.h"
#include "link/qxddat_section.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"
#include "sim/series4k/family4k.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {

using ProgressCall = std::array<int32_t, 5>;
inline std::vector<ProgressCall> g_progressCalls;

inline void QX_CALL RecordWaitProgress(int32_t a, int32_t b, int32_t printer, int32_t userData, int32_t printed) {
  g_progressCalls.push_back({a, b, printer, userData, printed});
}

inline const Bytes kStatusCommand = {0x1B, 'V', '0', 0x00};

// The fixture of these tests; with `kPrinterMoved`, a second printer is added and the two slots' paths
// are swapped: the controller's printer is then at the other's slot.
template <bool kPrinterMoved>
class Ctrl4kWaitFixture : public Printer4kCtrlTest {
 protected:
  void SetUp() override {
    Printer4kCtrlTest::SetUp();
    g_progressCalls.clear();
    if constexpr (kPrinterMoved) {
      other = std::make_shared<Scripted4kPrinter>();
      otherSlot = AddRegistered4kPrinter("4K0002", other);
      ASSERT_GE(otherSlot, 0);
      ASSERT_NE(usbNo, otherSlot);
      printctl::DevicePathRecord* paths = printctl::GetQxddat()->DevicePathTable;
      std::swap(paths[usbNo].path, paths[otherSlot].path);
    }
  }

  // The caller of the print-end wait has closed the printer after the print-out.
  void CloseForWait() { ASSERT_TRUE(ctrl->ClosePort()); }

  void ExpectClosed() {
    EXPECT_FALSE(ctrl->IsBulkHandleOpen(printctl::BuildProfile::kOutPipe));
    EXPECT_FALSE(ctrl->IsBulkHandleOpen(printctl::BuildProfile::kInPipe));
    for (int pipe = 0; pipe < 4; ++pipe) EXPECT_EQ(0, busy(usbNo).pipe[pipe]) << pipe;
  }

  size_t StatusPolls() const {
    const std::vector<Bytes> sent = Sent();
    return static_cast<size_t>(std::count(sent.begin(), sent.end(), kStatusCommand));
  }

  // A second printer answered by the 4k-series simulator, and a controller that holds its pipes
  // as after a print-out. It answers every poll of the long waits it serves; one poll slow enough on a
  // loaded machine to meet the transfer bound (0.3 s real) would end a wait with another error, so
  // its transfers get 30 s of real time.
  std::unique_ptr<printctl::CUSBPrinterCtrl4k> AddSimulated(std::shared_ptr<sim::Family4k> printer) {
    if (!farBound_) farBound_.emplace("QX_USB_TRANSFER_TIMEOUT_MS", "3000000");
    const int32_t slot = AddRegistered4kPrinter("4K0100", std::move(printer));
    EXPECT_GE(slot, 0);
    auto made = MakeCtrl(slot);
    EXPECT_TRUE(made->OpenBulk("USB"));
    return made;
  }

  // The second printer, when the controller's has moved.
  std::shared_ptr<Scripted4kPrinter> other;
  int32_t otherSlot = -1;

 private:
  std::optional<ScopedEnv> farBound_;
};

using Ctrl4kWaitTest = Ctrl4kWaitFixture<false>;
using Ctrl4kMovedPrinterTest = Ctrl4kWaitFixture<true>;

}  // namespace qx::testing
