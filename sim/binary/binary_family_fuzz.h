// What the fuzz harnesses of the binary models' printers share: one transfer fed to a fresh printer
// twice, so that a settings block is followed by what comes next; any reply opens with the reply mark.
#pragma once

#include <cstdlib>
#include <deque>
#include <span>

#include "sim/binary/binary_command.h"
#include "sim/family.h"

namespace qx::sim {

template <class Printer>
void FeedTwiceToAFreshPrinter(std::span<const uint8_t> bytes) {
  FunctionIdentity identity;
  identity.serial = "FUZZ";
  std::deque<uint8_t> pending;
  FamilyContext context(identity, pending);
  Printer printer;
  printer.OnBulkOut(bytes, context);
  printer.OnBulkOut(bytes, context);
  if (!pending.empty() && pending.front() != kBinaryReplyMark) std::abort();
}

}  // namespace qx::sim
