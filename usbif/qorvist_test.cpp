/*
 * Checks the Qorvist library, loaded as "Qorvist.dll", against the printers MixedPrintersTest sets
 * up. SetUp fails the test unless the library and every bound export loaded. The tests show three
 * interfaces counted and that bytes written on "PIPE00" come back on "PIPE01", with "PIPE02"
 * refused. Code 0 on a control handle reads the device-ID text, and a printer added without ID
 * text still succeeds with a count of 0.
 */
#include "usbif/qorvist.h"

#include <gtest/gtest.h>

#include "usbif/testing/mixed_printers_test.h"

namespace qx::testing {
namespace {

class QorvistTest : public MixedPrintersTest {
 protected:
  void SetUp() override {
    MixedPrintersTest::SetUp();
    ASSERT_TRUE(library_.loaded());
    ASSERT_TRUE(count_ && openBulk3_ && openCont3_ && control_);
  }

  LoadedLibrary library_{"Qorvist.dll"};
  decltype(&UsbGetDeviceNum) count_ = QX_BIND(library_, UsbGetDeviceNum);
  decltype(&UsbOpenBulk3) openBulk3_ = QX_BIND(library_, UsbOpenBulk3);
  decltype(&UsbOpenCont3) openCont3_ = QX_BIND(library_, UsbOpenCont3);
  decltype(&UsbDeviceIoControl) control_ = QX_BIND(library_, UsbDeviceIoControl);
};

TEST_F(QorvistTest, EnumeratesEveryPrinterInterfaceAndNamesItsPipesZeroAndOne) {
  EXPECT_EQ(count_(), 3);
  const std::string path = other_->devicePath();
  ScopedHandle out(openBulk3_("PIPE00", path.c_str()));
  ScopedHandle in(openBulk3_("PIPE01", path.c_str()));
  ASSERT_TRUE(out.valid() && in.valid());
  EXPECT_EQ(Write(out, TextBytes("ping")), 4u);
  EXPECT_EQ(Read(in, 16), TextBytes("ping"));
  EXPECT_EQ(openBulk3_("PIPE02", path.c_str()), QX_INVALID_HANDLE);
}

TEST_F(QorvistTest, CodeZeroOnTheControlHandleReadsTheDeviceIdText) {
  ScopedHandle control(openCont3_(third_->devicePath().c_str()));
  ASSERT_TRUE(control.valid());
  char id[256];
  uint32_t n = 0;
  EXPECT_NE(control_(control.get(), 0, nullptr, 0, id, sizeof id, &n), 0);
  EXPECT_EQ(std::string(id, n), DeviceIdAnswerFor("MDL:THREE;"));

  auto blank = AddPrinter("SER004", 0x0103);
  ScopedHandle blankControl(openCont3_(blank->devicePath().c_str()));
  n = 99;
  EXPECT_NE(control_(blankControl.get(), 0, nullptr, 0, id, sizeof id, &n), 0);
  EXPECT_EQ(n, 0u);
}

}  // namespace
}  // namespace qx::testing
