// A virtual printer of model 2600: answers the item queries from its state (every item at its length,
// in the order asked), the job states of the prints it took, its memory check, error history, the
// settings writes with "DONE", the wake-up and the cancel; takes prints (settings block, image header,
// pixels), keeps a held image until it is printed out, records every print and writes it as a PNG
// when it has a folder for pictures (picture_writer.h: a record inspected has the pictures written).
//
// Unknown or malformed commands are taken and answered with nothing. Its methods may be called by a
// test while the server uses the printer; it guards its state with a lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sim/family.h"
#include "sim/model2600/family2600_command.h"
#include "sim/model2600/family2600_print_intake.h"
#include "sim/picture_writer.h"
#include "sim/virtual_device.h"

namespace qx::sim {

inline constexpr const char* kFamilyName2600 = "model2600";
inline constexpr uint16_t kProductId2600 = 0x0050;
inline constexpr const char* kDeviceId2600 = "MFG:QX;MDL:QXW2600D;";

struct Printer2600State {
  std::string serial = "26A00001";  // eight characters
  uint8_t mediaType = 0x21, mediaCode = 0x02;
  uint16_t restSheet = 400, restPaper = 350;
  uint32_t totalPrintCount = 1200, totalPrintCount2 = 34;
  std::array<std::string, 3> versions = {"FW1.00", "FW2.00", "FW3.00"};
  uint8_t serialReporting = 0x00;  // 0x80: off
  uint16_t sleep = 10;
  bool menuShown = false;
  uint32_t asleepPolls = 0;        // wake-up polls that still answer "asleep" after a wake-up
  uint16_t errorCode = 0;
  std::array<uint8_t, 9> errorDetail = {};
  uint8_t state = 0, detail = 0, warning = 0;
  // Memory-check answers (state, detail), in turn; the last one stays.
  std::vector<std::pair<uint8_t, uint8_t>> memoryAnswers = {{0, 0}};
  uint16_t nextJobNo = 1;
  uint32_t printingPolls = 2;      // job-status polls a job shows as printing before it ends
  uint8_t endState = 128;
  uint16_t endError = 0;
  std::vector<uint8_t> history = std::vector<uint8_t>(kErrorHistorySize2600);
  bool maintenance = false;
  std::string printOutputFolder;  // pictures of the prints, when set
};

struct Printed2600 {
  uint16_t jobNo = 0;
  Print2600 print;
  bool printed = false;            // false while the image is held
  std::vector<std::string> files;  // the pictures written
};

// The lists keep the latest entries: the prints kKeptPrintRecords and those still held, the others
// kKeptRecordEntries. The counts cover everything.
struct Record2600 {
  std::vector<Printed2600> prints;
  std::vector<std::vector<uint8_t>> memoryChecks;  // the 18 settings bytes of each check
  std::vector<uint8_t> fixFlags;                   // the flags of the fix/print-out commands
  uint32_t wakeUps = 0, cancels = 0, refusedPrints = 0, unanswered = 0, maintenanceSwitches = 0;
  std::vector<std::string> pictureErrors;
};

class Family2600 : public Family {
 public:
  explicit Family2600(Printer2600State state = {}) : state_(std::move(state)) {}

  template <class Fn>
  void Update(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    fn(state_);
  }
  Printer2600State state() const;
  Record2600 record() const;

  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;
  void OnBulkOutEnded(FamilyContext& context) override;
  // On the status items: the error number and the state byte.
  bool ShowTrouble(Trouble trouble) override;
  void SetPictureFolder(const std::string& folder) override;

 private:
  struct Job {
    uint32_t pollsLeft = 0;
    bool held = false;
  };
  void Serve(const Command2600& command, FamilyContext& context);
  std::vector<uint8_t> ItemValue(uint8_t code);
  void Complete(Print2600 print, FamilyContext& context);
  void WritePictures(const Printed2600& printed, const FamilyContext& context);

  mutable std::mutex mutex_;
  Printer2600State state_;
  Record2600 record_;
  PrintIntake2600 intake_;
  std::map<uint16_t, Job> jobs_;
  size_t memoryAnswer_ = 0;
  Trouble trouble_ = Trouble::kNone;
  uint32_t asleepLeft_ = 0;
  mutable PictureWriter pictures_;  // written to and delivered under mutex_
};

FunctionSpec MakeFunctionSpec2600(const std::shared_ptr<Family2600>& family);

}  // namespace qx::sim
