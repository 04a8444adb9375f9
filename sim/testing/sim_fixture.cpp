/*
 * Runs one in-process simulator per test. The constructor turns on record keeping. Start listens
 * on a socket in the session's temporary folder, saves any earlier QX_USB_SIM and points it at
 * that socket. Stop stops the simulator, then restores the saved value or unsets the variable. The
 * Add methods build device specs with the driver currently chosen for new devices and hand them to
 * the simulator, and Function finds a device's function again by serial.
 */
#include "sim/testing/sim_fixture.h"

#include <cstdlib>

namespace qx::testing {

SimulatorSession::SimulatorSession() { simulator_.KeepRecords(true); }

SimulatorSession::~SimulatorSession() = default;

void SimulatorSession::Start() {
  // A failed ASSERT returns from Start at once, so QX_USB_SIM is left as it was.
  ASSERT_TRUE(simulator_.Start(folder_.path() + "sim.sock")) << "cannot listen in " << folder_.path();
  // The optional tells an unset variable apart from one set to an empty string; in the unset case
  // Stop unsets it again.
  if (const char* old = std::getenv("QX_USB_SIM")) oldUsbSim_ = old;
  ::setenv("QX_USB_SIM", simulator_.socketPath().c_str(), 1);
}

void SimulatorSession::Stop() {
  simulator_.Stop();
  if (oldUsbSim_) {
    ::setenv("QX_USB_SIM", oldUsbSim_->c_str(), 1);
  } else {
    ::unsetenv("QX_USB_SIM");
  }
}

std::shared_ptr<sim::DeviceFunction> SimulatorSession::AddPrinter(const std::string& serial, uint16_t productId,
                                                               std::shared_ptr<sim::Family> family,
                                                               const std::string& deviceId) {
  sim::DeviceSpec spec{serial, {sim::FunctionSpec{}}, driver_};
  spec.functions[0].productId = productId;
  spec.functions[0].family = std::move(family);
  spec.functions[0].deviceId = deviceId;
  // When AddDevice gives null, this gives a null function too.
  auto device = simulator_.AddDevice(std::move(spec));
  return device ? device->function(0) : nullptr;
}

std::shared_ptr<sim::ScriptedFamily> SimulatorSession::AddScriptedPrinter(const std::string& serial,
                                                                       uint16_t productId,
                                                                       const std::string& deviceId) {
  auto family = std::make_shared<sim::ScriptedFamily>();
  // The family is returned only when the printer was added, and it stays shared with that device.
  return AddPrinter(serial, productId, family, deviceId) ? family : nullptr;
}

std::shared_ptr<sim::VirtualDevice> SimulatorSession::AddPrinterWithSorter(const std::string& serial,
                                                                        uint16_t printerProductId,
                                                                        uint16_t sorterProductId,
                                                                        std::shared_ptr<sim::Family> printerFamily,
                                                                        std::shared_ptr<sim::Family> sorterFamily) {
  sim::DeviceSpec spec;
  spec.serial = serial;
  spec.driver = driver_;
  spec.functions.resize(2);
  spec.functions[0].productId = printerProductId;
  spec.functions[0].family = std::move(printerFamily);
  spec.functions[1].productId = sorterProductId;
  spec.functions[1].family = std::move(sorterFamily);
  return simulator_.AddDevice(std::move(spec));
}

std::shared_ptr<sim::DeviceFunction> SimulatorSession::Function(const std::string& serial, size_t index) const {
  auto device = simulator_.FindDevice(serial);
  return device ? device->function(index) : nullptr;
}

}  // namespace qx::testing
