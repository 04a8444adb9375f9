/*
 * Maps each Trouble to its name and back through one table, and joins all the names for messages.
 */
#include "sim/trouble.h"

#include <array>
#include <utility>

namespace qx::sim {

namespace {
constexpr std::array<std::pair<Trouble, const char*>, 8> kNames = {{
    {Trouble::kNone, "none"},
    {Trouble::kPaperOut, "paper-out"},
    {Trouble::kCoverOpen, "cover-open"},
    {Trouble::kError, "error"},
    {Trouble::kBusy, "busy"},
    {Trouble::kFailedTransfer, "failed-transfer"},
    {Trouble::kShortTransfer, "short-transfer"},
    {Trouble::kUnplugged, "unplugged"},
}};
}  // namespace

std::string TroubleName(Trouble trouble) {
  for (const auto& [t, name] : kNames) {
    if (t == trouble) return name;
  }
  // A value that is not in the table gets "?".
  return "?";
}

std::optional<Trouble> TroubleNamed(std::string_view name) {
  for (const auto& [t, n] : kNames) {
    // The match is exact and case-sensitive; an unknown name gives nullopt.
    if (name == n) return t;
  }
  return std::nullopt;
}

std::string TroubleNames() {
  std::string names;
  // The separator goes only between names, giving "none, paper-out, ...".
  for (const auto& [t, name] : kNames) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

}  // namespace qx::sim
