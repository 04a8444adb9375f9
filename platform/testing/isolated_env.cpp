#include "platform/testing/isolated_env.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>

#include "platform/clock.h"
#include "platform/ipc_namespace.h"
#include "platform/sanitizer.h"

namespace qx::testing {

namespace {

std::string GetEnv(const char* name, bool* had) {
  const char* value = getenv(name);
  *had = value != nullptr;
  return value ? value : "";
}

void RestoreEnv(const char* name, bool had, const std::string& value) {
  if (had) {
    setenv(name, value.c_str(), 1);
  } else {
    unsetenv(name);
  }
}

std::string TempRoot() {
  const char* tmp = getenv("TMPDIR");
  return (tmp && tmp[0] == '/') ? tmp : "/tmp";
}

// ThreadSanitizer runs the code several times slower, while the simulator's and the library's waits are
// measured in real time divided by the scale: under it, each second of the scaled clock lasts longer.
uint32_t BuildScale(uint32_t timeScale) {
  constexpr uint32_t kSanitizerSlowdown = 4;
  return QX_THREAD_SANITIZER ? std::max<uint32_t>(1, timeScale / kSanitizerSlowdown) : timeScale;
}

// The USB layer's bound of one transfer, read at every transfer, and its default; this layer sees
// neither but by name.
constexpr char kTransferBoundVariable[] = "QX_USB_TRANSFER_TIMEOUT_MS";
constexpr uint64_t kDevicesTransferBoundMs = 30000;

}  // namespace

ScopedIsolation::ScopedIsolation(uint32_t timeScale) {
  static std::atomic<uint32_t> counter{0};
  // Process id, a per-process count and the start time: unique even when a process id comes round again
  // while objects of an earlier test run still exist.
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  ns_ = "t" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000000000);
  oldNs_ = GetEnv("QX_IPC_NAMESPACE", &hadNs_);
  oldScale_ = GetEnv("QX_TIME_SCALE", &hadScale_);
  oldBound_ = GetEnv(kTransferBoundVariable, &hadBound_);
  const uint32_t scale = BuildScale(timeScale);
  setenv("QX_IPC_NAMESPACE", ns_.c_str(), 1);
  setenv("QX_TIME_SCALE", std::to_string(scale).c_str(), 1);
  if (!hadBound_) {
    // Below the value that means "no bound", which the USB layer refuses.
    const uint64_t bound = std::clamp<uint64_t>(uint64_t{kAnsweredTransferBoundMs} * scale, kDevicesTransferBoundMs,
                                                std::numeric_limits<uint32_t>::max() - 1);
    setenv(kTransferBoundVariable, std::to_string(bound).c_str(), 1);
  }
  plat::ReloadIpcNamespace();
  plat::ReloadTimeScale();
}

ScopedIsolation::~ScopedIsolation() {
  // Whatever the test left (objects of a killed child, layout files) would otherwise stay for good.
  plat::RemoveIpcNamespace(ns_);
  RestoreEnv("QX_IPC_NAMESPACE", hadNs_, oldNs_);
  RestoreEnv("QX_TIME_SCALE", hadScale_, oldScale_);
  RestoreEnv(kTransferBoundVariable, hadBound_, oldBound_);
  plat::ReloadIpcNamespace();
  plat::ReloadTimeScale();
}

TempFolder::TempFolder() {
  std::string pattern = TempRoot() + "/qxtest-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::filesystem::filesystem_error(
      "cannot create a temporary folder", pattern, std::error_code(errno, std::generic_category()));
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedObjectPlace::ScopedObjectPlace(ObjectPlace place) {
  old_ = GetEnv("XDG_RUNTIME_DIR", &had_);
  oldRootVariable_ = GetEnv(kSessionRootVariable, &hadRootVariable_);
  const std::string base = folder_.path().substr(0, folder_.path().size() - 1);
  root_ = base + "/run-user";
  session_ = root_ + "/" + std::to_string(geteuid());
  if (place == ObjectPlace::RuntimeFolder) {
    runtime_ = base;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  if (place == ObjectPlace::SessionFolder) {
    runtime_ = session_;
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
  }
  setenv(kSessionRootVariable, root_.c_str(), 1);
  oldRoot_ = plat::SetUserRuntimeRootForTesting(root_);
  plat::ReloadIpcNamespace();
}

ScopedObjectPlace::~ScopedObjectPlace() {
  RestoreEnv("XDG_RUNTIME_DIR", had_, old_);
  RestoreEnv(kSessionRootVariable, hadRootVariable_, oldRootVariable_);
  plat::SetUserRuntimeRootForTesting(oldRoot_);
  plat::ReloadIpcNamespace();
}

void UseSessionRootOfParent() {
  if (const char* root = getenv(kSessionRootVariable); root != nullptr && root[0] == '/') {
    plat::SetUserRuntimeRootForTesting(root);
  }
}

std::string PrintToString(ObjectPlace place) {
  switch (place) {
    case ObjectPlace::RuntimeFolder: return "RuntimeFolder";
    case ObjectPlace::SessionFolder: return "SessionFolder";
    case ObjectPlace::SharedMemory: break;
  }
  return "SharedMemory";
}

}  // namespace qx::testing
