// qx-printer-sim: the simulator as a process of its own, for the demo and for tests that span
// processes. Prints its socket path on a line of its own once it listens. "qx-printer-sim trouble"
// instead asks a running one to put a device into a trouble.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "sim/control_client.h"
#include "sim/daemon_config.h"
#include "sim/notices.h"
#include "sim/simulator.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
extern "C" void OnStopSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  qx::sim::DaemonConfig config;
  std::string error;
  if (!qx::sim::ParseDaemonArguments(std::vector<std::string>(argv + 1, argv + argc), &config, &error)) {
    std::cerr << "qx-printer-sim: " << error << "\n" << qx::sim::DaemonUsage();
    return 2;
  }
  if (config.help) {
    std::cout << qx::sim::DaemonUsage();
    return 0;
  }
  if (config.troubleToSend) {
    const char* fromEnvironment = std::getenv("QX_USB_SIM");
    const std::string socketPath =
        !config.socketPath.empty() ? config.socketPath : fromEnvironment != nullptr ? fromEnvironment : "";
    if (socketPath.empty()) {
      std::cerr << "qx-printer-sim: trouble: give the simulator's socket (--socket PATH, or QX_USB_SIM)\n";
      return 2;
    }
    std::string reply;
    const bool done =
        qx::sim::SendControlRequest(socketPath, qx::sim::FormatControlRequest(*config.troubleToSend), &reply);
    (done ? std::cout : std::cerr) << (done ? "" : "qx-printer-sim: ") << reply << std::endl;
    return done ? 0 : 1;
  }
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  // A reader of the lines below that has gone makes the writes fail, not the simulator end.
  std::signal(SIGPIPE, SIG_IGN);

  qx::sim::Simulator simulator;
  for (qx::sim::DeviceSpec& device : config.devices) {
    const std::string serial = device.serial;
    if (!simulator.AddDevice(std::move(device))) {
      std::cerr << "qx-printer-sim: device " << serial << " given twice\n";
      return 2;
    }
  }
  for (const qx::sim::ControlRequest& trouble : config.troubles) {
    std::string problem;
    if (!qx::sim::SetTrouble(simulator.registry(), trouble.serial, trouble.trouble, &problem)) {
      std::cerr << "qx-printer-sim: trouble " << qx::sim::TroubleName(trouble.trouble) << ": " << problem << "\n";
      return 2;
    }
  }
  if (!config.socketPath.empty()) {
    if (auto problem = qx::sim::SocketPathProblem(config.socketPath)) {
      std::cerr << "qx-printer-sim: cannot listen: " << *problem << "\n";
      return 1;
    }
  }
  if (!simulator.Start(config.socketPath)) {
    std::cerr << "qx-printer-sim: cannot listen at "
              << (config.socketPath.empty() ? "a path in the temporary folder" : config.socketPath) << "\n";
    return 1;
  }
  std::cout << simulator.socketPath() << std::endl;
  // What the simulator refused, a line each after the socket path.
  qx::sim::SetNoticeSink([](const std::string& line) { std::cout << line << std::endl; });
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  simulator.Stop();
  return 0;
}
