// The printer simulator in a process: a device registry served over a local stream socket, one
// server thread per connection. A test starts it, adds and scripts devices, and inspects them; the
// qx-printer-sim daemon is the same object configured from flags or a file.
//
// A read with nothing pending waits for data until the host gives up: the server cannot know the
// host's bound, so it takes the host's next request, or its closing the connection, as the end of the
// wait, and leaves the waiting read unanswered. A host that gives up on a request therefore sends
// its next request or closes before anything else; data that comes after that stays pending.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "sim/device_registry.h"
#include "sim/virtual_device.h"

namespace qx::sim {

class TransportServer;

class Simulator {
 public:
  Simulator();
  ~Simulator();  // stops
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Listens at `socketPath` (empty: a fresh path in the temporary folder) and starts serving. False
  // when it cannot listen or already runs. Devices may be added before or after.
  bool Start(const std::string& socketPath = {});
  // Closes the socket, ends every connection (a waiting read ends unanswered) and joins the threads.
  void Stop();
  bool running() const;
  const std::string& socketPath() const { return socketPath_; }
  // Connections currently served.
  size_t connectionCount() const;

  // Whether the devices added from now on record what their hosts send them, for a test to read (at
  // first they do not: a daemon's printers keep nothing of their prints).
  void KeepRecords(bool keep) { keepRecords_ = keep; }
  std::shared_ptr<VirtualDevice> AddDevice(DeviceSpec spec);
  // A one-function device of the default vendor.
  std::shared_ptr<VirtualDevice> AddDevice(const std::string& serial, uint16_t productId,
                                           std::shared_ptr<Family> family = nullptr,
                                           const std::string& deviceId = {});
  bool RemoveDevice(const std::string& serial);
  std::shared_ptr<VirtualDevice> FindDevice(const std::string& serial) const;
  DeviceRegistry& registry() { return registry_; }

 private:
  DeviceRegistry registry_;
  std::unique_ptr<TransportServer> server_;
  std::string socketPath_;
  bool keepRecords_ = false;
};

}  // namespace qx::sim
