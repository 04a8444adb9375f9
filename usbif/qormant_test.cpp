/*
 * Loads Qormant with the fixture's devices created under its own driver. It checks how the vendor
 * and product choices narrow what the position tool can open, counting the way the tool does. It
 * also checks the PIPE00 and PIPE01 names and that a control request reaches the chosen device.
 */
#include "usbif/qormant.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "usbif/testing/mixed_printers_test.h"

namespace qx::testing {
namespace {

using ::testing::ElementsAre;

class QormantTest : public MixedPrintersTest {
 protected:
  void SetUp() override {
    // This is set before the base SetUp runs, so the setting is in force for the whole base
    // fixture.
    SetDriverOfNewDevices(sim::DeviceDriver::kQormant);
    MixedPrintersTest::SetUp();
    ASSERT_TRUE(library_.loaded());
    ASSERT_TRUE(setVendor_ && setProducts_ && openCont_ && openBulk_ && control_ && count_);
  }
  // How the tool counts through this library: devices whose control channel and both pipes open.
  int CountOpenable() {
    int n = 0;
    // The loop stops at the first index where any of the three opens fails. The ScopedHandles
    // close each round's opens, so no device stays held across rounds.
    for (;; ++n) {
      ScopedHandle control(openCont_(n, 0));
      ScopedHandle out(openBulk_("PIPE00", n));
      ScopedHandle in(openBulk_("PIPE01", n));
      if (!control.valid() || !out.valid() || !in.valid()) return n;
    }
  }

  LoadedLibrary library_{"Qormant.dll"};
  decltype(&SetVenderID) setVendor_ = QX_BIND(library_, SetVenderID);
  decltype(&SetProductID) setProducts_ = QX_BIND(library_, SetProductID);
  decltype(&UsbOpenCont) openCont_ = QX_BIND(library_, UsbOpenCont);
  decltype(&UsbOpenBulk) openBulk_ = QX_BIND(library_, UsbOpenBulk);
  decltype(&UsbDeviceIoControl) control_ = QX_BIND(library_, UsbDeviceIoControl);
  decltype(&UsbGetDeviceNum) count_ = QX_BIND(library_, UsbGetDeviceNum);
};

TEST_F(QormantTest, VendorAndProductsRestrictWhatItOpens) {
  EXPECT_EQ(CountOpenable(), 3);
  // Vendor 0 is refused, and the count stays at all three devices.
  EXPECT_EQ(setVendor_(0), 0);
  EXPECT_EQ(CountOpenable(), 3);

  EXPECT_NE(setVendor_(sim::kDefaultVendorId), 0);
  // Choosing the default vendor leaves two of the three devices.
  EXPECT_EQ(CountOpenable(), 2);
  EXPECT_EQ(setVendor_(0), 0);
  EXPECT_EQ(CountOpenable(), 2);

  auto* product = new uint16_t(0x0102);
  EXPECT_NE(setProducts_(product, 1), 0);
  *product = 0;
  delete product;
  EXPECT_EQ(CountOpenable(), 1);
  EXPECT_EQ(count_(), 1);
  // A null list is refused and keeps product 0x0102, so one device stays openable.
  EXPECT_EQ(setProducts_(nullptr, 1), 0);
  EXPECT_EQ(CountOpenable(), 1);

  // Indexes count only the chosen devices, so index 0 is now third_.
  ScopedHandle out(openBulk_("PIPE00", 0));
  ScopedHandle in(openBulk_("PIPE01", 0));
  ASSERT_TRUE(out.valid() && in.valid());
  EXPECT_EQ(Write(out, TextBytes("adjust")), 6u);
  EXPECT_THAT(third_->bulkOutTransfers(), ElementsAre(TextBytes("adjust")));
  EXPECT_EQ(Read(in, 16), TextBytes("adjust"));
  // PIPE02 is not one of Qormant's names.
  EXPECT_EQ(openBulk_("PIPE02", 0), QX_INVALID_HANDLE);

  const uint16_t otherVendorProduct = 0x0101;
  EXPECT_NE(setVendor_(kOtherVendor), 0);
  EXPECT_NE(setProducts_(&otherVendorProduct, 1), 0);
  ScopedHandle control(openCont_(0, 0));
  char id[256];
  uint32_t n = 0;
  // The request with code 0 is sent to the newly chosen device, and its reply must match the
  // fixture's answer for the device ID "MDL:TWO;".
  EXPECT_NE(control_(control.get(), 0, nullptr, 0, id, sizeof id, &n), 0);
  EXPECT_EQ(std::string(id, n), DeviceIdAnswerFor("MDL:TWO;"));
}

}  // namespace
}  // namespace qx::testing
