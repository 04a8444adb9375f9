// The body of the Usb* functions that Qorvane and the outside interface libraries offer in one form.
// A library is this object with its own pipe names and, for the libraries that are told which ids to
// look for, a filter. It keeps nothing between calls: every call enumerates afresh, so an index names
// the index-th present interface at the moment of the call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handle.h"
#include "qx_types.h"
#include "usbif/device_backend.h"
#include "usbif/device_filter.h"
#include "usbif/device_path.h"
#include "usbif/pipe_names.h"

namespace qx::usb {

// Path and hardware-ID buffers of the callers: at most 255 characters and a terminator.
inline constexpr size_t kPathBufferSize = 256;

// Every open sets the calling thread's last error (platform/last_error.h): None when it succeeds, Busy
// when another process holds the device.
class UsbInterfaceLibrary {
 public:
  // `filter` may be null (every interface of the classes); it must outlive this object. `classes`:
  // the interface classes the library's driver serves (InterfaceClassBits).
  UsbInterfaceLibrary(PipeNames pipes, const DeviceFilter* filter, unsigned classes)
      : pipes_(pipes), filter_(filter), classes_(classes) {}

  plat::Handle OpenCont(int32_t index) const;
  plat::Handle OpenCont2(int32_t index, char* outPath) const;
  plat::Handle OpenCont3(const char* path) const;
  plat::Handle OpenBulk(const char* pipeName, int32_t index) const;
  plat::Handle OpenBulk2(const char* pipeName, int32_t index, char* outPath) const;
  plat::Handle OpenBulk3(const char* pipeName, const char* path) const;
  QXBOOL DeviceIoControl(plat::Handle h, int32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                         uint32_t* returned) const;
  int32_t GetDeviceNum() const;
  // Always 1; the callers judge by the buffers' contents.
  int32_t GetDeviceInfo(int32_t index, char* hardwareId, char* path) const;

 private:
  // The present interfaces of the library's classes that the filter admits, with the back end they
  // came from (none: no devices).
  struct InterfaceSet {
    std::unique_ptr<DeviceBackend> backend;
    std::vector<DeviceInterface> interfaces;
  };
  InterfaceSet BuildInterfaceSet() const;
  static const DeviceInterface* GetInterfaceByIndex(const InterfaceSet& set, int32_t index);
  // Copies the interface's path into a caller's buffer; false when it does not fit.
  static bool GetInterfaceDetail(const DeviceInterface& device, char* path);
  // Opens the path itself, or with a pipe name the path, "\" and the name, as one name that must fit a
  // path buffer.
  OpenedHandle OpenDevicePath(DeviceBackend& backend, const char* path, const char* pipeName) const;
  // The index-based opens: the path of interface `index`, copied to `outPath` when given.
  OpenedHandle OpenByIndex(int32_t index, const char* pipeName, char* outPath, bool copyBeforeOpen) const;
  // An open by a caller's path reaches only a device the filter admits.
  OpenedHandle OpenAdmittedPath(const char* path, const char* pipeName) const;
  // The handle of an open, with the thread's last error set to why it failed (None when it did not).
  static plat::Handle Report(const OpenedHandle& opened);
  int32_t CountDeviceInterfaces() const;

  const PipeNames pipes_;
  const DeviceFilter* const filter_;
  const unsigned classes_;
};

}  // namespace qx::usb
