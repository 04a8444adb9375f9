// The run-time binding of Qormant: the shapes it binds are Qormant's own, and it loads all five.
#include "import_api_qormant.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "usbif/qormant.h"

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

}  // namespace
}  // namespace qx::tool
