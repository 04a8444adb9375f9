// Tests of the query and setting exports against 4k printers (the search's fixture adds a printer,
// finds it, and counts what reached it).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "api/query/query_exports_test_fixture.h"

namespace qx::testing {

// What a test puts in a caller's buffer to see which bytes an export wrote.
inline constexpr uint8_t kUntouched = 0xA5;

// The six characters of a device's serial: two letters and the model in four digits.
inline std::string Serial(const char* letters, int model) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2s%04d", letters, model);
  return text;
}

using Query4kTest = PrinterSearchTest;

}  // namespace qx::testing
