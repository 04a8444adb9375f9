// The simulator daemon's config file, read through the --config flag as the daemon reads it.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/fuzz/fuzz_input.h"
#include "sim/daemon_config.h"

// Before any input is read, the fuzzer's files and environment are moved to a private place of
// their own, so runs touch nothing shared.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

// Each input becomes the whole config file, read through the --config flag exactly as the daemon
// reads its arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qx::fuzzing::PrivateFolder() + "sim.conf";
  qx::fuzzing::WriteWholeFile(path, {data, size});
  qx::sim::DaemonConfig config;
  std::string error;
  const bool read = qx::sim::ParseDaemonArguments({"--config", path}, &config, &error);
  // A failed read must come with a message, so false with an empty error aborts; a failed read
  // that has a message passes.
  if (read == !error.empty() && !read) std::abort();
  if (read) {
    // Whatever bytes the file held, a read that succeeds must give each device a serial, at least
    // one function, and a family for every function.
    for (const qx::sim::DeviceSpec& device : config.devices) {
      if (device.serial.empty() || device.functions.empty()) std::abort();
      for (const qx::sim::FunctionSpec& function : device.functions) {
        if (!function.family) std::abort();
      }
    }
  }
  return 0;
}
