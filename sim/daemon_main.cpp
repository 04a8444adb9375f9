// qx-printer-sim: the simulator as a process of its own, for the demo and for tests that span
// processes. Prints its socket path on a line of its own once it listens.
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "daemon_config.h"
#include "notices.h"
#include "simulator.h"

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
