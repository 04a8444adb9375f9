// A test fixture with its own printer simulator: an isolated test (own IPC namespace, scaled clock)
// that starts an in-process simulator with its socket in a fresh folder and points QX_USB_SIM at it for
// the test's duration (the previous value comes back afterwards). Its devices record what their hosts
// send them.
//
// Children (qx::testing::ChildProcess, RunInChild) inherit QX_USB_SIM and so reach the same
// simulator over its socket: the server threads live only in the parent, which keeps serving while
// the child runs. A child talks to the devices only through the socket (the USB libraries); the
// parent may script and inspect the devices before, while and after the child runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/testing/isolated_env.h"
#include "sim/echo_family.h"
#include "sim/scripted_family.h"
#include "sim/simulator.h"

namespace qx::testing {

// A printer's whole answer to the device-ID request for `text`: the IEEE 1284 length, big-endian and
// counting its own two bytes, then the text.
inline std::string DeviceIdAnswerFor(std::string_view text) {
  const size_t length = text.size() + 2;
  return std::string{static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)}.append(text);
}

// A simulator for one test: started with its socket in a fresh folder and QX_USB_SIM pointed at it,
// stopped again with the previous QX_USB_SIM put back. It keeps what its devices' hosts send them.
class SimulatorSession {
 public:
  SimulatorSession();
  ~SimulatorSession();
  SimulatorSession(const SimulatorSession&) = delete;
  SimulatorSession& operator=(const SimulatorSession&) = delete;

  void Start();  // a fatal failure of the test when it cannot listen
  void Stop();

  sim::Simulator& simulator() { return simulator_; }
  const sim::Simulator& simulator() const { return simulator_; }
  const std::string& socketPath() const { return simulator_.socketPath(); }

  // A one-function printer of the default vendor answered by `family` (null: echo).
  std::shared_ptr<sim::DeviceFunction> AddPrinter(const std::string& serial, uint16_t productId,
                                                  std::shared_ptr<sim::Family> family = nullptr,
                                                  const std::string& deviceId = {});
  // A printer answered by a fresh ScriptedFamily, which is returned for scripting.
  std::shared_ptr<sim::ScriptedFamily> AddScriptedPrinter(const std::string& serial, uint16_t productId,
                                                          const std::string& deviceId = {});
  // A composite device: function 0 the printer, function 1 the sorter ("S&0" and "S&1").
  std::shared_ptr<sim::VirtualDevice> AddPrinterWithSorter(const std::string& serial,
                                                           uint16_t printerProductId,
                                                           uint16_t sorterProductId,
                                                           std::shared_ptr<sim::Family> printerFamily = nullptr,
                                                           std::shared_ptr<sim::Family> sorterFamily = nullptr);
  // The driver the devices added from now on are installed with (at first the printers' driver).
  void SetDriverOfNewDevices(sim::DeviceDriver driver) { driver_ = driver; }
  sim::DeviceDriver driverOfNewDevices() const { return driver_; }
  // The function of a device added earlier (null when there is none).
  std::shared_ptr<sim::DeviceFunction> Function(const std::string& serial, size_t index = 0) const;

 private:
  sim::DeviceDriver driver_ = sim::DeviceDriver::kPrinter;
  TempFolder folder_;
  sim::Simulator simulator_;
  std::optional<std::string> oldUsbSim_;
};

// The simulator's calls of a fixture that holds its SimulatorSession as `session_` (and befriends
// this), so that its tests call them as their own.
template <class Fixture>
class SimulatorCalls {
 protected:
  sim::Simulator& simulator() { return session().simulator(); }
  const std::string& socketPath() const { return session().socketPath(); }
  std::shared_ptr<sim::DeviceFunction> AddPrinter(const std::string& serial, uint16_t productId,
                                                  std::shared_ptr<sim::Family> family = nullptr,
                                                  const std::string& deviceId = {}) {
    return session().AddPrinter(serial, productId, std::move(family), deviceId);
  }
  std::shared_ptr<sim::ScriptedFamily> AddScriptedPrinter(const std::string& serial, uint16_t productId,
                                                          const std::string& deviceId = {}) {
    return session().AddScriptedPrinter(serial, productId, deviceId);
  }
  std::shared_ptr<sim::VirtualDevice> AddPrinterWithSorter(const std::string& serial, uint16_t printerProductId,
                                                           uint16_t sorterProductId,
                                                           std::shared_ptr<sim::Family> printerFamily = nullptr,
                                                           std::shared_ptr<sim::Family> sorterFamily = nullptr) {
    return session().AddPrinterWithSorter(serial, printerProductId, sorterProductId, std::move(printerFamily),
                                          std::move(sorterFamily));
  }
  void SetDriverOfNewDevices(sim::DeviceDriver driver) { session().SetDriverOfNewDevices(driver); }
  sim::DeviceDriver driverOfNewDevices() const { return session().driverOfNewDevices(); }
  std::shared_ptr<sim::DeviceFunction> Function(const std::string& serial, size_t index = 0) const {
    return session().Function(serial, index);
  }

 private:
  SimulatorSession& session() { return static_cast<Fixture&>(*this).session_; }
  const SimulatorSession& session() const { return static_cast<const Fixture&>(*this).session_; }
};

// A test with its own IPC namespace, scaled clock and simulator.
class SimulatorTest : public ::testing::Test, public SimulatorCalls<SimulatorTest> {
  friend class SimulatorCalls<SimulatorTest>;

 protected:
  explicit SimulatorTest(uint32_t timeScale = 100) : isolation_(timeScale) {}
  void SetUp() override { session_.Start(); }
  void TearDown() override { session_.Stop(); }

  ScopedIsolation isolation_;
  SimulatorSession session_;
};

}  // namespace qx::testing
