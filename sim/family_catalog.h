// The families a device can be configured with by name (the daemon's config file and flags).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "family.h"

namespace qx::sim {

// A fresh family of that name; null for a name not in the catalog.
std::shared_ptr<Family> MakeFamily(const std::string& name);
std::vector<std::string> FamilyNames();
// The USB product id a printer family of that name serves; nothing for a plain device's family,
// which serves any, and for a name not in the catalog.
std::optional<uint16_t> FamilyProductId(const std::string& name);

}  // namespace qx::sim
