/*
 * Echoes each bulk-out transfer back as pending bulk-in bytes and never refuses a transfer.
 */
#include "sim/echo_family.h"

namespace qx::sim {

bool EchoFamily::OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) {
  context.Reply(data);
  return true;
}

}  // namespace qx::sim
