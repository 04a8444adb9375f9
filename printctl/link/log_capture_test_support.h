// The library's log written at INFO into a file of the test while the capture lives, and read back as
// its messages; the log settings before it come back afterwards.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "files.h"
#include "link/log_settings.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {

class LogCapture {
 public:
  LogCapture() : saved_(printctl::g_logSettings) {
    printctl::g_logSettings.output = true;
    std::snprintf(printctl::g_logSettings.fileName, sizeof printctl::g_logSettings.fileName, "%s", file().c_str());
    printctl::g_logSettings.level = 2;
  }
  ~LogCapture() { printctl::g_logSettings = saved_; }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string file() const { return folder_.path() + "search.log"; }
  // The log's messages, each without its time prefix.
  std::vector<std::string> Messages() const {
    std::vector<uint8_t> data;
    std::vector<std::string> lines;
    if (!plat::ReadWholeFile(file(), &data)) return lines;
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
  void Clear() const { plat::WriteWholeFile(file(), "", 0); }

 private:
  TempFolder folder_;
  printctl::LogSettings saved_;
};

}  // namespace qx::testing
