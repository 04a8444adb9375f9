// The readiness rule of the 23 family: which deck decides, and what its state and the printer's
// answer to the size check make of a job.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engines/family23/dll_func23.h"

namespace qx::testing {
namespace {

using Status = std::array<uint8_t, 6>;

const Status kIdle = {0x00, 0x00, 0, 0, 0, 0};
const Status kIdle2000 = {0x20, 0x00, 0, 0, 0, 0};
const Status kPrinting = {0x30, 0x00, 0, 0, 0, 0};
const Status kWarning = {0x00, 0x00, 0x40, 0, 0, 0};  // idle with a warning: no error
const Status kStatus1002 = {0x50, 0x00, 0, 3, 0, 0};
const Status kError1001 = {0x50, 0x00, 0, 9, 0, 0};

constexpr int kNotAsked = -1;
// A single printer and a dual unit of the 23 line: its later members where the build has them.
constexpr bool kPrinterErrorOfLineVariants = printctl::BuildProfile::kKnowsLineVariants;
constexpr int16_t kErrorSingle = kPrinterErrorOfLineVariants ? 2100 : 31;
constexpr int16_t kErrorDual = kPrinterErrorOfLineVariants ? 2131 : 32;

struct Case {
  int16_t printerID;  // kErrorSingle or kErrorDual
  int32_t deckSel;
  Status deck1, deck2;
  std::array<uint8_t, 3> size;  // general answer, deck 1 refuses, deck 2 refuses
  int32_t result;
  int idle;  // expected idle flag; kNotAsked: called without one
};

TEST(Engine23PrinterError, TheDecidingDeckAndTheSizeAnswerGiveTheResult) {
  const Case cases[] = {
      // A single printer has one deck, whatever deck is asked for.
      {kErrorSingle, 0, kIdle, kError1001, {0, 0, 0}, 0, 1},
      {kErrorSingle, 2, kIdle, kError1001, {0, 0, 1}, 0, 1},
      {kErrorSingle, 0, kIdle, kIdle, {0, 1, 0}, 1008, 1},
      {kErrorSingle, 1, kPrinting, kIdle, {0, 1, 0}, 0, 0},
      {kErrorSingle, 1, kPrinting, kIdle, {0, 1, 0}, 1008, kNotAsked},  // without the flag every deck is idle
      {kErrorSingle, 1, kStatus1002, kIdle, {1, 0, 0}, 1002, 0},
      {kErrorSingle, 1, kIdle, kIdle, {1, 0, 0}, 102, 1},
      {kErrorSingle, 1, kIdle2000, kIdle, {255, 0, 0}, 1008, 1},
      {kErrorSingle, 1, kWarning, kIdle, {0, 0, 0}, 0, 1},
      // Deck 1 of the dual unit.
      {kErrorDual, 1, kIdle, kError1001, {0, 0, 0}, 0, 1},
      {kErrorDual, 1, kIdle, kIdle, {0, 1, 0}, 1008, 1},
      {kErrorDual, 1, kPrinting, kIdle, {1, 0, 0}, 0, 0},
      {kErrorDual, 1, kIdle, kPrinting, {1, 0, 0}, 102, 1},
      // Deck 2.
      {kErrorDual, 2, kStatus1002, kIdle, {0, 0, 1}, 1008, 1},
      {kErrorDual, 2, kIdle, kError1001, {0, 0, 0}, 1001, 0},
      {kErrorDual, 2, kStatus1002, kIdle, {255, 0, 0}, 1008, 1},
      {kErrorDual, 2, kIdle, kIdle2000, {0, 1, 0}, 0, 1},
      // The unit: only deck 1 can print the size.
      {kErrorDual, 0, kPrinting, kIdle, {0, 0, 1}, 0, 0},
      {kErrorDual, 0, kIdle, kError1001, {1, 0, 1}, 102, 1},
      // Only deck 2 can.
      {kErrorDual, 0, kIdle, kError1001, {0, 1, 0}, 1001, 0},
      {kErrorDual, 0, kIdle, kIdle, {0, 1, 0}, 0, 1},
      // Neither can.
      {kErrorDual, 0, kStatus1002, kError1001, {0, 1, 1}, 1002, 0},
      {kErrorDual, 0, kIdle, kError1001, {0, 1, 1}, 1001, 0},
      {kErrorDual, 0, kIdle, kIdle, {0, 1, 1}, 1008, 1},
      {kErrorDual, 0, kPrinting, kIdle, {0, 1, 1}, 0, 0},
      {kErrorDual, 0, kPrinting, kIdle, {0, 1, 1}, 1008, kNotAsked},
      // Both can, deck 1 in error.
      {kErrorDual, 0, kStatus1002, kError1001, {0, 0, 0}, 1002, 0},
      {kErrorDual, 0, kStatus1002, kIdle, {1, 0, 0}, 102, 1},
      {kErrorDual, 0, kStatus1002, kPrinting, {0, 0, 0}, 0, 0},
      // Both can, deck 1 without error.
      {kErrorDual, 0, kIdle, kError1001, {255, 0, 0}, 1008, 1},
      {kErrorDual, 0, kWarning, kError1001, {0, 0, 0}, 0, 1},
      {kErrorDual, 0, kPrinting, kError1001, {0, 0, 0}, 0, 0},
      {kErrorDual, 0, kPrinting, kPrinting, {0, 0, 0}, 0, 0},
      {kErrorDual, 0, kPrinting, kIdle, {0, 0, 0}, 0, 1},
      {kErrorDual, 0, kPrinting, kIdle2000, {1, 0, 0}, 102, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    printctl::CDllFunc23 engine;
    engine.SetPrinterModel(c.printerID);
    uint8_t status[12];
    std::memcpy(status, c.deck1.data(), 6);
    std::memcpy(status + 6, c.deck2.data(), 6);
    int32_t idle = 77;
    const int32_t result = engine.GetPrinterError(c.deckSel, status, c.size.data(), c.idle == kNotAsked ? nullptr : &idle);
    EXPECT_EQ(c.result, result) << "case " << i;
    if (c.idle != kNotAsked) {
      EXPECT_EQ(c.idle, idle) << "case " << i;
    } else {
      EXPECT_EQ(77, idle) << "case " << i;
    }
  }
}

TEST(Engine23PrinterError, MissingInputsAreRefused) {
  printctl::CDllFunc23 engine;
  engine.SetPrinterModel(kErrorDual);
  const uint8_t status[12] = {};
  const uint8_t size[3] = {};
  EXPECT_EQ(Error_FuncParamError, engine.GetPrinterError(0, nullptr, size, nullptr));
  EXPECT_EQ(Error_FuncParamError, engine.GetPrinterError(0, status, nullptr, nullptr));
}

}  // namespace
}  // namespace qx::testing
