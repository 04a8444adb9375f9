// Tests of model 52's command set against a scripted printer (product id 0x0045, printer id 45).
#pragma once

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "link/binary/usb_printer_binary_test_fixture.h"
#include "link/log_settings.h"
#include "link/log_writer.h"
#include "link/model52/usb_printer52.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {

class Printer52LinkTest : public BinaryPrinterLinkTest<printctl::CUSBPrinter52> {
 protected:
  static constexpr uint16_t kProductId52 = 0x0045;
  Printer52LinkTest() : BinaryPrinterLinkTest("C52001", kProductId52, 45) {}

  void TearDown() override {
    if (savedLog_) printctl::g_logSettings = *savedLog_;
    BinaryPrinterLinkTest::TearDown();
  }

  // The library's log lines from here on, at TRACE and above.
  void CaptureLog() {
    savedLog_ = printctl::g_logSettings;
    logFile_ = folder_.path() + "printer52.log";
    printctl::g_logSettings.output = true;
    snprintf(printctl::g_logSettings.fileName, sizeof printctl::g_logSettings.fileName, "%s", logFile_.c_str());
    printctl::g_logSettings.level = printctl::kLogTrace;
  }
  std::string LogText() const {
    std::ifstream in(logFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A memory read's reply: the head, the area letter, the status, 16 bytes the library passes over
  // (not zero, so that reading them as data shows), then `data`.
  static Bytes MemoryReply(uint8_t area, const Bytes& data, uint8_t status = 0) {
    Bytes reply{0xE4, 0x61, 0x36, 0x36, area, status};
    reply.resize(22, 0xA5);
    reply.insert(reply.end(), data.begin(), data.end());
    return reply;
  }

 private:
  TempFolder folder_;
  std::string logFile_;
  std::optional<printctl::LogSettings> savedLog_;
};

}  // namespace qx::testing
