// A virtual model-16 printer. It answers the media, free-buffer, sheet, firmware, life-counter and
// status queries from its state, keeps the overcoat and multi-cut settings a host sends, and takes a
// print as three BMP planes followed by the start command. A print takes one of its print buffers
// until it has printed: the print time in force after the one before it ended; then the life counter
// rises.
//
// The printer comes in two kinds, as each printer-control build knows it: the full build's answers
// each query with its text alone and counts its sheets from 50 up; the second build's fills each
// reply to the size the host reads (8 bytes, 12 for the life counter and the sheets, 256 for the
// firmware: the text, a CR and zero bytes) and reports its sheets as they are.
//
// Faults a test sets: buffers that stay busy for ever (no free buffer is reported and nothing
// prints), and an error status number reported in place of the printer's own.
//
// Unknown or malformed commands are taken and answered with nothing; print input it cannot take is
// refused and recorded. Its methods may be called by a test while the server uses the printer; it
// guards its state with a lock of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/family.h"
#include "sim/model16/family16_command.h"
#include "sim/picture_writer.h"
#include "sim/virtual_device.h"

namespace qx::sim {

// The product id model 16 is found at (its vendor is not the default one).
inline constexpr uint16_t kVendorId16 = 0x2C51;
inline constexpr uint16_t kProductId16 = 0x0025;
inline constexpr const char* kFamilyName16 = "16";
inline constexpr const char* kFamilyName16Second = "16-second";

enum class Printer16Kind { kFullBuild, kSecondBuild };

struct Printer16State {
  Printer16Kind kind = Printer16Kind::kFullBuild;
  int32_t mediaNumber = 12;
  int32_t printBuffers = 2;
  uint32_t lifeCounter = 1000;
  int32_t sheetsLeft = 200;  // the full build's kind reports this number plus 50
  std::string firmware = "QX16 F/W 1.00";
  uint32_t printTimeMs = 5000;
  bool buffersStuck = false;             // fault: no buffer ever frees, nothing prints
  std::optional<int32_t> errorStatus;    // fault: this status number is reported
  // The settings as the host left them.
  std::optional<int32_t> overcoat;
  std::optional<int32_t> multiCut;
  // Where each print taken is written as a picture (PNG); empty: nowhere. The folder must exist.
  std::string printOutputFolder;
};

struct ReceivedPrint16 {
  uint32_t sequence = 0;  // 1 for the first print taken
  int32_t overcoat = -1;  // the settings in force; -1 when none came
  int32_t multiCut = -1;
  // Blue, green and red, as the host sent them ("YPLANE", "MPLANE", "CPLANE").
  std::vector<Plane16> planes;
  bool printed = false;
  std::vector<std::string> files;  // the pictures written of it
};

class Family16 : public Family {
 public:
  Family16() = default;
  explicit Family16(Printer16State state) : state_(std::move(state)) {}

  template <class Fn>
  void Update(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    fn(state_);
  }
  Printer16State state() const;                // a copy
  // The latest prints taken (kKeptPrintRecords), in order; their sequence numbers count every print.
  std::vector<ReceivedPrint16> prints() const;
  // Why print input was refused, the latest (kKeptRecordEntries) in order.
  std::vector<std::string> refusals() const;
  uint32_t unansweredCommands() const;
  // Queries served, by command argument ("MEDIA", "STATUS", ...).
  uint32_t queries(const std::string& argument) const;

  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;
  void OnBulkOutEnded(FamilyContext& context) override;
  // On the status number; busy also on the free buffers.
  bool ShowTrouble(Trouble trouble) override;
  void SetPictureFolder(const std::string& folder) override;

 private:
  struct Job {
    uint32_t sequence;
    uint32_t startedAt;  // of the print under way; the others are timed when they begin
  };
  // A command whose data block is still arriving.
  struct Intake {
    Command16 command;
    std::vector<uint8_t> data;
    uint32_t expected;
  };

  void Advance(uint32_t now);
  int32_t FreeBuffers() const;
  bool Serve(const Command16& command, FamilyContext& context);
  bool ServeData(const Intake& intake, FamilyContext& context);
  bool Start(FamilyContext& context);
  bool Refuse(const std::string& reason);
  // `fixedSize`: the reply's size from the second build's kind of printer.
  void Answer(const std::string& argument, const std::string& text, size_t fixedSize, FamilyContext& context);

  mutable std::mutex mutex_;
  Printer16State state_;
  std::optional<Intake> intake_;
  std::vector<Plane16> planes_;  // of the print being sent
  std::deque<Job> jobs_;         // taken, not yet printed
  std::vector<ReceivedPrint16> prints_;
  uint32_t printsTaken_ = 0;
  std::vector<std::string> refusals_;
  std::vector<std::pair<std::string, uint32_t>> queries_;
  uint32_t unanswered_ = 0;
  Trouble trouble_ = Trouble::kNone;
  mutable PictureWriter pictures_;  // written to and delivered under mutex_
};

// A function at model 16's USB ids, answered by `family`.
FunctionSpec MakeFunctionSpec16(const std::shared_ptr<Family16>& family);

// The print's picture: 8-bit RGB, rows from the top; empty without three planes of one height.
std::vector<uint8_t> PrintPictureRgb16(const ReceivedPrint16& print);
// Queues the picture on `writer`, for `folder`, as "<device>_print<sequence>.png" (numbered when
// taken).
void WritePrintPicture16(PictureWriter& writer, const std::string& folder, const std::string& device,
                         const ReceivedPrint16& print, PictureWriter::Done done);

}  // namespace qx::sim
