// Helpers of the device-access tests: handles closed at the end of a scope, interface libraries
// loaded by name as their callers load them, and transfers in a test's terms.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/library.h"
#include "sim/virtual_device.h"
#include "usbif/transfer_timeout.h"

namespace qx::testing {

class ScopedHandle {
 public:
  explicit ScopedHandle(plat::Handle h = plat::kInvalidHandle) : h_(h) {}
  ~ScopedHandle() {
    if (valid()) plat::CloseHandle(h_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  bool valid() const { return h_ != plat::kInvalidHandle; }
  plat::Handle get() const { return h_; }

 private:
  plat::Handle h_;
};

// A library loaded by its system name ("Qorbel.dll") from the program's folder; freed at the end.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::string& systemName) : handle_(plat::LoadLibrary(systemName)) {}
  ~LoadedLibrary() {
    if (handle_ != nullptr) plat::FreeLibrary(handle_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  bool loaded() const { return handle_ != nullptr; }
  // Null when the library or the function is missing.
  template <class Fn>
  Fn* Bind(const char* name) const {
    return reinterpret_cast<Fn*>(plat::GetProcAddress(handle_, name));
  }

 private:
  plat::LibraryHandle handle_;
};

// Binds the library's function of the same name and form as the declaration `name` of its header.
#define QX_BIND(library, name) (library).Bind<decltype(name)>(#name)

// The path the simulator gives function 0 of a device.
inline std::string PrinterPath(const std::string& serial, uint16_t productId,
                               uint16_t vendorId = sim::kDefaultVendorId) {
  return sim::MakeDevicePath(vendorId, productId, serial + "&0");
}

inline std::vector<uint8_t> TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

// Writes `data` as one transfer; the count the device accepted, or null when the write failed.
inline std::optional<uint32_t> Write(const ScopedHandle& h, const std::vector<uint8_t>& data) {
  uint32_t written = 0;
  if (!plat::WriteFile(h.get(), data.data(), static_cast<uint32_t>(data.size()), &written)) return std::nullopt;
  return written;
}

// Reads at most `max` bytes as one transfer; null when the read failed.
inline std::optional<std::vector<uint8_t>> Read(const ScopedHandle& h, uint32_t max) {
  std::vector<uint8_t> buffer(max);
  uint32_t got = 0;
  if (!plat::ReadFile(h.get(), buffer.data(), max, &got)) return std::nullopt;
  buffer.resize(got);
  return buffer;
}

}  // namespace qx::testing

namespace qx::testing {

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The devices' own transfer bound for a scope, for a test that waits for a transfer nobody answers: the
// far bound the tests' isolation gives every other transfer would make that wait long.
class DevicesOwnTransferBound : public ScopedEnv {
 public:
  DevicesOwnTransferBound()
      : ScopedEnv("QX_USB_TRANSFER_TIMEOUT_MS", std::to_string(usb::kDefaultTransferTimeoutMs).c_str()) {}
};

}  // namespace qx::testing
