// A virtual printer of the oldest series (printer ids 1 to 6), written from the printer's side of its
// command language: every command is one 64-byte block (the sharpening block 128 bytes), data follows
// its header in 64-byte multiples, and the printer answers its read requests with fixed-size replies.
// A read with nothing queued returns the current 8-byte status, as the printer sends status unasked.
//
// A print-out of the planes taken prints them: the stages '0', 'Y', 'M', 'C', 'P', '1' pass on the
// platform clock for each copy, and the status drops back to '0' between sheets. Printer 5 takes a
// page longer than 3134 lines only one plane at a time, each printed out before the next comes.
// Finished pages are recorded and, when a folder is set, written as PNG pictures.
//
// Its methods may be called by a test while the server uses the printer; it guards its state with a
// lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sim/family.h"
#include "sim/picture_writer.h"

namespace qx::sim {

struct OldestStatus {
  uint8_t group = 0;
  uint8_t kind = 0;
  uint8_t code = 0;
  uint8_t sub = 0;
  bool operator==(const OldestStatus&) const = default;
};

// One finished page: its size and the three planes as they came, joined.
struct OldestPage {
  int32_t width = 0;
  int32_t height = 0;
  bool turned = false;
  int32_t copies = 1;
  int32_t printOuts = 0;  // print-outs it took
  std::array<std::vector<uint8_t>, 3> planes;
};

// How many finished pages, parameter blocks and images a printer keeps for inspection (the latest).
inline constexpr size_t kKeptOldest = 64;

struct OldestPrinterState {
  int16_t printerID = 3;
  OldestStatus status;   // shown when not printing
  std::array<uint8_t, 10> number{};
  uint8_t mediaIc = 0x11;
  std::array<char, 15> firmware{'1', '.', '0', '0', 'A', '2', '.', '0', '0', 'B', '3', '.', '0', '0', 'C'};
  int32_t totalCount = 0;  // sheets printed, reported as six BCD digits
  uint16_t restSheet = 500;
  uint8_t restState = 0;
  int32_t warningLevel = -1;
  uint32_t stageMs = 300;  // how long each stage of a sheet lasts
  // The parameter pages and blocks taken, as they came.
  std::vector<std::vector<uint8_t>> pages;
  std::vector<std::vector<uint8_t>> images;  // ESC Z T data, joined per image
  // Where finished pages are written as pictures (PNG); empty: nowhere. The folder must exist.
  std::string printOutputFolder;
};

class FamilyOldest : public Family {
 public:
  explicit FamilyOldest(int16_t printerID);

  template <class Fn>
  void Update(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    fn(state_);
  }
  void SetStatus(const OldestStatus& status);
  // The next `reads` status replies alternate with `other` before the status settles.
  void SetFlapping(const OldestStatus& other, uint32_t reads);
  void SetPictureFolder(const std::string& folder) override;

  OldestPrinterState state() const;
  std::vector<OldestPage> pages() const;
  // The latest pictures written (kKeptOldest), in order.
  std::vector<std::string> pictures() const;
  // Blocks taken and ignored: unknown or malformed commands, data the printer could not take.
  uint32_t refused() const;
  bool printing() const;

  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;
  void OnBulkOutEnded(FamilyContext& context) override;
  void OnBulkInRead(uint32_t maxBytes, FamilyContext& context) override;
  bool ReadWaitsForData() const override { return false; }
  std::string ModelDeviceIdText() const override;
  // On every status reply, printing or not.
  bool ShowTrouble(Trouble trouble) override;

  // The 8-byte status reply of a status.
  static std::vector<uint8_t> StatusReply(const OldestStatus& status);

 private:
  enum class Expect { Command, Page, Number, Tables, Plane, Image };
  bool ServeCommand(std::span<const uint8_t> block, FamilyContext& context);
  void ServeRead(uint8_t n, FamilyContext& context);
  void TakeData(std::span<const uint8_t> data);
  void PrintOut(const FamilyContext& context);
  OldestStatus CurrentStatus(uint32_t now);
  void FinishPage(const FamilyContext& context);

  mutable std::mutex mutex_;
  OldestPrinterState state_;
  Expect expect_ = Expect::Command;
  size_t expectBytes_ = 0;
  std::vector<uint8_t> data_;
  int planeIndex_ = 0;
  // The page being taken.
  OldestPage page_;
  std::array<bool, 3> planeTaken_{};
  std::array<bool, 3> planePrinted_{};
  int32_t copies_ = 1;
  bool turnedPage_ = false;
  // The print in progress.
  bool printing_ = false;
  uint32_t printStart_ = 0;
  int32_t printSheets_ = 0;
  bool pageDone_ = false;
  OldestStatus flapOther_;
  uint32_t flapReads_ = 0;
  std::vector<std::string> pictures_;
  std::vector<OldestPage> done_;
  uint32_t refused_ = 0;
  Trouble trouble_ = Trouble::kNone;
  mutable PictureWriter writer_;  // written to and delivered under mutex_
};

}  // namespace qx::sim
