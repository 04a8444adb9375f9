/*
 * Loads Qorbel as a library and drives its exports against the fixture's three mixed printers.
 * With no list it enumerates all three. A list given to SetVenderProductID restricts both
 * enumeration and opens by path or index, and a refused list keeps the last accepted one. Its bulk
 * pipes are PIPE01 for output and PIPE02 for input. SetUp checks every bound export before a test
 * uses it.
 */
#include "usbif/qorbel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "usbif/testing/mixed_printers_test.h"

namespace qx::testing {
namespace {

using ::testing::ElementsAre;

class QorbelTest : public MixedPrintersTest {
 protected:
  void SetUp() override {
    MixedPrintersTest::SetUp();
    // Asserting here stops a test before it could call through a null export.
    ASSERT_TRUE(library_.loaded());
    ASSERT_TRUE(setIds_ && count_ && info_ && openBulk3_ && openCont3_ && openCont_);
  }
  std::string PathAt(int32_t index) {
    // The zeroed buffer makes an index without a device read back as an empty string.
    char path[QX_USB_PATH_BUFFER] = {};
    info_(index, nullptr, path);
    return path;
  }

  // Members are initialised in declaration order, so the library is loaded before the QX_BIND
  // lines below look up its exports.
  LoadedLibrary library_{"Qorbel.dll"};
  decltype(&SetVenderProductID) setIds_ = QX_BIND(library_, SetVenderProductID);
  decltype(&UsbGetDeviceNum) count_ = QX_BIND(library_, UsbGetDeviceNum);
  decltype(&UsbGetDeviceInfo) info_ = QX_BIND(library_, UsbGetDeviceInfo);
  decltype(&UsbOpenBulk3) openBulk3_ = QX_BIND(library_, UsbOpenBulk3);
  decltype(&UsbOpenCont3) openCont3_ = QX_BIND(library_, UsbOpenCont3);
  decltype(&UsbOpenCont) openCont_ = QX_BIND(library_, UsbOpenCont);
};

TEST_F(QorbelTest, LooksAtEveryDeviceUntilGivenAList) {
  EXPECT_EQ(count_(), 3);
  EXPECT_EQ(PathAt(1), other_->devicePath());
}

TEST_F(QorbelTest, ListCopiedAtTheCallRestrictsEnumerationAndOpens) {
  // Following the header's rule, vendor * 65536 + product, 0x7F3E0102 is vendor 0x7F3E with
  // product 0x0102.
  auto* list = new uint32_t[2]{0x7F3E0102u, 0x12340101u};
  EXPECT_NE(setIds_(list, 2), 0);
  // Zeroing and freeing the list right away means the later results can only hold if the library
  // copied it during the call.
  std::memset(list, 0, 2 * sizeof *list);
  delete[] list;

  ASSERT_EQ(count_(), 2);
  EXPECT_EQ(PathAt(0), other_->devicePath());
  EXPECT_EQ(PathAt(1), third_->devicePath());
  char hw[QX_USB_PATH_BUFFER] = {};
  char path[QX_USB_PATH_BUFFER] = "untouched";
  // Index 2 lies past the two listed devices, so neither buffer is written.
  info_(2, hw, path);
  EXPECT_STREQ(hw, "");
  EXPECT_STREQ(path, "untouched");

  ScopedHandle third(openBulk3_("PIPE01", third_->devicePath().c_str()));
  ASSERT_TRUE(third.valid());
  EXPECT_EQ(Write(third, TextBytes("job")), 3u);
  EXPECT_THAT(third_->bulkOutTransfers(), ElementsAre(TextBytes("job")));
  // Index 0 now counts only listed devices, so it reaches other_, and that one open is its only
  // one.
  ScopedHandle byIndex(openCont_(0));
  EXPECT_TRUE(byIndex.valid());
  EXPECT_EQ(other_->openCount(), 1u);

  // first_ is not listed, so opens by its path are refused before reaching the device, which keeps
  // its open count at 0.
  EXPECT_EQ(openBulk3_("PIPE01", first_->devicePath().c_str()), QX_INVALID_HANDLE);
  EXPECT_EQ(openCont3_(first_->devicePath().c_str()), QX_INVALID_HANDLE);
  EXPECT_EQ(first_->openCount(), 0u);
}

TEST_F(QorbelTest, RefusedListLeavesTheLastOneAndANewListReplacesIt) {
  const uint32_t list[] = {0x7F3E0101u};
  ASSERT_NE(setIds_(list, 1), 0);
  // A null list, a count of 0 and a negative count are each refused, and the single-entry list
  // stays in force.
  EXPECT_EQ(setIds_(nullptr, 5), 0);
  EXPECT_EQ(setIds_(list, 0), 0);
  EXPECT_EQ(setIds_(list, -1), 0);
  ASSERT_EQ(count_(), 1);
  EXPECT_EQ(PathAt(0), first_->devicePath());
  // 0xFFFF0000 matches none of the devices, so only two are counted.
  const uint32_t replacement[] = {0x12340101u, 0x7F3E0102u, 0xFFFF0000u};
  ASSERT_NE(setIds_(replacement, 3), 0);
  EXPECT_EQ(count_(), 2);
  EXPECT_EQ(PathAt(0), other_->devicePath());
}

TEST_F(QorbelTest, NamesItsPipesOneAndTwo) {
  const std::string path = first_->devicePath();
  ScopedHandle out(openBulk3_("PIPE01", path.c_str()));
  ScopedHandle in(openBulk3_("PIPE02", path.c_str()));
  ASSERT_TRUE(out.valid() && in.valid());
  EXPECT_EQ(Write(out, TextBytes("ping")), 4u);
  EXPECT_EQ(Read(in, 16), TextBytes("ping"));
  // PIPE00 is not one of Qorbel's pipe names, so it opens nothing.
  EXPECT_EQ(openBulk3_("PIPE00", path.c_str()), QX_INVALID_HANDLE);
}

}  // namespace
}  // namespace qx::testing
