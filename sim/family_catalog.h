// The families a device can be configured with by name (the daemon's config file and flags).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/family.h"

namespace qx::sim {

// A fresh family of that name; null for a name not in the catalog.
std::shared_ptr<Family> MakeFamily(const std::string& name);
std::vector<std::string> FamilyNames();
// The USB product id a printer family of that name serves; nothing for a plain device's family,
// which serves any, and for a name not in the catalog.
std::optional<uint16_t> FamilyProductId(const std::string& name);
// The vendor id whose devices at that product id the printer searches look for (the default vendor's,
// model 16's own).
uint16_t FamilySearchVendorId(const std::string& name);
// The libraries of the SDK whose printer search finds a printer of the family at its ids: "Fendral",
// "Fendral, Pelvant", or "Qorvane only" where the model tables name no such device (Qorvane lists it
// as it lists every device, but no library prints on it).
std::string FamilyFoundBy(const std::string& name);

}  // namespace qx::sim
