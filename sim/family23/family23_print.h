// What a printer of the 23 family does with prints: it takes a print header and the planes after it
// (refusing a header it cannot take, a job that ends short or runs long), prints the job on a deck
// for the configured time, answers its state by its printer job number, shows the deck busy
// meanwhile, and counts the sheet once it has printed.
//
// While a print is coming every transfer is plane data, except a command of the family in a
// transfer of its own: that ends the print short, and is answered. A print header there is taken as
// data, as the printer cannot tell it from samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "sim/family23/family23_command.h"
#include "sim/family23/family23_config.h"
#include "sim/family23/family23_print_intake.h"
#include "sim/picture_writer.h"

namespace qx::sim {

struct Family23Record;
struct PrintSizeCheck23;

// The record keeps the latest prints whole, at most this many and this many bytes of samples (the
// newest always); its counts cover every print.
inline constexpr size_t kKeptPrints23 = 16;
inline constexpr uint64_t kKeptPrintBytes23 = 256ull << 20;
inline constexpr size_t kKeptRefusals23 = 16;

class Printing23 {
 public:
  // One bulk-out transfer and the command decoded from it. Whether the transfer is taken, when it
  // belongs to a print; nothing when it is for the command set, which then answers `command` (if
  // any). `device` names the printer's pictures.
  std::optional<bool> OnTransfer(std::span<const uint8_t> data, const std::optional<Command23>& command,
                                 const std::string& device, uint32_t now, Printer23Config* config,
                                 Family23Record* record);
  // A transfer the command set did not know: recorded as refused when it follows a print's end.
  void OnIgnored(size_t bytes, const std::string& device, Family23Record* record);
  // Ends the prints whose time (and polls) are up: their decks are free again, their sheets counted.
  void Settle(uint32_t now, Printer23Config* config);
  // The four state bytes of a job-status poll for a printed job; nothing for a number no print
  // carried.
  std::optional<std::array<uint8_t, 4>> TakeJobState(uint16_t jobNo, uint32_t now, Printer23Config* config);
  // The printer as its replies show it: a printing deck busy, the size check busy while no deck is
  // free, and the media left after all jobs less the sheets still printing (unless configured).
  Printer23Config Shown(const Printer23Config& config) const;
  // A job script set for that number (or for all) takes over from the printed job.
  void Forget(uint16_t jobNo);
  void ForgetAll();
  // The record's prints are whole once their pictures are written and delivered (picture_writer.h).
  PictureWriter& pictures() const { return pictures_; }

 private:
  struct Job {
    int deck = 1;
    uint32_t startedAt = 0;
    uint32_t runMs = 0;
    uint32_t pollsNeeded = 0;
    uint32_t polls = 0;
    bool finished = false;
  };
  bool OnHeader(std::span<const uint8_t> data, const std::string& device, Printer23Config* config,
                Family23Record* record);
  bool OnPlaneData(std::span<const uint8_t> data, const std::string& device, uint32_t now,
                   Printer23Config* config, Family23Record* record);
  void Start(ReceivedPrint23 print, const std::string& device, uint32_t now, Printer23Config* config,
             Family23Record* record);
  int DeckFor(const PrintHeader23& header, const Printer23Config& config, const PrintSizeCheck23* sizeCheck) const;
  bool CanTake(int deck, const Printer23Config& config, const PrintSizeCheck23* sizeCheck) const;
  size_t Pending(int deck) const;  // jobs still printing on the deck
  static void Finish(Job* job, Printer23Config* config);
  // Recorded, and noticed with the printer's name.
  static void Refuse(std::string reason, std::optional<uint16_t> jobNo, const std::string& device,
                     Family23Record* record);
  static void Keep(ReceivedPrint23 print, Family23Record* record);

  std::optional<PrintIntake23> intake_;
  std::optional<uint16_t> justEnded_;  // the job the latest transfer completed
  std::optional<uint16_t> afterEnd_;   // the job the transfer before the current one completed
  std::map<uint16_t, Job> jobs_;
  mutable PictureWriter pictures_;  // written to and delivered under the printer's lock
};

}  // namespace qx::sim
