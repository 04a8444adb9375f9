// A caller of one interface library, linked against it as a printer-control build is.
#include "qorvane.h"

QX_API int32_t QX_CALL UsbCallerGetDeviceNum(void) { return UsbGetDeviceNum(); }

QX_API QXHANDLE QX_CALL UsbCallerOpenBulk3(const char* pipeName, const char* path) {
  return UsbOpenBulk3(pipeName, path);
}
