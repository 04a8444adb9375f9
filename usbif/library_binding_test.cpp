// Interface libraries that export the same names, loaded into one process: each caller's call
// reaches the library it was linked against.
#include <gtest/gtest.h>

#include "usbif/qorbel.h"
#include "usbif/testing/mixed_printers_test.h"

namespace qx::testing {
namespace {

using CallerCount = int32_t();
using CallerOpen = QXHANDLE(const char*, const char*);

class LibraryBindingTest : public MixedPrintersTest {};

TEST_F(LibraryBindingTest, EachCallerReachesTheLibraryItLinked) {
  LoadedLibrary viaQorbel("usbif_caller_qorbel.dll");
  LoadedLibrary viaQorvist("usbif_caller_qorvist.dll");
  ASSERT_TRUE(viaQorbel.loaded() && viaQorvist.loaded());
  auto qorbelCount = viaQorbel.Bind<CallerCount>("UsbCallerGetDeviceNum");
  auto qorbelOpen = viaQorbel.Bind<CallerOpen>("UsbCallerOpenBulk3");
  auto qorvistCount = viaQorvist.Bind<CallerCount>("UsbCallerGetDeviceNum");
  auto qorvistOpen = viaQorvist.Bind<CallerOpen>("UsbCallerOpenBulk3");
  auto setIds = viaQorbel.Bind<decltype(SetVenderProductID)>("SetVenderProductID");
  ASSERT_TRUE(qorbelCount && qorbelOpen && qorvistCount && qorvistOpen && setIds);
  const uint32_t ids[] = {0x7F3E0101u};
  ASSERT_NE(setIds(ids, 1), 0);

  // This program links Qorvane: every device, pipes one and two.
  EXPECT_EQ(UsbGetDeviceNum(), 3);
  // Qorbel: the one listed device, pipes one and two.
  EXPECT_EQ(qorbelCount(), 1);
  // Qorvist: every device, pipes zero and one.
  EXPECT_EQ(qorvistCount(), 3);

  const std::string path = first_->devicePath();
  const struct {
    const char* pipe;
    bool qorvane, qorbel, qorvist;
  } cases[] = {{"PIPE00", false, false, true}, {"PIPE01", true, true, true}, {"PIPE02", true, true, false}};
  for (const auto& c : cases) {
    ScopedHandle a(UsbOpenBulk3(c.pipe, path.c_str()));
    ScopedHandle b(qorbelOpen(c.pipe, path.c_str()));
    ScopedHandle d(qorvistOpen(c.pipe, path.c_str()));
    EXPECT_EQ(a.valid(), c.qorvane) << c.pipe;
    EXPECT_EQ(b.valid(), c.qorbel) << c.pipe;
    EXPECT_EQ(d.valid(), c.qorvist) << c.pipe;
  }
  // Qorbel also refuses the unlisted device by path.
  EXPECT_EQ(qorbelOpen("PIPE01", third_->devicePath().c_str()), QX_INVALID_HANDLE);
  ScopedHandle viaQorvane(UsbOpenBulk3("PIPE01", third_->devicePath().c_str()));
  EXPECT_TRUE(viaQorvane.valid());
}

}  // namespace
}  // namespace qx::testing
