// What a 4k-series printer does with prints. It keeps the parameter pages, sharpening table and
// contrast tables a host sends; takes three colour planes (each behind its image header) into the
// job it is building; and, at the print-out, gives the job one of its two memory frames and prints it
// sheet by sheet through the printing stages, showing the stage, the sheets left and the frames in
// use in its status block, until the frame is free again.
//
// A job with a matte layer (page 0x20 byte 16 set) waits after its colour print-out for a 16-bit
// matte plane and the matte print-out 'X'. The sorter printers print out with 'U' and a value and
// answer it (E4 'P' 'U' 00 and 1 when taken, 0 when not); the others with their model's letter.
//
// While a plane comes every transfer is its data, except a command of the series in a transfer of its
// own: that ends the plane short, and is served. Anything the printer cannot take is refused (its
// transfer fails, or for the sorter print-out it answers 0) and recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "sim/family.h"
#include "sim/picture_writer.h"
#include "sim/series4k/family4k_command.h"
#include "sim/series4k/family4k_print_intake.h"
#include "sim/series4k/family4k_print_record.h"
#include "sim/series4k/family4k_state.h"
#include "sim/series4k/family4k_status.h"

namespace qx::sim {

// The sheets a printer has printed, the one being printed now counted as it comes out, and whether
// it shows a printing stage.
struct PrintProgress4k {
  uint32_t sheets = 0;
  bool printing = false;
};

class Printing4k {
 public:
  // Whether the next transfer is plane data.
  bool ReceivingPlane() const { return intake_.has_value(); }
  // A transfer while a plane comes; false when refused.
  bool OnPlaneData(std::span<const uint8_t> data, FamilyContext& context, Printer4kState* state);
  // A command in a transfer of its own while a plane comes.
  void EndPlaneShort();
  // A print-path command (parameter page, sharpening or contrast table, image header, memory,
  // print-out, cancel); false when refused.
  bool OnCommand(const Command4k& command, std::span<const uint8_t> data, FamilyContext& context,
                 Printer4kState* state);
  // The status block at `now`: the scripted status with the printing state laid over it.
  Status4k Shown(const Status4k& scripted, uint32_t now, Printer4kState* state);
  // The printing brought up to `now`, as a sorter beside the printer sees it.
  PrintProgress4k Progress(const Status4k& scripted, uint32_t now, Printer4kState* state);
  // Its record is whole once its pictures are written and delivered (picture_writer.h).
  const Print4kRecord& record() const { return record_; }
  PictureWriter& pictures() const { return pictures_; }

 private:
  // The job being built: its planes, and whether its colour print-out has come (matte jobs).
  struct Pending {
    std::vector<Plane4k> planes;
    std::optional<Plane4k> matte;
    bool awaitingMatte = false;
    bool empty() const { return planes.empty() && !awaitingMatte; }
  };
  struct Job {
    uint32_t sequence = 0;
    uint16_t sheets = 1;
    uint16_t printed = 0;
    uint8_t frame = 0;
    uint32_t printOutAt = 0;
    uint32_t startedAt = 0;  // set once the job is first in line
    bool started = false;
  };

  bool OnPage(std::span<const uint8_t> page);
  bool OnImageHeader(std::span<const uint8_t> data, const Printer4kState& state);
  bool OnPrintOut(uint8_t letter, FamilyContext& context, Printer4kState* state);
  bool OnSorterPrintOut(uint8_t letter, uint16_t value, FamilyContext& context, Printer4kState* state);
  bool OnContrastTable(const Command4k& command, std::span<const uint8_t> data, FamilyContext& context,
                       Printer4kState* state);
  bool ColourPrintOut(uint8_t letter, std::optional<uint16_t> value, FamilyContext& context,
                      Printer4kState* state);
  bool Start(uint8_t letter, std::optional<uint16_t> value, FamilyContext& context, Printer4kState* state);
  void Advance(uint32_t now, Printer4kState* state);
  void Finish(const Job& job, bool cancelled, Printer4kState* state);
  void UpdateRecorded(const Job& job, bool cancelled);
  uint8_t FramesInUse() const;
  bool Refuse(std::string reason);

  std::map<uint8_t, Page4k> pages_;
  std::vector<uint8_t> sharpnessTable_;
  Pending pending_;
  std::optional<PlaneIntake4k> intake_;
  bool intakeIsMatte_ = false;
  std::deque<Job> jobs_;  // printed out, in print order; the first is printing
  bool printEnded_ = false;  // a job ended and no new one came since (series 8 shows it)
  Print4kRecord record_;
  mutable PictureWriter pictures_;  // written to and delivered under the printer's lock
};

}  // namespace qx::sim
