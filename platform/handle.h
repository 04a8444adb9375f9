// The process's handle table: kernel-style objects (device channels, files, mutexes, events, threads)
// reached through integer handles, as the system's code expects of its platform.
#pragma once

#include <cstdint>
#include <memory>

#include "qx_types.h"

namespace qx::plat {

using Handle = QXHANDLE;
inline constexpr Handle kInvalidHandle = QX_INVALID_HANDLE;
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

enum class WaitResult { Acquired, Abandoned, TimedOut, Failed };

// An object behind a handle. Each operation it does not support fails.
class HandleObject {
 public:
  virtual ~HandleObject() = default;
  virtual bool Read(void* buffer, uint32_t size, uint32_t* got);
  virtual bool Write(const void* data, uint32_t size, uint32_t* written);
  virtual bool IoControl(uint32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                         uint32_t* returned);
  // Waits until the object is signalled (a thread ended, an event set, a mutex acquired).
  // `ms` is in the system's milliseconds; the clock's scale applies.
  virtual WaitResult Wait(uint32_t ms);
};

// Takes ownership; never returns kInvalidHandle for a non-null object.
Handle RegisterHandle(std::shared_ptr<HandleObject> object);
// The object behind a handle, kept alive for the caller even if another thread closes the handle.
std::shared_ptr<HandleObject> LookupHandle(Handle h);

bool CloseHandle(Handle h);
bool ReadFile(Handle h, void* buffer, uint32_t size, uint32_t* got);
bool WriteFile(Handle h, const void* data, uint32_t size, uint32_t* written);
bool DeviceIoControl(Handle h, uint32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                     uint32_t* returned);
WaitResult WaitForSingleObject(Handle h, uint32_t ms);

}  // namespace qx::plat
