// A family that answers every bulk-out transfer with the same bytes: a transport check.
#pragma once

#include "sim/family.h"

namespace qx::sim {

class EchoFamily : public Family {
 public:
  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;
};

}  // namespace qx::sim
