// The library's log turned on into a file of the test while a fixture captures it; the settings before
// come back when it stops.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link/log_settings.h"
#include "platform/files.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {

class CapturedLog {
 public:
  explicit CapturedLog(const std::string& fileName) : file_(folder_.path() + fileName) {}
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // Lines at `level` and above go to the file from here on.
  void Start(int16_t level) {
    saved_ = printctl::g_logSettings;
    printctl::g_logSettings.output = true;
    std::snprintf(printctl::g_logSettings.fileName, sizeof printctl::g_logSettings.fileName, "%s", file_.c_str());
    printctl::g_logSettings.level = level;
  }
  // The settings before Start, when it ran.
  void Stop() {
    if (saved_) printctl::g_logSettings = *saved_;
    saved_.reset();
  }

  const std::string& file() const { return file_; }
  std::string Text() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The log's messages, each without its time prefix.
  std::vector<std::string> Messages() const {
    std::vector<uint8_t> data;
    std::vector<std::string> lines;
    if (!plat::ReadWholeFile(file_, &data)) return lines;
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
  void Clear() const { plat::WriteWholeFile(file_, "", 0); }

 private:
  TempFolder folder_;
  std::string file_;
  std::optional<printctl::LogSettings> saved_;
};

}  // namespace qx::testing
