// Tests of the library through its exported functions with the log on at INFO into a file of the
// test: the library attached as a loading process does it, and QXUXInit called.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "api/library_test_fixture.h"
#include "files.h"
#include "build_exports.h"
#include "link/log_settings.h"

namespace qx::testing {

class LoggedLibraryTest : public AttachedLibraryTest {
 protected:
  void SetUp() override {
    AttachedLibraryTest::SetUp();
    QXUXInit();
    savedLog_ = printctl::g_logSettings;
    printctl::g_logSettings.output = true;
    std::snprintf(printctl::g_logSettings.fileName, sizeof printctl::g_logSettings.fileName, "%s",
                  logFile().c_str());
    printctl::g_logSettings.level = 2;
  }
  void TearDown() override {
    printctl::g_logSettings = savedLog_;
    AttachedLibraryTest::TearDown();
  }

  std::string logFile() const { return logFolder_.path() + "library.log"; }
  // The log's messages, each without its time prefix.
  std::vector<std::string> LogMessages() const {
    std::vector<uint8_t> data;
    std::vector<std::string> lines;
    if (!plat::ReadWholeFile(logFile(), &data)) return lines;
    const std::string text(data.begin(), data.end());
    constexpr size_t kTimePrefix = sizeof("2026/12/14 09:26:13.045  ") - 1;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find("\r\n", start);
      end = end == std::string::npos ? text.size() : end + 2;
      lines.push_back(end - start > kTimePrefix ? text.substr(start + kTimePrefix, end - start - kTimePrefix) : "");
      start = end;
    }
    return lines;
  }
  void ClearLog() const { plat::WriteWholeFile(logFile(), "", 0); }

 private:
  TempFolder logFolder_;
  printctl::LogSettings savedLog_;
};

}  // namespace qx::testing
