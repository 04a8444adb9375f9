// Lists the printers' USB device interfaces through Qorvane and exchanges one transfer with the first
// one's bulk pipes: what an application sees of the devices before any printer-control library.
#include <cstdio>
#include <cstring>

#include "platform/handle.h"
#include "qorvane.h"

int main() {
  const int32_t count = UsbGetDeviceNum();
  std::printf("%d device interface(s)\n", count);
  for (int32_t i = 0; i < count; ++i) {
    char hardwareId[QX_USB_PATH_BUFFER] = {};
    char path[QX_USB_PATH_BUFFER] = {};
    UsbGetDeviceInfo(i, hardwareId, path);
    std::printf("  [%d] %s\n      %s\n", i, hardwareId, path);
  }
  if (count == 0) {
    return 1;
  }

  char path[QX_USB_PATH_BUFFER] = {};
  UsbGetDeviceInfo(0, nullptr, path);
  QXHANDLE out = UsbOpenBulk3("PIPE01", path);
  QXHANDLE in = UsbOpenBulk3("PIPE02", path);
  int result = 1;
  if (out != QX_INVALID_HANDLE && in != QX_INVALID_HANDLE) {
    const char message[] = "hello, printer";
    uint32_t written = 0, got = 0;
    char answer[64] = {};
    if (qx::plat::WriteFile(out, message, sizeof message - 1, &written) &&
        qx::plat::ReadFile(in, answer, sizeof answer - 1, &got)) {
      std::printf("sent %u byte(s) on PIPE01, read back %u on PIPE02: \"%.*s\"\n", written, got,
                  static_cast<int>(got), answer);
      result = got == written && std::memcmp(answer, message, got) == 0 ? 0 : 1;
    } else {
      std::printf("the transfer failed\n");
    }
  } else {
    std::printf("the bulk pipes of device 0 did not open\n");
  }
  if (out != QX_INVALID_HANDLE) qx::plat::CloseHandle(out);
  if (in != QX_INVALID_HANDLE) qx::plat::CloseHandle(in);
  return result;
}
