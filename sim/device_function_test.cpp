// What a device function tells its family of the host's bulk-out connections.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/device_function.h"
#include "sim/echo_family.h"
#include "sim/wire_protocol.h"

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

// A daemon's printer after many prints: no record of the bytes sent was asked for, so none is kept.
TEST(DeviceFunctionRecordTest, AFunctionKeepsNoRecordUnlessOneIsAsked) {
  DeviceFunction function(FunctionIdentity{}, {wire::kControl, wire::kBulkOut, wire::kBulkIn},
                          std::make_shared<EchoFamily>());
  const std::vector<uint8_t> band(320 * 3 * 16, 0x5A);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(function.Write(wire::kBulkOut, band).status, wire::kOk);
    ASSERT_EQ(function.IoControl(wire::kControl, 0, 64, band).status, wire::kFailed);
  }
  EXPECT_TRUE(function.bulkOutTransfers().empty());
  EXPECT_TRUE(function.ioControls().empty());
  // Asked for, it keeps what comes from then on.
  function.KeepRecord(true);
  ASSERT_EQ(function.Write(wire::kBulkOut, std::vector<uint8_t>{1, 2}).status, wire::kOk);
  function.IoControl(wire::kControl, 7, 64, std::vector<uint8_t>{3});
  EXPECT_EQ(function.bulkOutTransfers(), (std::vector<std::vector<uint8_t>>{{1, 2}}));
  ASSERT_EQ(function.ioControls().size(), 1u);
  EXPECT_EQ(function.ioControls()[0].code, 7u);
}

TEST(DeviceFunctionRecordTest, AKeptRecordHoldsTheLatestTransfersWithinItsBound) {
  DeviceFunction function(FunctionIdentity{}, {wire::kControl, wire::kBulkOut, wire::kBulkIn},
                          std::make_shared<EchoFamily>());
  function.KeepRecord(true);
  constexpr size_t kTransfer = 1 << 20;
  constexpr size_t kTransfers = kRecordedBulkOutBytes / kTransfer + 8;
  for (size_t i = 0; i < kTransfers; ++i) {
    ASSERT_EQ(function.Write(wire::kBulkOut, std::vector<uint8_t>(kTransfer, static_cast<uint8_t>(i))).status,
              wire::kOk);
  }
  for (size_t i = 0; i < kRecordedIoControls + 5; ++i) {
    function.IoControl(wire::kControl, static_cast<uint32_t>(i), 0, {});
  }
  const auto transfers = function.bulkOutTransfers();
  ASSERT_EQ(transfers.size(), kRecordedBulkOutBytes / kTransfer);
  EXPECT_EQ(transfers.back().front(), static_cast<uint8_t>(kTransfers - 1));
  EXPECT_EQ(transfers.front().front(), static_cast<uint8_t>(kTransfers - transfers.size()));
  const auto controls = function.ioControls();
  ASSERT_EQ(controls.size(), kRecordedIoControls);
  EXPECT_EQ(controls.back().code, kRecordedIoControls + 4);
  // A transfer larger than the bound is kept alone.
  ASSERT_EQ(function.Write(wire::kBulkOut, std::vector<uint8_t>(kRecordedBulkOutBytes + 1, 9)).status, wire::kOk);
  EXPECT_EQ(function.bulkOutTransfers().size(), 1u);
}

}  // namespace
}  // namespace qx::sim
