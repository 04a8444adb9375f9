// The names under which the daemon's configuration creates printers of the 23 family: "<line>-<id>"
// for each unit by its printer id ("23-2131", "r85-36", "41-44"), and the plain line names "23",
// "r85" and "41" for the single-deck units with the lines' family ids (2100, 2140, 2300).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/family23/family23.h"

namespace qx::sim {

std::vector<std::string> Family23Names();
// A fresh printer of that name in its default state; null for another name.
std::shared_ptr<Family23> MakeFamily23(const std::string& name);
// The USB product id the printer of that name is found at (its line's); nothing for another name.
std::optional<uint16_t> Family23ProductId(const std::string& name);

}  // namespace qx::sim
