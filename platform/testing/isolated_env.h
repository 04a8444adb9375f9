// Test isolation: each test gets its own IPC namespace and a scaled clock, so that tests running in
// parallel never share named objects and second-long time-outs pass quickly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qx::testing {

// Sets QX_IPC_NAMESPACE to a name unique to this test and process, QX_TIME_SCALE to `timeScale`,
// and reloads both in the platform layer; where nothing set QX_USB_TRANSFER_TIMEOUT_MS, sets it to
// kAnsweredTransferBoundMs of real time at that scale. When destroyed, removes every named object and
// the folder of its namespace and restores the previous values.
class ScopedIsolation {
 public:
  explicit ScopedIsolation(uint32_t timeScale = 100);
  ~ScopedIsolation();
  const std::string& ipcNamespace() const { return ns_; }

 private:
  std::string ns_, oldNs_, oldScale_, oldBound_;
  bool hadNs_, hadScale_, hadBound_;
};

// The real time the tests' transfers to printers that answer may take: at the tests' time scales the
// devices' own bound of 30000 ms lasts a fraction of a second, which a transfer outlasts whenever a
// loaded machine stalls. The bound is never set below that default; tests that wait for a transfer
// nobody answers set a bound of their own.
inline constexpr uint32_t kAnsweredTransferBoundMs = 3000;

// A fixture holding a ScopedIsolation for the test's duration.
class IsolatedTest : public ::testing::Test {
 protected:
  explicit IsolatedTest(uint32_t timeScale = 100) : isolation_(timeScale) {}
  ScopedIsolation isolation_;
};

// A fresh folder under the temporary folder, removed with its contents when destroyed.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }  // with a trailing "/"

 private:
  std::string path_;
};

// Where a test's named objects live: as shared-memory objects (no runtime folder), as files in a
// runtime folder of the test's own named by XDG_RUNTIME_DIR, or as files in the user's session folder
// under /run/user without the variable (a folder of the test's own stands in for /run/user).
enum class ObjectPlace { SharedMemory, RuntimeFolder, SessionFolder };

// Sets XDG_RUNTIME_DIR for the place (a fresh owner-only folder, or unset) and points the platform layer
// at a stand-in for /run/user (holding the user's folder only for SessionFolder, so that the machine's
// own never counts), in this process and in the children it starts; reloads the place and restores
// everything when destroyed.
class ScopedObjectPlace {
 public:
  explicit ScopedObjectPlace(ObjectPlace place);
  ~ScopedObjectPlace();
  // The folder holding the namespace folders, without a trailing "/"; "" for shared memory.
  const std::string& runtimeFolder() const { return runtime_; }
  // The stand-in for /run/user, and the user's folder in it (there for SessionFolder only).
  const std::string& sessionRoot() const { return root_; }
  const std::string& sessionFolder() const { return session_; }

 private:
  TempFolder folder_;
  std::string runtime_, root_, session_, old_, oldRoot_, oldRootVariable_;
  bool had_, hadRootVariable_;
};

// The variable that carries ScopedObjectPlace's stand-in for /run/user to the children a test starts;
// a test program's main hands it to the platform layer.
inline constexpr char kSessionRootVariable[] = "QX_TEST_SESSION_ROOT";
void UseSessionRootOfParent();

// A fixture for behaviour that must hold wherever named objects live, run once per place.
class ObjectPlaceTest : public IsolatedTest, public ::testing::WithParamInterface<ObjectPlace> {
 protected:
  ScopedObjectPlace place_{GetParam()};
};
std::string PrintToString(ObjectPlace place);
#define QX_INSTANTIATE_OBJECT_PLACES(suite)                                                               \
  INSTANTIATE_TEST_SUITE_P(Places, suite,                                                                \
                           ::testing::Values(::qx::testing::ObjectPlace::SharedMemory,                   \
                                             ::qx::testing::ObjectPlace::RuntimeFolder,                   \
                                             ::qx::testing::ObjectPlace::SessionFolder),                  \
                           [](const auto& info) { return ::qx::testing::PrintToString(info.param); })

}  // namespace qx::testing
