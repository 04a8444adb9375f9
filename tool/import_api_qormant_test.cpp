// The run-time binding of Qormant: the shapes it binds are Qormant's own, it loads all five, and it
// is freed only once no read runs in it.
#include "tool/import_api_qormant.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/clock.h"
#include "tool/bounded_read.h"
#include "tool/tool_test_fixture.h"
#include "tool/usb_printer_ctrl.h"
#include "usbif/qormant.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::tool {
namespace {

static_assert(std::is_same_v<decltype(&::SetVenderID), SetVenderIDProc*>);
static_assert(std::is_same_v<decltype(&::SetProductID), SetProductIDProc*>);
static_assert(std::is_same_v<decltype(&::UsbOpenCont), UsbOpenContProc*>);
static_assert(std::is_same_v<decltype(&::UsbOpenBulk), UsbOpenBulkProc*>);
static_assert(std::is_same_v<decltype(&::UsbDeviceIoControl), UsbDeviceIoControlProc*>);

TEST(ImportApiQormantTest, LoadsTheLibraryWithAllFiveFunctionsOnce) {
  CImportApi_Qormant api;
  ASSERT_TRUE(api.Load());
  const plat::LibraryHandle module = api.m_hModule;
  EXPECT_NE(module, nullptr);
  EXPECT_TRUE(api.SetVenderID && api.SetProductID && api.UsbOpenCont && api.UsbOpenBulk && api.UsbDeviceIoControl);
  EXPECT_TRUE(api.Load());
  EXPECT_EQ(api.m_hModule, module);
  api.Free();
  EXPECT_EQ(api.m_hModule, nullptr);
  EXPECT_EQ(api.SetVenderID, nullptr);
  EXPECT_EQ(api.UsbOpenBulk, nullptr);
}

class QormantFreeTest : public testing::ToolPrinterTest {};

// A printer that never answers leaves the timed-out read's helper inside Qormant until the device
// layer ends the transfer at its own bound. Had the library gone before, the helper would go on in
// unmapped code.
TEST_F(QormantFreeTest, FreeingWaitsForATimedOutReadStillRunningInTheLibrary) {
  constexpr uint32_t kDeviceBound = 2 * CUSBPrinterCtrl::kReadTimeout;
  testing::ScopedEnv bound("QX_USB_TRANSFER_TIMEOUT_MS", std::to_string(kDeviceBound).c_str());
  AddScriptedR85();  // answers nothing
  const uint32_t start = plat::GetTickCount();
  {
    CUSBPrinterCtrl link(g_QormantApi);
    ASSERT_TRUE(link.Open());
    uint8_t buffer[5] = {};
    EXPECT_EQ(link.Read(buffer, sizeof buffer), 0u);
    EXPECT_LT(plat::GetTickCount() - start, kDeviceBound);
  }
  g_QormantApi.Free();
  EXPECT_GE(plat::GetTickCount() - start, kDeviceBound);
  EXPECT_EQ(g_QormantApi.m_hModule, nullptr);
  EXPECT_TRUE(WaitForPendingReads(0));
}

}  // namespace
}  // namespace qx::tool
