// The names the daemon creates printers of the 23 family by, and the identity those printers have.
#include <gtest/gtest.h>

#include "sim/daemon_config.h"
#include "sim/family23/family23_catalog.h"
#include "sim/family23/family23_test_host.h"
#include "sim/family_catalog.h"

namespace qx::testing {
namespace {

using sim::Line23;
using sim::Printer23Config;

// Each name must give its line, model character and deck count, both from MakeFamily23 and from
// the daemon's catalog.
TEST(Family23Catalog, NamesCreateTheirUnits) {
  struct Case {
    const char* name;
    Line23 line;
    char model;
    bool dual;
  } cases[] = {
      {"23", Line23::k23, '^', false},       {"23-31", Line23::k23, '_', false},
      {"23-32", Line23::k23, '_', true},     {"23-2121", Line23::k23, 'V', true},
      {"23-2130", Line23::k23, 'P', false},  {"r85", Line23::kR85, '^', false},
      {"r85-36", Line23::kR85, '_', true},   {"r85-2141", Line23::kR85, '^', true},
      {"41", Line23::k41, '^', false},       {"41-44", Line23::k41, '_', false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto family = sim::MakeFamily23(k.name);
    ASSERT_NE(family, nullptr);
    const Printer23Config c = family->config();
    EXPECT_EQ(c.line, k.line);
    EXPECT_EQ(c.modelChar, k.model);
    EXPECT_EQ(c.dualDeck, k.dual);
    // The daemon's catalog hands out the same printers.
    auto listed = std::dynamic_pointer_cast<sim::Family23>(sim::MakeFamily(k.name));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->config().modelChar, k.model);
    EXPECT_NE(listed, family);  // a fresh printer each time
  }
  // None of these names is in the list: ids that are no unit under that line's name, an upper-case
  // line name, an empty id and the empty name.
  for (const char* unknown : {"23-33", "r85-2100", "41-2301", "R85", "23-", ""}) {
    EXPECT_EQ(sim::MakeFamily23(unknown), nullptr) << unknown;
  }
  const auto names = sim::Family23Names();
  // 17 names: one qualified name for each unit plus the three plain line names.
  EXPECT_EQ(names.size(), 17u);
  const auto all = sim::FamilyNames();
  for (const std::string& n : names) EXPECT_NE(std::find(all.begin(), all.end(), n), all.end()) << n;
}

// A device line and a function line naming r85-36 give one device whose first function holds the
// dual-deck Family23 of that unit.
TEST(Family23Catalog, DaemonConfigCreatesThePrinter) {
  sim::DaemonConfig config;
  std::string error;
  ASSERT_TRUE(sim::ParseConfigLines({"device 5A0001", "function r85-36 7f3e:2140 id=MDL:VU85D23D264D;"}, &config,
                                    &error))
      << error;
  ASSERT_EQ(config.devices.size(), 1u);
  // The parsed function holds its family as the base type; the cast shows that the daemon's parser
  // built a Family23.
  auto family = std::dynamic_pointer_cast<sim::Family23>(config.devices[0].functions[0].family);
  ASSERT_NE(family, nullptr);
  EXPECT_TRUE(family->config().dualDeck);
}

class Family23Identity : public Family23Test {};

// The device-ID text of each line's unit must carry that line's model.
TEST_F(Family23Identity, DeviceIdOfTheLine) {
  struct Case {
    int printerId;
    const char* model;
  } cases[] = {{2100, "MDL:QX85D23D264D;"}, {36, "MDL:VU85D23D264D;"}, {2300, "MDL:QXD41D;"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.printerId);
    AddPrinter23(k.printerId, "S" + std::to_string(k.printerId));
    EXPECT_NE(function_->deviceId().find(k.model), std::string::npos) << function_->deviceId();
  }
  // A function configured without a device-ID text still answers the line's.
  auto family = sim::MakeFamily23("41");
  auto bare = AddPrinter("5B0001", 0x2300, family);
  ASSERT_NE(bare, nullptr);
  WireClient control(socketPath());
  ASSERT_EQ(control.Open(bare->devicePath(), wire::kControl), wire::kOk);
  Bytes id;
  ASSERT_EQ(control.IoControl(sim::kDeviceIdControlCode, 256, {}, &id), wire::kOk);
  EXPECT_EQ(std::string(id.begin(), id.end()).find("MDL:QXD41D;"), 2u);  // after the length
  Bytes other;
  // A control code other than the device-ID one fails on the same channel.
  EXPECT_EQ(control.IoControl(0x220010, 256, {}, &other), wire::kFailed);
}

}  // namespace
}  // namespace qx::testing
