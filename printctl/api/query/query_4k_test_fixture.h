// Tests of the query and setting exports against 4k printers: a printer added and found by the
// search, and what reached it.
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

class Query4kTest : public QueryExportsTest {
 protected:
  // A 4k printer of `model` at `productId`, as the search lists it; `family` gets the printer.
  QXDIDinfo Printer4k(const std::string& serial, uint16_t productId, int16_t model,
                      std::shared_ptr<sim::Family4k>* family = nullptr) {
    auto added = Add4k(serial, productId, model);
    EXPECT_TRUE(added);
    if (family != nullptr) *family = added;
    const QXDIDinfo record = Found(serial);
    EXPECT_EQ(model, record.printerID);
    return record;
  }
  size_t TransfersTo(const std::string& serial) const { return Function(serial)->bulkOutTransfers().size(); }
};

}  // namespace qx::testing
