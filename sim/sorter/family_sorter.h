// A virtual sorter unit, the second function of a composite device whose first is the printer it
// sorts for. It keeps the switches and mode a host sets, answers the status and job queries from its
// state, and moves its jobs on as its printer prints: a job becomes the current one when it is the
// oldest not finished, is started (2) once the printer prints or counts a sheet, takes sheets (3, its
// tag the sheets counted since it became current), sorts (4) once the printer stops, and is finished
// (15), one step a job query. The host ends a finished job; a move started by the host keeps the
// order busy for a while and empties the bins.
//
// Unknown or malformed transfers, and jobs past the capacity, are taken and answered with nothing.
// Its methods may be called by a test while the server uses the sorter; it guards its state with a
// lock of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/family.h"
#include "sim/sorter/family_sorter_command.h"
#include "sim/sorter/family_sorter_state.h"
#include "sim/virtual_device.h"

namespace qx::sim {

class Family4k;

// What the sorter sees of its printer.
struct SorterFeed {
  uint32_t sheets = 0;  // sheets the printer has printed so far
  bool printing = false;
};

inline constexpr const char* kSorterFamilyName = "sorter";
// The USB product id of the sorter units, whose printer id is 1000.
inline constexpr uint16_t kSorterProductId = 0x1000;

class FamilySorter : public Family {
 public:
  using FeedSource = std::function<SorterFeed()>;

  FamilySorter() = default;
  explicit FamilySorter(SorterState state) : state_(std::move(state)) {}

  // The printer it sorts for: the sheets it has printed, each as it comes out, and whether it shows a
  // printing stage (its own printing or its scripted status).
  void LinkPrinter(const std::shared_ptr<Family4k>& printer);
  // Or any source; none: no job ever moves on.
  void SetFeed(FeedSource feed);

  template <class Fn>
  void Update(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    fn(state_);
  }
  SorterState state() const;  // a copy

  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;

 private:
  bool Serve(const SorterCommand& command, FamilyContext& context);
  void CreateJob(const SorterCommand& command);
  // One step of the current job, and the next job becomes current when one finishes.
  void Advance();
  void MakeCurrent(SorterJob& job, const SorterFeed& feed);
  SorterFeed Feed() const;
  std::vector<uint8_t> StatusReply(uint32_t now);
  // An absent job's entry for null.
  static std::vector<uint8_t> JobEntry(const SorterJob* job);

  mutable std::mutex mutex_;
  SorterState state_;
  FeedSource feed_;
};

// Links each sorter function of the device to the device's first 4k-series printer function.
void LinkSortersOfDevice(DeviceSpec& device);

}  // namespace qx::sim
