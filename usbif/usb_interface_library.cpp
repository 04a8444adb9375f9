/*
 * Carries out the Usb* calls over a device back end. Each call enumerates afresh through
 * BuildInterfaceSet, which keeps the interfaces of the library's classes that the filter admits.
 * It then either picks one by index or checks a caller's path against that set. Every open goes
 * through OpenDevicePath on the back end that enumerated, and Report turns the outcome into a
 * handle and the thread's last error.
 */
#include "usbif/usb_interface_library.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "usbif/control_code.h"
#include "usbif/device_path.h"
#include "usbif/ignore_case.h"

namespace qx::usb {

namespace {

// The buffer must hold text.size() + 1 bytes; each caller here first checks the text or cuts it to
// fewer than kPathBufferSize characters.
void CopyToBuffer(const std::string& text, char* buffer) {
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

}  // namespace

UsbInterfaceLibrary::InterfaceSet UsbInterfaceLibrary::BuildInterfaceSet() const {
  InterfaceSet set{SelectDeviceBackend(), {}};
  // Without a back end the set has no interfaces, and callers dereference set.backend only after
  // finding an interface in it.
  if (!set.backend) {
    return set;
  }
  for (auto& device : set.backend->Enumerate()) {
    // The class test comes first, so the filter is consulted only for interfaces of the library's
    // own classes.
    if (HasInterfaceClassOf(device.devicePath, classes_) && (filter_ == nullptr || filter_->Admits(device))) {
      set.interfaces.push_back(std::move(device));
    }
  }
  return set;
}

const DeviceInterface* UsbInterfaceLibrary::GetInterfaceByIndex(const InterfaceSet& set, int32_t index) {
  // Negative and past-the-end indexes give null; with three interfaces present, index 3 is already
  // outside.
  if (index < 0 || static_cast<size_t>(index) >= set.interfaces.size()) {
    return nullptr;
  }
  return &set.interfaces[static_cast<size_t>(index)];
}

bool UsbInterfaceLibrary::GetInterfaceDetail(const DeviceInterface& device, char* path) {
  // A path of 256 or more characters would leave no room for the terminator, so it is refused
  // rather than cut.
  if (device.devicePath.size() >= kPathBufferSize) {
    return false;
  }
  CopyToBuffer(device.devicePath, path);
  return true;
}

OpenedHandle UsbInterfaceLibrary::OpenDevicePath(DeviceBackend& backend, const char* path,
                                                 const char* pipeName) const {
  if (path == nullptr) {
    return {};
  }
  std::string name = path;
  if (pipeName != nullptr) {
    name.append("\\").append(pipeName);
  }
  // The joined name must fit a caller's buffer too: a 250-character path with a 10-character pipe
  // name gives 261 characters and fails.
  if (name.size() >= kPathBufferSize) {
    return {};
  }
  auto split = SplitPipePath(name);
  if (!split) {
    return {};
  }
  // The pipe is looked up among this library's own pipe names, so a name that maps to an endpoint
  // in one library can fail in another.
  auto endpoint = EndpointOfPipe(pipes_, split->pipe);
  if (!endpoint) {
    return {};
  }
  return backend.Open(split->devicePath, *endpoint);
}

OpenedHandle UsbInterfaceLibrary::OpenByIndex(int32_t index, const char* pipeName, char* outPath,
                                              bool copyBeforeOpen) const {
  // Emptied first, so a failed open leaves an empty string rather than whatever the caller's
  // buffer held.
  if (outPath != nullptr) {
    outPath[0] = '\0';
  }
  InterfaceSet set = BuildInterfaceSet();
  const DeviceInterface* device = GetInterfaceByIndex(set, index);
  char path[kPathBufferSize] = {};
  if (device == nullptr || !GetInterfaceDetail(*device, path)) {
    return {};
  }
  // With copyBeforeOpen (OpenBulk2) the caller gets the path even when the open then fails;
  // without it the path is copied only after a valid handle comes back.
  if (outPath != nullptr && copyBeforeOpen) {
    std::strcpy(outPath, path);
  }
  OpenedHandle opened = OpenDevicePath(*set.backend, path, pipeName);
  if (outPath != nullptr && !copyBeforeOpen && opened.handle != plat::kInvalidHandle) {
    std::strcpy(outPath, path);
  }
  return opened;
}

OpenedHandle UsbInterfaceLibrary::OpenAdmittedPath(const char* path, const char* pipeName) const {
  if (path == nullptr) {
    return {};
  }
  auto split = SplitPipePath(path);
  // A path outside the library's classes is refused before any enumeration is done.
  if (!split || !HasInterfaceClassOf(split->devicePath, classes_)) {
    return {};  // another driver's device
  }
  // With no filter there is nothing to check against, so the path is opened on a freshly selected
  // back end without enumerating.
  if (filter_ == nullptr) {
    auto backend = SelectDeviceBackend();
    return backend ? OpenDevicePath(*backend, path, pipeName) : OpenedHandle{};
  }
  InterfaceSet set = BuildInterfaceSet();
  // Only the device part of the caller's path is compared, ignoring letter case, so the pipe part
  // does not decide admission.
  bool admitted = std::any_of(set.interfaces.begin(), set.interfaces.end(), [&](const DeviceInterface& d) {
                    return EqualsIgnoringCase(d.devicePath, split->devicePath);
                  });
  return admitted ? OpenDevicePath(*set.backend, path, pipeName) : OpenedHandle{};
}

plat::Handle UsbInterfaceLibrary::Report(const OpenedHandle& opened) {
  // A good open sets None, so the caller never sees a failure left over from an earlier call.
  plat::SetLastError(opened.handle != plat::kInvalidHandle ? plat::LastError::None : opened.error);
  return opened.handle;
}

plat::Handle UsbInterfaceLibrary::OpenCont(int32_t index) const {
  return Report(OpenByIndex(index, nullptr, nullptr, false));
}

plat::Handle UsbInterfaceLibrary::OpenCont2(int32_t index, char* outPath) const {
  return Report(OpenByIndex(index, nullptr, outPath, false));
}

plat::Handle UsbInterfaceLibrary::OpenCont3(const char* path) const { return Report(OpenAdmittedPath(path, nullptr)); }

plat::Handle UsbInterfaceLibrary::OpenBulk(const char* pipeName, int32_t index) const {
  // A null pipe name fails without enumerating anything.
  return Report(pipeName != nullptr ? OpenByIndex(index, pipeName, nullptr, false) : OpenedHandle{});
}

plat::Handle UsbInterfaceLibrary::OpenBulk2(const char* pipeName, int32_t index, char* outPath) const {
  // OpenBulk2 empties outPath itself here, because OpenByIndex, which would do so, is never
  // reached.
  if (pipeName == nullptr) {
    if (outPath != nullptr) {
      outPath[0] = '\0';
    }
    return Report({});
  }
  return Report(OpenByIndex(index, pipeName, outPath, true));
}

plat::Handle UsbInterfaceLibrary::OpenBulk3(const char* pipeName, const char* path) const {
  return Report(OpenAdmittedPath(path, pipeName));
}

QXBOOL UsbInterfaceLibrary::DeviceIoControl(plat::Handle h, int32_t code, const void* in, uint32_t inLen, void* out,
                                            uint32_t outLen, uint32_t* returned) const {
  const uint32_t controlCode = ControlCodeOf(code);
  // Only kCodeWithRecordInput has its input rebuilt; every other code is passed through after
  // ControlCodeOf.
  if (code != kCodeWithRecordInput) {
    return plat::DeviceIoControl(h, controlCode, in, inLen, out, outLen, returned) ? 1 : 0;
  }
  if (in == nullptr || inLen != kRecordInputSize) {
    return 0;
  }
  // The driver gets a fresh record: the 8-bit value, a zero pad byte, the 16-bit value.
  const auto* record = static_cast<const uint8_t*>(in);
  // Byte 1 of the caller's record is never passed on: {5, 9, 1, 2} goes out as {5, 0, 1, 2}.
  const uint8_t copy[kRecordInputSize] = {record[0], 0, record[2], record[3]};
  return plat::DeviceIoControl(h, controlCode, copy, kRecordInputSize, out, outLen, returned) ? 1 : 0;
}

int32_t UsbInterfaceLibrary::CountDeviceInterfaces() const {
  size_t count = BuildInterfaceSet().interfaces.size();
  // The count is capped at the largest int32_t, so it cannot wrap to a negative value.
  return static_cast<int32_t>(std::min<size_t>(count, std::numeric_limits<int32_t>::max()));
}

int32_t UsbInterfaceLibrary::GetDeviceNum() const { return CountDeviceInterfaces(); }

int32_t UsbInterfaceLibrary::GetDeviceInfo(int32_t index, char* hardwareId, char* path) const {
  // The hardware-ID buffer is emptied first, so an unknown index leaves it empty; with both
  // buffers null the call returns without enumerating.
  if (hardwareId != nullptr) {
    hardwareId[0] = '\0';
  } else if (path == nullptr) {
    return 1;
  }
  // One enumeration for both, so that the ID and the path name one device even when another goes
  // during the call and the indexes move.
  InterfaceSet set = BuildInterfaceSet();
  const DeviceInterface* device = GetInterfaceByIndex(set, index);
  if (device == nullptr) {
    return 1;
  }
  if (hardwareId != nullptr) {
    // The hardware ID is cut to 255 characters so it always fits, whereas the path is copied whole
    // or not at all.
    CopyToBuffer(device->hardwareId.substr(0, kPathBufferSize - 1), hardwareId);
  }
  if (path != nullptr) {
    // The result is not used: a path too long leaves the caller's buffer as it was, and the call
    // still returns 1.
    GetInterfaceDetail(*device, path);
  }
  return 1;
}

}  // namespace qx::usb
