// What a device function tells its family of the host's bulk-out connections.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device_function.h"
#include "echo_family.h"
#include "wire_protocol.h"

namespace qx::sim {
namespace {

// Counts the ends of bulk-out connections it is told of: each cuts off what was being sent.
class EndCountingFamily : public EchoFamily {
 public:
  void OnBulkOutEnded(FamilyContext&) override { ++ends; }
  int ends = 0;
};

TEST(DeviceFunctionTest, OnlyTheEndOfTheConnectionThatSentLastCutsItsDataOff) {
  auto family = std::make_shared<EndCountingFamily>();
  DeviceFunction function(FunctionIdentity{}, {wire::kBulkOut, wire::kBulkIn}, family);
  int earlier = 0, later = 0;  // two host connections, by their addresses
  const std::vector<uint8_t> data = {1, 2, 3};
  ASSERT_EQ(function.Write(wire::kBulkOut, data, &earlier).status, wire::kOk);
  ASSERT_EQ(function.Write(wire::kBulkOut, data, &later).status, wire::kOk);
  const int cut = family->ends;  // what the earlier one left, cut off as the later one began
  // The earlier job's pipe closes while the later one sends: nothing of the later one is cut.
  function.BulkOutEnded(&earlier);
  EXPECT_EQ(family->ends, cut);
  function.BulkOutEnded(&later);
  EXPECT_EQ(family->ends, cut + 1);
  // Told once: its data are gone already.
  function.BulkOutEnded(&later);
  EXPECT_EQ(family->ends, cut + 1);
}

TEST(DeviceFunctionTest, DataThroughAnotherConnectionCutsOffWhatTheLastOneLeft) {
  auto family = std::make_shared<EndCountingFamily>();
  DeviceFunction function(FunctionIdentity{}, {wire::kBulkOut, wire::kBulkIn}, family);
  int first = 0, second = 0;
  const std::vector<uint8_t> data = {1, 2, 3};
  ASSERT_EQ(function.Write(wire::kBulkOut, data, &first).status, wire::kOk);
  ASSERT_EQ(function.Write(wire::kBulkOut, data, &first).status, wire::kOk);
  EXPECT_EQ(family->ends, 0);
  // The first's end is not heard of yet when the next job's data come.
  ASSERT_EQ(function.Write(wire::kBulkOut, data, &second).status, wire::kOk);
  EXPECT_EQ(family->ends, 1);
  function.BulkOutEnded(&first);
  EXPECT_EQ(family->ends, 1);
}

}  // namespace
}  // namespace qx::sim
