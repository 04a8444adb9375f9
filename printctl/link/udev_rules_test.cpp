// The udev rules that ship for real printers give access to the devices of the model tables, and to no
// other device of the vendor.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "profile/build_profile.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN
namespace {

// vendor id * 65536 + product id
uint32_t UdevDeviceKey(uint32_t vendorId, uint32_t productId) { return vendorId << 16 | productId; }

// How often each device is named by a rule of the file; a rule that does not name both ids counts
// under the key 0xFFFFFFFF, as it would match more than one device.
std::map<uint32_t, int> UdevRuleDevices(const std::string& path) {
  static const std::regex kVendor(R"re(ATTR\{idVendor\}=="([0-9a-f]{4})")re");
  static const std::regex kProduct(R"re(ATTR\{idProduct\}=="([0-9a-f]{4})")re");
  std::map<uint32_t, int> devices;
  std::ifstream in(path);
  EXPECT_TRUE(in.is_open()) << path;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::smatch vendor, product;
    const bool named = std::regex_search(line, vendor, kVendor) && std::regex_search(line, product, kProduct);
    ++devices[named ? UdevDeviceKey(std::stoul(vendor[1], nullptr, 16), std::stoul(product[1], nullptr, 16))
                    : 0xFFFFFFFFu];
  }
  return devices;
}

TEST(UdevRulesTest, NameTheDevicesOfTheModelTableEachOnce) {
  const std::map<uint32_t, int> rules = UdevRuleDevices(QX_UDEV_RULES_FILE);
  std::set<uint32_t> table;
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable) table.insert(UdevDeviceKey(row.vendorId, row.productId));
  for (uint32_t device : table) {
    EXPECT_EQ(rules.count(device), 1u) << std::hex << "no rule for " << device;
  }
  for (const auto& [device, count] : rules) {
    EXPECT_EQ(count, 1) << std::hex << device << " named more than once";
    // The full build's table holds every device the second build's does: the file is the full one's.
    if constexpr (!BuildProfile::kIsSecond) {
      EXPECT_EQ(table.count(device), 1u) << std::hex << device << " is no device of the model table";
    }
  }
  EXPECT_EQ(rules.count(0xFFFFFFFFu), 0u) << "a rule for more than one device";
}

}  // namespace
QX_PRINTCTL_END
