// Lists the printers' USB device interfaces through Qorvane with the IEEE 1284 device-ID text each
// answers, and exchanges one transfer with the bulk pipes of each plain device: what an application
// sees of the devices before any printer-control library. A printer takes no such transfer (it
// answers only its own commands), so it is left alone rather than waited on.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "qorvane.h"
#include "qorvane_handles.h"
#include "simulator_check.h"

namespace {

// The device-ID request: control code 0 on the device's control pipe.
constexpr int32_t kDeviceIdCode = 0;

std::string DeviceIdOf(const char* path) {
  QXHANDLE control = UsbOpenCont3(path);
  if (control == QX_INVALID_HANDLE) return {};
  char text[1024] = {};
  uint32_t got = 0;
  const bool ok = UsbDeviceIoControl(control, kDeviceIdCode, nullptr, 0, text, sizeof text - 1, &got);
  UsbCloseHandle(control);
  // An IEEE 1284 device ID: a two-byte length, then the text.
  constexpr uint32_t kLengthSize = 2;
  if (!ok || got <= kLengthSize) return {};
  return std::string(text + kLengthSize, std::min<uint32_t>(got, sizeof text - 1) - kLengthSize);
}

bool IsPrinter(const std::string& deviceId) { return deviceId.find("CLS:PRINTER") != std::string::npos; }

// 0 when the device reads back what it was sent.
int Exchange(int32_t index, const char* path) {
  QXHANDLE out = UsbOpenBulk3("PIPE01", path);
  QXHANDLE in = UsbOpenBulk3("PIPE02", path);
  int result = 1;
  if (out != QX_INVALID_HANDLE && in != QX_INVALID_HANDLE) {
    const char message[] = "hello, printer";
    uint32_t written = 0, got = 0;
    char answer[64] = {};
    if (UsbWriteFile(out, message, sizeof message - 1, &written) &&
        UsbReadFile(in, answer, sizeof answer - 1, &got)) {
      std::printf("[%d]: sent %u byte(s) on PIPE01, read back %u on PIPE02: \"%.*s\"\n", index, written, got,
                  static_cast<int>(got), answer);
      result = got == written && std::memcmp(answer, message, got) == 0 ? 0 : 1;
    } else {
      std::printf("[%d]: the transfer failed\n", index);
    }
  } else {
    std::printf("[%d]: the bulk pipes did not open\n", index);
  }
  if (out != QX_INVALID_HANDLE) UsbCloseHandle(out);
  if (in != QX_INVALID_HANDLE) UsbCloseHandle(in);
  return result;
}

}  // namespace

int main() {
  const int32_t count = UsbGetDeviceNum();
  std::printf("%d device interface(s)\n", count);
  if (count == 0) {
    ExplainNoDevices();
    return 1;
  }
  int result = 0, exchanged = 0;
  for (int32_t i = 0; i < count; ++i) {
    char hardwareId[QX_USB_PATH_BUFFER] = {};
    char path[QX_USB_PATH_BUFFER] = {};
    UsbGetDeviceInfo(i, hardwareId, path);
    const std::string deviceId = DeviceIdOf(path);
    std::printf("  [%d] %s\n      %s\n      %s\n", i, hardwareId, path,
                deviceId.empty() ? "(no device-ID text)" : deviceId.c_str());
  }
  for (int32_t i = 0; i < count; ++i) {
    char path[QX_USB_PATH_BUFFER] = {};
    UsbGetDeviceInfo(i, nullptr, path);
    if (IsPrinter(DeviceIdOf(path))) {
      std::printf("[%d]: a printer, which answers only its own commands: no transfer sent\n", i);
      continue;
    }
    result |= Exchange(i, path);
    ++exchanged;
  }
  if (exchanged == 0) std::printf("no plain device to exchange a transfer with\n");
  return result;
}
