// A handle's object for one endpoint of a simulated device: a connection bound to that endpoint,
// each write, read and I/O control one request and its answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/last_error.h"
#include "usbif/sim_connection.h"

namespace qx::usb {

class SimChannel : public plat::HandleObject {
 public:
  // Null when the simulator is not there, refuses the open or does not answer it in time; `why` (when
  // given) then says which: NotFound for no simulator or no such device or endpoint, Busy for a device
  // another process holds, Failed for any other refusal.
  static std::shared_ptr<SimChannel> Open(const std::string& socketPath, const std::string& devicePath,
                                          uint8_t endpoint, plat::LastError* why = nullptr);

  bool Read(void* buffer, uint32_t size, uint32_t* got) override;
  bool Write(const void* data, uint32_t size, uint32_t* written) override;
  bool IoControl(uint32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                 uint32_t* returned) override;

 private:
  SimChannel(std::string socketPath, std::string devicePath, uint8_t endpoint,
             std::unique_ptr<SimConnection> connection);
  static std::unique_ptr<SimConnection> Bind(const std::string& socketPath, const std::string& devicePath,
                                             uint8_t endpoint, plat::LastError* why = nullptr);
  // Sends a request and returns the answer of status OK, read past its status; any other status
  // (kTimedOut among them) fails the transfer. An answer that does not come within `bound` closes the
  // connection, as it could still come later; the next transfer binds a fresh one, as a pipe stays
  // usable after a timed-out transfer.
  std::optional<std::vector<uint8_t>> Transfer(const FrameBuilder& request, std::chrono::nanoseconds bound);
  // The same within the transfer bound.
  std::optional<std::vector<uint8_t>> Transfer(const FrameBuilder& request);
  // Copies the answer's counted bytes (at most `max`) to `out`; false for a malformed answer.
  static bool TakeCountedBytes(const std::vector<uint8_t>& answer, uint32_t max, void* out, uint32_t* count);

  const std::string socketPath_, devicePath_;
  const uint8_t endpoint_;
  std::mutex mutex_;
  std::unique_ptr<SimConnection> connection_;
};

}  // namespace qx::usb
