/*
 * Implements the simulator as a registry plus a transport server that serves it. Start, stop and
 * connection counts go to the server, and device calls go to the registry. AddDevice also turns on
 * records for each function of a new device when KeepRecords was set.
 */
#include "sim/simulator.h"

#include <atomic>

#include "platform/files.h"
#include "platform/thread.h"
#include "sim/transport_server.h"

namespace qx::sim {

namespace {
std::string FreshSocketPath() {
  // The process id plus a process-wide counter keep the paths of several simulators apart, whether
  // they run in one process or in several.
  static std::atomic<uint32_t> counter{0};
  return plat::TempDirectory() + "qx-printer-sim-" + std::to_string(plat::GetCurrentProcessId()) + "-" +
         std::to_string(counter++) + ".sock";
}
}  // namespace

// The server is built over registry_, which is declared first and so exists before it.
Simulator::Simulator() : server_(std::make_unique<TransportServer>(registry_)) {}

Simulator::~Simulator() { Stop(); }

bool Simulator::Start(const std::string& socketPath) {
  if (server_->running()) return false;
  const std::string path = socketPath.empty() ? FreshSocketPath() : socketPath;
  if (!server_->Start(path)) return false;
  // socketPath_ changes only on a successful start.
  socketPath_ = path;
  return true;
}

void Simulator::Stop() { server_->Stop(); }

bool Simulator::running() const { return server_->running(); }

size_t Simulator::connectionCount() const { return server_->connectionCount(); }

std::shared_ptr<VirtualDevice> Simulator::AddDevice(DeviceSpec spec) {
  auto device = registry_.Add(std::move(spec));
  if (device && keepRecords_) {
    for (const auto& function : device->functions()) function->KeepRecord(true);
  }
  return device;
}

std::shared_ptr<VirtualDevice> Simulator::AddDevice(const std::string& serial, uint16_t productId,
                                                    std::shared_ptr<Family> family, const std::string& deviceId) {
  DeviceSpec spec;
  spec.serial = serial;
  FunctionSpec function;
  function.productId = productId;
  function.family = std::move(family);
  function.deviceId = deviceId;
  spec.functions.push_back(std::move(function));
  return AddDevice(std::move(spec));
}

bool Simulator::RemoveDevice(const std::string& serial) { return registry_.Remove(serial); }

std::shared_ptr<VirtualDevice> Simulator::FindDevice(const std::string& serial) const {
  return registry_.Find(serial);
}

}  // namespace qx::sim
