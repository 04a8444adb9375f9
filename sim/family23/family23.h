// A virtual printer of the 23 family (the 23 line, R85 and 41, single or dual-deck): it answers the
// family's status, job-status, information, size-check, media, history, setting and maintenance
// commands from its state, and writes settings back into that state.
//
// Each command comes in a transfer of its own; a new transfer drops whatever reply the host left
// unread. A transfer that is no command of the family, or a malformed one, is taken and answered with
// nothing, as the printer would. A print (its header, then its planes over any number of transfers)
// is taken, printed for the configured time and recorded (sim/family23/family23_print.h); a header the
// printer cannot take, or a print that ends short or runs long, fails its transfer and is recorded as
// refused.
//
// The test's calls and the server's may come at the same time; the family guards its state itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/family.h"
#include "sim/family23/family23_command.h"
#include "sim/family23/family23_config.h"
#include "sim/family23/family23_print.h"
#include "sim/virtual_device.h"

namespace qx::sim {

// One phase of a job's state as the job-status reply reports it: its four state bytes, for `polls`
// replies (at least one) before the next phase; the last phase stays.
struct JobPhase23 {
  std::array<uint8_t, 4> state{};
  uint32_t polls = 1;
};
inline constexpr uint8_t kJobRunning23 = 0x20;   // state byte 0 of a job not finished
inline constexpr uint8_t kJobFinished23 = 0x80;  // state byte 0 of a finished job

struct PrintSizeCheck23 {
  uint16_t first = 0, second = 0;
  bool matte = false;
};

// What the printer was asked to do, for tests to inspect.
struct Family23Record {
  uint32_t wakeUps = 0;
  // The latest (kKeptRecordEntries), oldest first.
  std::vector<uint8_t> inkSkips;  // the deck characters
  std::vector<uint8_t> preHeats;  // taken: the deck looked at was clear
  uint32_t refusedPreHeats = 0;
  std::optional<PrintSizeCheck23> lastSizeCheck;
  uint32_t refusedPrintHeaders = 0;  // malformed print headers
  uint32_t receivedPrints = 0;       // every print taken
  std::vector<ReceivedPrint23> prints;  // the latest ones taken (kKeptPrints23), oldest first
  uint32_t refusedPrints = 0;        // every header, print or print data refused
  std::vector<PrintRefusal23> refusals;  // the latest (kKeptRefusals23), oldest first
  uint32_t printOutputFailures = 0;  // prints whose pictures could not be written
  std::string lastPrintOutputError;
  uint32_t ignoredTransfers = 0;  // unknown or malformed, left unanswered
  AdjustmentRecord23 adjustment;  // the test-mode commands
};

class Family23 : public Family {
 public:
  explicit Family23(Printer23Config config = {});

  Printer23Config config() const;
  void Configure(Printer23Config config);
  void Update(const std::function<void(Printer23Config&)>& change);
  // An error or state per deck (1 or 2): the six status bytes both the information and the
  // job-status replies carry.
  void SetDeckStatus(int deck, const std::array<uint8_t, 6>& status);
  // A printer that stays busy: the busy mark on every information reply until cleared.
  void SetBusy(bool busy);
  void SetJob(uint16_t jobNo, std::vector<JobPhase23> phases);
  void ClearJobs();
  Family23Record record() const;

  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;
  std::string ModelDeviceIdText() const override;
  // On every deck's six status bytes.
  bool ShowTrouble(Trouble trouble) override;
  void SetPictureFolder(const std::string& folder) override;

 private:
  struct JobScript {
    std::vector<JobPhase23> phases;
    size_t at = 0;
    uint32_t used = 0;
  };
  void Answer(const Command23& command, FamilyContext& context);
  // The state the replies show: the prints under way and the trouble over the configured state.
  Printer23Config Shown() const;
  bool TakeBusyMark(uint32_t now);
  std::array<uint8_t, 4> TakeJobState(uint16_t jobNo, uint32_t now);

  mutable std::mutex mutex_;
  Printer23Config config_;
  bool stayBusy_ = false;
  Trouble trouble_ = Trouble::kNone;
  uint32_t busyPollsLeft_ = 0;
  std::optional<uint32_t> wokeAt_;
  std::map<uint16_t, JobScript> jobs_;
  Family23Record record_;
  Printing23 prints_;
};

// A function of the family's line (its product id and device-ID text) answered by `family`.
FunctionSpec MakeFunctionSpec23(const std::shared_ptr<Family23>& family);

}  // namespace qx::sim
