// Test isolation: each test gets its own IPC namespace and a scaled clock, so that tests running in
// parallel never share named objects and second-long time-outs pass quickly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qx::testing {

// Sets QX_IPC_NAMESPACE to a name unique to this test and process, QX_TIME_SCALE to `timeScale`,
// and reloads both in the platform layer. Restores the previous values when destroyed.
class ScopedIsolation {
 public:
  explicit ScopedIsolation(uint32_t timeScale = 100);
  ~ScopedIsolation();
  const std::string& ipcNamespace() const { return ns_; }

 private:
  std::string ns_, oldNs_, oldScale_;
  bool hadNs_, hadScale_;
};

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

}  // namespace qx::testing
