// The families a device can be configured with by name (the daemon's config file and flags).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "family.h"

namespace qx::sim {

// A fresh family of that name; null for a name not in the catalog.
std::shared_ptr<Family> MakeFamily(const std::string& name);
std::vector<std::string> FamilyNames();

}  // namespace qx::sim
