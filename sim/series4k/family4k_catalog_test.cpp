// The names the daemon creates printers of the 4k series by.
#include "sim/series4k/family4k_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testing/isolated_env.h"
#include "sim/daemon_config.h"
#include "sim/family_catalog.h"

namespace qx::sim {
namespace {

// Every one of the 22 names must come back from the general MakeFamily as a Family4k whose id
// gives back the same name, and must appear among FamilyNames.
TEST(Family4kCatalog, EveryModelHasANameThatCreatesIt) {
  const std::vector<std::string> names = Family4kNames();
  ASSERT_EQ(names.size(), 22u);
  const std::vector<std::string> all = FamilyNames();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto family = std::dynamic_pointer_cast<Family4k>(MakeFamily(name));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ("4k-" + std::to_string(family->state().printerID), name);
    // Compares the pointers, so two calls must not share one printer.
    EXPECT_NE(family, MakeFamily4k(name));  // a fresh printer each time
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end());
  }
  // The default state of the 4k-156 model carries kind code 'V'.
  EXPECT_EQ(MakeFamily4k("4k-156")->state().kindCode, 'V');
  // Unknown ids, an empty or missing id, a capital K and a trailing space all find no model, since
  // names match exactly.
  for (const char* unknown : {"4k-150", "4k-1000", "4k-", "4k", "4K-14", "4k-14 ", ""}) {
    EXPECT_EQ(MakeFamily4k(unknown), nullptr) << unknown;
  }
}

TEST(Family4kCatalog, DaemonConfigCreatesThePrinter) {
  DaemonConfig config;
  std::string error;
  // A function line naming 4k-183 gives the device a Family4k of that id, whose printer value 0 is
  // 0x1001 in its default state.
  ASSERT_TRUE(ParseConfigLines({"device 5A0001", "function 4k-183 7f3e:0180"}, &config, &error)) << error;
  ASSERT_EQ(config.devices.size(), 1u);
  auto family = std::dynamic_pointer_cast<Family4k>(config.devices[0].functions[0].family);
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->state().printerID, 183);
  EXPECT_EQ(family->state().printerValues.at(0), 0x1001);
}

TEST(Family4kCatalog, TheDaemonsOutputFolderTakesThePrintersPictures) {
  qx::testing::TempFolder prints;
  DaemonConfig config;
  std::string error;
  // The --output folder given to the daemon becomes the printer's printOutputFolder.
  ASSERT_TRUE(ParseDaemonArguments({"--output", prints.path(), "--device", "5A0002 4k-180 7f3e:0180"}, &config,
                                   &error))
      << error;
  auto family = std::dynamic_pointer_cast<Family4k>(config.devices.at(0).functions.at(0).family);
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->state().print.printOutputFolder, prints.path());
}

}  // namespace
}  // namespace qx::sim
