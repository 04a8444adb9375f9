// The saved page settings are one set per process: a reader on another thread sees a whole set that
// some caller saved, never a mix of two.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "api/oldest/qxux_page_settings.h"

// The parameter records of the cases name only the leading fields they set; the rest are zero.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace qx::testing {
namespace {

using printctl::LoadQxuxPageSettings;
using printctl::QxuxPageSettings;
using printctl::SaveQxuxPageSettings;

TEST(QxuxPageSettingsTest, ReadersSeeWholeSetsWhileOthersSave) {
  const QXXPrinterParams sets[2] = {{0, 0, {1200, 1800}, 0}, {0, 0, {-1, -2}, -3}};
  SaveQxuxPageSettings(sets[0]);
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&, w] {
      while (!stop.load()) SaveQxuxPageSettings(sets[w]);
    });
  }
  const QxuxPageSettings expected[2] = {{1200, 1800, 0}, {-1, -2, -3}};
  int mixed = 0;
  for (int i = 0; i < 20000; ++i) {
    const QxuxPageSettings seen = LoadQxuxPageSettings();
    if (!(seen == expected[0]) && !(seen == expected[1])) ++mixed;
  }
  stop = true;
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(0, mixed);
}

}  // namespace
}  // namespace qx::testing
