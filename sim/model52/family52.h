// A virtual printer of model 52: answers the item queries from its state (every item at its length,
// in the order asked), the job states of the images it took, its memory check, and reads of its
// memory; takes memory writes, the print-out command, ink skips and the cancel; takes prints (settings
// block, image header, pixels), keeps the images sent to be held and prints them with the next image
// that is not, or on the print-out command, as one sheet; records every image and sheet and writes each
// sheet as a PNG when it has a folder for pictures (picture_writer.h: a record inspected has the
// pictures written).
//
// Unknown or malformed commands are taken and answered with nothing. Its methods may be called by a
// test while the server uses the printer; it guards its state with a lock of its own.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/family.h"
#include "sim/model52/family52_command.h"
#include "sim/model52/family52_memory.h"
#include "sim/model52/family52_print_intake.h"
#include "sim/model52/family52_state.h"
#include "sim/picture_writer.h"
#include "sim/virtual_device.h"

namespace qx::sim {

inline constexpr const char* kFamilyName52 = "model52";
inline constexpr uint16_t kProductId52 = 0x0045;
inline constexpr const char* kDeviceId52 = "MFG:QX;MDL:QXD52;";
// Sheets beyond this many pixels are recorded without their pixels.
inline constexpr uint64_t kMaxSheetPixels52 = uint64_t{4096} * 4096;

struct Printed52 {
  uint16_t jobNo = 0;
  Print52 print;
  bool printed = false;  // false while the image is held
  int sheet = -1;        // its sheet in Record52::sheets, once printed (-1 once that sheet is no longer kept)
};

// One image on a sheet: its job and where its header placed it.
struct SheetImage52 {
  uint16_t jobNo = 0;
  uint32_t left = 0, top = 0, width = 0, height = 0;
};

struct Sheet52 {
  uint32_t width = 0, height = 0;    // the print size of the settings block of its last image
  std::vector<SheetImage52> images;  // held images first, in the order they came
  std::vector<uint8_t> pixels;       // width x height x 3, R-G-B rows from the top, white where no image lies
  bool byPrintOut = false;           // printed by the print-out command rather than by an image
  std::vector<std::string> files;    // the pictures written
};

struct MemoryAccess52 {
  bool write = false;
  AddressBlock52 block;       // fault kNone: done; otherwise refused
  std::vector<uint8_t> data;  // a write's data
};

// The lists keep the latest entries: the images and sheets kKeptPrintRecords (and every image still
// held), the others kKeptRecordEntries. The counts cover everything.
struct Record52 {
  std::vector<Printed52> prints;
  std::vector<Sheet52> sheets;
  std::vector<std::vector<uint8_t>> memoryChecks;  // bytes 4..511 of each memory-status block
  std::vector<MemoryAccess52> memoryAccesses;
  std::vector<uint8_t> printOuts;  // 1 (print the held sheet) or 2 (keep it), in turn
  uint32_t inkSkips = 0, cancels = 0, refusedPrints = 0, unanswered = 0;
  std::vector<std::string> pictureErrors;
};

class Family52 : public Family {
 public:
  explicit Family52(Printer52State state = {}) : state_(std::move(state)) {}

  template <class Fn>
  void Update(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    fn(state_);
  }
  Printer52State state() const;
  Record52 record() const;

  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;
  void OnBulkOutEnded(FamilyContext& context) override;
  // On the status items: the error number and the state byte.
  bool ShowTrouble(Trouble trouble) override;
  void SetPictureFolder(const std::string& folder) override;

 private:
  struct Job {
    bool held = false;
    size_t polls = 0;  // polls answered since it began to print
  };
  void Serve(const Command52& command, FamilyContext& context);
  std::vector<uint8_t> ItemValue(uint8_t code) const;
  std::vector<uint8_t> JobState(uint16_t jobNo);
  std::vector<uint8_t> ReadMemory(const AddressBlock52& block);
  void Complete(Print52 print, FamilyContext& context);
  // Prints every held image, and the image at `last` when there is one, as one sheet.
  void PrintSheet(std::optional<size_t> last, FamilyContext& context);
  // Drops what the record keeps no longer, once no image is held.
  void TrimRecord();

  mutable std::mutex mutex_;
  Printer52State state_;
  Record52 record_;
  PrintIntake52 intake_;
  MemoryMap52 memory_;
  std::map<uint16_t, Job> jobs_;
  std::vector<size_t> held_;  // indices into record_.prints
  size_t memoryAnswer_ = 0;
  Trouble trouble_ = Trouble::kNone;
  mutable PictureWriter pictures_;  // written to and delivered under mutex_
};

FunctionSpec MakeFunctionSpec52(const std::shared_ptr<Family52>& family);

}  // namespace qx::sim
