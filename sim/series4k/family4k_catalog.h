// The names under which the daemon's configuration creates printers of the 4k series: "4k-<id>"
// for each model by its printer id ("4k-14", "4k-151", "4k-185").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/series4k/family4k.h"

namespace qx::sim {

std::vector<std::string> Family4kNames();
// A fresh printer of that name in its default state; null for another name.
std::shared_ptr<Family4k> MakeFamily4k(const std::string& name);
// The USB product id the printer of that name is found at; nothing for another name.
std::optional<uint16_t> Family4kProductId(const std::string& name);

}  // namespace qx::sim
