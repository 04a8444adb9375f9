// Tests of the library through its exported functions with the log on at INFO into a file of the
// test: the library attached as a loading process does it, and QXUXInit called.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "api/library_test_fixture.h"
#include "profile/build_exports.h"
#include "link/captured_log_test_support.h"

namespace qx::testing {

// The library attached and initialised, its log captured at INFO until it detaches.
class LoggedLibrary {
 public:
  void Attach() {
    library_.Attach();
    QXUXInit();
    log_.Start(2);
  }
  void Detach() {
    log_.Stop();
    library_.Detach();
  }
  const CapturedLog& log() const { return log_; }

 private:
  AttachedLibrary library_;
  CapturedLog log_{"library.log"};
};

using LoggedLibraryTest = AttachedTest<LoggedLibrary>;

}  // namespace qx::testing
