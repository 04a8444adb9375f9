// A QX_USB_SIM that names no running simulator is said once on standard error, with the path and
// why, instead of looking like a machine without printers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "qorvane.h"

namespace qx::testing {
namespace {

// In the child: standard error into the file of the first argument, QX_USB_SIM the second; then
// searches and opens as an application would, several times.
QX_CHILD_BODY(SearchesWithAnUnreachedSimulator) {
  if (args.size() != 2 || !std::freopen(args[0].c_str(), "w", stderr)) return 126;
  ::setenv("QX_USB_SIM", args[1].c_str(), 1);
  for (int i = 0; i < 3; ++i) {
    if (UsbGetDeviceNum() != 0) return 1;
    if (UsbOpenCont3("\\\\?\\usb#vid_7f3e&pid_0101#5A1234&0#{5c1e0b27-94ad-4f63-b8d2-e07a31c96f45}") !=
        QX_INVALID_HANDLE) {
      return 2;
    }
  }
  return 0;
}

TEST(SimUnreachedTest, IsSaidOnceWithThePathAndWhy) {
  TempFolder folder;
  const std::string notASocket = folder.path() + "plain.file";
  ASSERT_TRUE(plat::WriteWholeFile(notASocket, "x", 1));
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {{folder.path() + "gone.sock", "No such file or directory"},
                        {notASocket, "Connection refused"},
                        {folder.path() + std::string(120, 'p'), "File name too long"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string err = folder.path() + "stderr.txt";
    ASSERT_EQ(0, RunInChild("SearchesWithAnUnreachedSimulator", {err, c.path}));
    std::vector<std::string> lines;
    ASSERT_TRUE(plat::ReadTextLines(err, &lines));
    const std::vector<std::string> expected = {"qx: no simulator listens at " + c.path + " (QX_USB_SIM): " + c.why};
    EXPECT_EQ(expected, lines);
  }
}

}  // namespace
}  // namespace qx::testing
