// A virtual printer of the 4k series: answers the status, information, counter, serial-number,
// printer-value, access-mode, test-mode and error-history commands from its state, and keeps the
// printer number, the paper-rest warning level and the mechanism switches a host sets.
//
// What it does with each transfer:
// - a command it serves: answered (pending for the host's next reads) or taken silently;
// - a command of the print path (parameter pages, sharpening and contrast tables, image planes,
//   memory, print-out, cancel): served by its printing (sim/series4k/family4k_print.h), which refuses
//   and records what it cannot take;
// - unknown bytes, a malformed command, or a command the printer cannot answer now (an unknown
//   block code or index, the kind code outside access mode 3, the error history outside test mode,
//   an access code it does not know): taken and answered with nothing, the state unchanged.
//
// Its methods may be called by a test while the server uses the printer; it guards its state with
// a lock of its own.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "sim/family.h"
#include "sim/series4k/family4k_command.h"
#include "sim/series4k/family4k_print.h"
#include "sim/series4k/family4k_state.h"

namespace qx::sim {

class Family4k : public Family {
 public:
  // A printer of that model as it leaves the factory (DefaultPrinter4kState).
  explicit Family4k(int16_t printerID);
  explicit Family4k(Printer4kState state);

  // Changes the printer's state.
  template <class Fn>
  void Update(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    fn(state_);
  }
  // The status script starts now, on the platform clock.
  void SetStatusScript(std::vector<StatusPhase4k> phases);
  // One status shown from now on.
  void SetStatus(const Status4k& status);

  Printer4kState state() const;  // a copy
  // Well-formed commands refused, the latest (kKeptRecordEntries) in order.
  std::vector<Command4kKind> refusedCommands() const;
  // Transfers taken and ignored: unknown, malformed, or not answerable now.
  uint32_t unansweredCommands() const;
  // The prints taken and the print input refused (a copy).
  Print4kRecord printRecord() const;
  // Where its printing stands now: what a sorter beside it sees of it.
  PrintProgress4k progress();

  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;
  std::string ModelDeviceIdText() const override;
  // On the status block, in the codes of the model's series.
  bool ShowTrouble(Trouble trouble) override;
  void SetPictureFolder(const std::string& folder) override;

 private:
  enum class Outcome { Served, Ignored, Refused };
  Outcome Serve(const Command4k& command, std::span<const uint8_t> data, FamilyContext& context);
  Outcome ServeInfoBlock(uint8_t code, FamilyContext& context);
  Outcome ServeIndexedData(uint8_t index, FamilyContext& context);
  Outcome ServePrinterValue(uint8_t index, FamilyContext& context);
  Outcome ServeAccessMode(uint16_t code);
  Outcome ServeParameterPage(std::span<const uint8_t> page);
  // Page 0x26 also goes to the printing, which keeps the pages in force.
  void SetMechanismSwitches(std::span<const uint8_t> page);
  // `status` as the trouble shown changes it.
  Status4k WithTrouble(Status4k status) const;

  mutable std::mutex mutex_;
  Printer4kState state_;
  std::vector<Command4kKind> refused_;
  uint32_t unanswered_ = 0;
  Printing4k printing_;
  Trouble trouble_ = Trouble::kNone;
};

}  // namespace qx::sim
