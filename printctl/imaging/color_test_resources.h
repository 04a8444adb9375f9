// Colour-table resources registered in the test program's own module (where the imaging code looks them
// up) for the length of one test.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "imaging/color_resources.h"
#include "platform/resources.h"

namespace qx::testing {

inline const int kTestResourceAnchor = 0;

class TestResources {
 public:
  void Add(int id, std::vector<uint8_t> bytes) {
    data_.push_back(std::move(bytes));
    registrars_.emplace_back(&kTestResourceAnchor, kColorResourceType, id, data_.back().data(), data_.back().size());
  }

 private:
  std::deque<std::vector<uint8_t>> data_;
  std::deque<plat::ResourceRegistrar> registrars_;  // unregistered before their bytes go
};

}  // namespace qx::testing
