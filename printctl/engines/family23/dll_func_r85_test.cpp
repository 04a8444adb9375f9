// The R85 and 41 engines' own operations: which model each printer id names, the printer ids the
// information block gives, their colour, effect and matte files, and the R85 line's ink-skip and
// pre-heat operations against the simulator's printer.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_test_fixture.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "sim/family23/family23_config.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc41;
using printctl::CDllFuncR85;
using printctl::PrinterInfoBlock23;

// Added to a model code when the id names a dual unit or one of its decks. Id 35 expects '_'
// alone, while ids 36 to 38 expect '_' plus this mark.
constexpr uint32_t kDualR85 = printctl::CDllFunc23::kDualUnitMark;
// The 41 line's member 2300 is the full build's: the second build's 41 line is model 44 alone.
constexpr bool kKnows41Variant = printctl::BuildProfile::kKnowsLineVariants;
using Bytes = std::vector<uint8_t>;

// Stops at the first NUL or at the end of the field, so a model text that fills the whole field
// without a terminator still compares whole.
std::string ModelText(const printctl::DllFuncDeviceID& block) {
  return std::string(block.modelText, strnlen(block.modelText, sizeof block.modelText));
}

// The ids map to decks the way the dual-deck listing numbers them. Unit 36 is deck 0, unit id + 2
// (38) is deck 1 and unit id + 1 (37) is deck 2. The '_' ids expect sub-model 1 and the '^' ids
// expect sub-model 0.
TEST(EngineR85Model, EachPrinterIdNamesItsModelDeckAndSubModelWithReverseAndSkipOn) {
  struct Case {
    bool model41;
    int16_t printerID;
    uint32_t modelCode, deck, subModel;
  };
  const Case cases[] = {
      {false, 35, '_', 1, 1},   {false, 36, '_' + kDualR85, 0, 1},   {false, 37, '_' + kDualR85, 2, 1},
      {false, 38, '_' + kDualR85, 1, 1},   {false, 2140, '^', 1, 0}, {false, 2141, '^' + kDualR85, 0, 0},
      {false, 2142, '^' + kDualR85, 2, 0}, {false, 2143, '^' + kDualR85, 1, 0},
      {true, 44, '_', 1, 1},    {true, 2300, '^', 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printerID);
    // In the second build the 41 engine does not know 2300, so the case is checked by the test
    // named here, as an id that changes nothing.
    if (c.printerID == 2300 && !kKnows41Variant) continue;  // AnIdOfAnotherLineLeavesTheModelAsItWas
    // The 41 engine is held through a CDllFuncR85 pointer, so every check below runs the same
    // calls on both engines.
    std::unique_ptr<CDllFuncR85> engine(c.model41 ? new CDllFunc41() : new CDllFuncR85());
    engine->SetPrinterModel(c.printerID);
    EXPECT_EQ(c.modelCode, engine->modelCode);
    EXPECT_EQ(c.deck, engine->deck);
    EXPECT_EQ(c.subModel, engine->subModel);
    // Every id the engines know sets options to 1, whichever model or deck it names.
    EXPECT_EQ(1u, engine->options);
    EXPECT_EQ(CDllFuncR85::kFamily, engine->GetFamily());  // 41 too: it is built as an R85 engine
    const printctl::DllFuncDeviceID& block = engine->GetDeviceID();
    EXPECT_EQ(0x7F3E, block.vendorId);
    // The product id of the simulator's device of the line: the search finds it by these ids.
    EXPECT_EQ(sim::ProductIdOf(c.model41 ? sim::Line23::k41 : sim::Line23::kR85), block.productId);
    EXPECT_EQ(c.model41 ? "MDL:QXD41D;" : "MDL:VU85D23D264D;", ModelText(block));
  }
}

// Each field starts at a value no id sets, so a partial write by an unknown id shows up in any one
// of the four checks.
TEST(EngineR85Model, AnIdOfAnotherLineLeavesTheModelAsItWas) {
  struct Case {
    bool model41;
    int16_t printerID;
  };
  // The 23 line's ids, the other engine's, and ids between the line's; and a member the build lacks.
  std::vector<Case> cases = {Case{false, 31}, Case{false, 44}, Case{false, 39}, Case{false, 2144}, Case{true, 35},
                             Case{true, 2140}, Case{true, 45}, Case{true, 2301}};
  // The second build's 41 line is model 44 alone, so there 2300 must change nothing as well.
  if (!kKnows41Variant) cases.push_back(Case{true, 2300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printerID);
    std::unique_ptr<CDllFuncR85> engine(c.model41 ? new CDllFunc41() : new CDllFuncR85());
    engine->modelCode = 0x55;
    engine->deck = 7;
    engine->subModel = 9;
    engine->options = 4;
    engine->SetPrinterModel(c.printerID);
    EXPECT_EQ(0x55u, engine->modelCode);
    EXPECT_EQ(7u, engine->deck);
    EXPECT_EQ(9u, engine->subModel);
    EXPECT_EQ(4u, engine->options);
  }
}

// A zeroed block with only the model byte and, optionally, the dual mark set, so the id depends on
// these two bytes alone.
PrinterInfoBlock23 BlockOf(char modelChar, bool dual) {
  PrinterInfoBlock23 block{};
  block.bytes[PrinterInfoBlock23::kModelCharOffset] = static_cast<uint8_t>(modelChar);
  if (dual) block.bytes[30] = 0x80;  // the dual-deck mark of the common block
  return block;
}

TEST(EngineR85Model, TheInformationBlockNamesThePrinterId) {
  struct Case {
    char modelChar;
    bool dual;
    int16_t r85, model41;
  };
  // The R85 engine reads the dual mark: '_' gives 35 alone and 36 dual. The 41 engine ignores it:
  // '_' gives 44 either way. Any model byte other than '_' or '^' gives -1 on both engines.
  const Case cases[] = {
      {'_', false, 35, 44},   {'_', true, 36, 44},    {'^', false, 2140, 2300}, {'^', true, 2141, 2300},
      {'V', false, -1, -1},   {'P', true, -1, -1},    {'\0', false, -1, -1},    {'j', false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.modelChar << (c.dual ? " dual" : ""));
    const PrinterInfoBlock23 block = BlockOf(c.modelChar, c.dual);
    EXPECT_EQ(c.r85, CDllFuncR85().GetPrinterIDFromInfo(&block));
    // The second build's 41 engine does not know 2300, so the '^' rows expect -1 there.
    const int16_t model41 = c.model41 == 2300 && !kKnows41Variant ? -1 : c.model41;
    EXPECT_EQ(model41, CDllFunc41().GetPrinterIDFromInfo(&block));
  }
  // A null block is refused with -1 rather than read.
  EXPECT_EQ(-1, CDllFuncR85().GetPrinterIDFromInfo(nullptr));
  EXPECT_EQ(-1, CDllFunc41().GetPrinterIDFromInfo(nullptr));
}

// The engine of a job on a deck of media `mediaCode`, where the build's jobs carry their deck's media.
template <class Engine = CDllFuncR85>
std::unique_ptr<CDllFuncR85> R85EngineOfMedia(int mediaCode) {
  // Only builds whose jobs carry deck media give the engine a media constructor. Elsewhere this
  // returns null, and its only caller skips before using it.
  if constexpr (printctl::BuildProfile::kDeckMediaPerJob) {
    return std::make_unique<Engine>(static_cast<uint8_t>(mediaCode));
  } else {
    return nullptr;
  }
}

// Media codes 0x10 to 0x1F pick the H table; all others, and the factory's engine, pick the D
// table. For example, 0x12 gives H and 0x20 gives D. The three effect files stay the same whatever
// the media.
TEST(EngineR85Files, TheDecksMediaCodePicksTheColourTable) {
  if constexpr (!printctl::BuildProfile::kDeckMediaPerJob) GTEST_SKIP() << "the build's jobs carry no deck media";
  struct Case {
    int mediaCode;  // -1: the factory's engine, built without one
    const char* lut;
  };
  const Case cases[] = {{-1, "QX85D_COL.lut"}, {0x00, "QX85D_COL.lut"}, {0x0F, "QX85D_COL.lut"},
                        {0x10, "QX85H_COL.lut"}, {0x12, "QX85H_COL.lut"}, {0x1F, "QX85H_COL.lut"},
                        {0x20, "QX85D_COL.lut"}, {0xFF, "QX85D_COL.lut"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mediaCode);
    const std::unique_ptr<CDllFuncR85> engine =
        c.mediaCode < 0 ? std::make_unique<CDllFuncR85>() : R85EngineOfMedia(c.mediaCode);
    EXPECT_STREQ(c.lut, engine->lutFileName);
    for (const char* name : {engine->effectCsvName1, engine->effectCsvName2, engine->effectCsvName3}) {
      EXPECT_STREQ("QX85H_01.csv", name);
    }
  }
  // The 41 engine's names are fixed, and it alone is checked for a fourth effect file.
  const CDllFunc41 model41;
  EXPECT_STREQ("QX41D_COL.lut", model41.lutFileName);
  EXPECT_STREQ("QX41D_01.csv", model41.effectCsvName1);
  EXPECT_STREQ("QX41D_02.csv", model41.effectCsvName2);
  EXPECT_STREQ("QX41D_03.csv", model41.effectCsvName3);
  EXPECT_STREQ("QX41D_04.csv", model41.effectCsvName4);
}

TEST(EngineR85Files, EachMatteTypeHasItsFileAndTheModelsSize) {
  struct Case {
    bool model41;
    int32_t type;
    const char* name;  // none: no file
    uint32_t size;
  };
  // Both engines return 1864 in the low 16 bits. The high 16 bits hold 2454 for R85 and 2742 for
  // 41.
  constexpr uint32_t kSizeR85 = 1864 | 2454u << 16, kSize41 = 1864 | 2742u << 16;
  // The builds name the R85 line's matte files apart.
  char matteR85[2][16];
  // The R85 names come from the build's format pattern filled with the type number, into 16-byte
  // buffers.
  for (int type = 1; type <= 2; ++type) {
    std::snprintf(matteR85[type - 1], sizeof matteR85[0], printctl::BuildProfile::kMattePatternR85, type);
  }
  const Case cases[] = {
      {false, 1, matteR85[0], kSizeR85}, {false, 2, matteR85[1], kSizeR85}, {false, 0, nullptr, 0},
      {true, 1, "D41MAT01.raw", kSize41},   {true, 2, "D41MAT02.raw", kSize41},   {true, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model41 << " type " << c.type);
    std::unique_ptr<CDllFuncR85> engine(c.model41 ? new CDllFunc41() : new CDllFuncR85());
    char name[32];
    // Sentinel fills, so a refused type is seen to leave both outputs untouched.
    std::memset(name, 'x', sizeof name);
    uint32_t size = 0xEEEEEEEE;
    // The result is true exactly when the type has a file; type 0 has none on either engine.
    ASSERT_EQ(c.name != nullptr, engine->GetMatteFileName(c.type, name, sizeof name, &size));
    if (c.name == nullptr) {
      EXPECT_EQ('x', name[0]);
      EXPECT_EQ(0xEEEEEEEEu, size);
      continue;
    }
    EXPECT_STREQ(c.name, name);
    EXPECT_EQ(c.size, size);
  }
}

TEST(EngineR85Files, AMatteNameThatDoesNotFitOrHasNowhereToGoIsNoName) {
  CDllFuncR85 engine;
  uint32_t size = 0;
  // The name and its terminator need 13 bytes; a cut name would name another file.
  char name[12];
  EXPECT_FALSE(engine.GetMatteFileName(1, name, sizeof name, &size));
  // A name that does not fit leaves an empty string rather than a cut one.
  EXPECT_EQ('\0', name[0]);
  char fits[13];
  EXPECT_TRUE(engine.GetMatteFileName(1, fits, sizeof fits, &size));
  // A null name, a null size or a zero-length buffer is refused even when the buffer would
  // otherwise be large enough.
  EXPECT_FALSE(engine.GetMatteFileName(1, nullptr, 13, &size));
  EXPECT_FALSE(engine.GetMatteFileName(1, fits, sizeof fits, nullptr));
  EXPECT_FALSE(CDllFunc41().GetMatteFileName(2, fits, 0, &size));
}

// The layout row the engine finds for the record, in a build whose engines have layout tables.
template <class Engine>
const printctl::LayoutRow* R85LayoutRowOf(Engine& engine, const QXAPrinterParams& params) {
  // The second build's engines have no layout table; its one caller skips before reaching this
  // branch.
  if constexpr (printctl::BuildProfile::kIsSecond) {
    return nullptr;
  } else {
    return engine.GetLayoutInfo(&params);
  }
}

// Each table has its own sizes. 1864x1228 is found only by the 41 engine and 1864x1218 only by the
// R85 engine. Header code 5 marks the short rows (618 and 626 high) and 1 the others.
TEST(EngineR85Layout, EachEngineFindsTheRowsOfItsOwnTable) {
  if constexpr (printctl::BuildProfile::kIsSecond) {
    GTEST_SKIP() << "the second build's engines compose two-image sheets instead (second/two_image_sheet_test.cpp)";
  }
  struct Case {
    bool model41;
    int16_t width, height;
    int16_t sheetWidth, sheetHeight;  // 0: no row
    int16_t headerCode;
  };
  const Case cases[] = {
      {false, 1864, 1218, 1864, 2454, 1}, {false, 1568, 1076, 1568, 2190, 1}, {false, 1864, 618, 1864, 1218, 5},
      {false, 1864, 1228, 0, 0, 0},  // the 23 line's and 41's two-up size
      {true, 1864, 1228, 1864, 2730, 1},  {true, 1864, 626, 1864, 1228, 5},   {true, 1864, 1218, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model41 << " " << c.width << "x" << c.height);
    std::unique_ptr<CDllFuncR85> engine(c.model41 ? new CDllFunc41() : new CDllFuncR85());
    QXAPrinterParams params = PrinterParams(214, c.width, c.height);
    // The same flags and multi-cut value for every case, so only the engine and the image size
    // vary.
    params.flags1 = 0x20;
    params.multiCut = 'A';
    const printctl::LayoutRow* row = R85LayoutRowOf(*engine, params);
    if (c.sheetWidth == 0) {
      EXPECT_EQ(nullptr, row);
      continue;
    }
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(c.sheetWidth, row->sheetSize[0]);
    EXPECT_EQ(c.sheetHeight, row->sheetSize[1]);
    EXPECT_EQ(c.headerCode, row->headerCode);
  }
}

// The ink-skip and pre-heat operations against a dual R85 unit.
class EngineR85DeviceTest : public Engine23Test {
 protected:
  // The unit and its decks as the search lists them: the slot above the device's.
  static int32_t ListedOffset(int16_t printerID) {
    // The offsets the dual-deck listing gives. Deck 1's ids (38, 2143) sit 32 above the device's
    // slot, deck 2's (37, 2142) sit 64 above it, and the unit sits at the device's own slot.
    switch (printerID) {
      case 38: case 2143: return 32;
      case 37: case 2142: return 64;
      default: return 0;
    }
  }
  QXDIDinfo Listed(int16_t printerID) const { return Record(slot_ + ListedOffset(printerID), printerID); }

  void AddDualUnit(int unitID, uint8_t deck1InkSkip = 0, uint8_t deck2InkSkip = 0) {
    // The unit's deck states are set before the simulator lists it, and the slot it returns is
    // kept for Listed.
    slot_ = AddUnit(unitID, [&](sim::Printer23Config& c) {
      c.deck(1).inkSkipState = deck1InkSkip;
      c.deck(2).inkSkipState = deck2InkSkip;
    });
    ASSERT_GE(slot_, 0);
  }

  int32_t slot_ = -1;
};

// A unit record reports both decks, while a deck's record reports its own deck and 0 for the
// other. With states 3 and 5: id 36 gives 3,5, id 38 gives 3,0 and id 37 gives 0,5.
TEST_F(EngineR85DeviceTest, CheckInkSkipReportsTheStatesOfTheDecksTheRecordNames) {
  AddDualUnit(36, 3, 5);
  struct Case {
    int16_t printerID;
    int16_t deck1, deck2;
  };
  for (const Case& c : {Case{36, 3, 5}, Case{38, 3, 0}, Case{37, 0, 5}}) {
    SCOPED_TRACE(c.printerID);
    const QXDIDinfo record = Listed(c.printerID);
    // Exactly the caller's two values: the sanitizer build sees a write beyond them.
    const auto out = std::make_unique<int16_t[]>(2);
    // A fill no deck reports, so a value the call leaves unwritten fails the check.
    out[0] = out[1] = 0x5A5A;
    const uint32_t wakeUps = family->record().wakeUps;
    ASSERT_EQ(Error_NoError, CDllFuncR85().Func_QXU4CheckInkSkip(out.get(), &record));
    EXPECT_EQ(c.deck1, out[0]);
    EXPECT_EQ(c.deck2, out[1]);
    // Each call wakes the printer exactly once.
    EXPECT_EQ(wakeUps + 1, family->record().wakeUps);
  }
}

TEST_F(EngineR85DeviceTest, CheckInkSkipOfASingleDeckPrinterAndOf41) {
  for (const int id : {35, 44}) {
    SCOPED_TRACE(id);
    const int32_t slot = AddUnit(id, [](sim::Printer23Config& c) { c.deck(1).inkSkipState = 1; });
    ASSERT_GE(slot, 0);
    int16_t out[2] = {7, 7};
    const QXDIDinfo record = Record(slot, static_cast<int16_t>(id));
    std::unique_ptr<CDllFuncR85> engine(id == 44 ? new CDllFunc41() : new CDllFuncR85());
    ASSERT_EQ(Error_NoError, engine->Func_QXU4CheckInkSkip(out, &record));
    EXPECT_EQ(1, out[0]);
    // The call writes the second value too: the 7 it started with becomes 0 for a printer with one
    // deck.
    EXPECT_EQ(0, out[1]);
    // Removed so that the next id's AddUnit starts with no device present.
    simulator().RemoveDevice(kSerial);
  }
}

TEST_F(EngineR85DeviceTest, InkSkipIsSentForTheRecordsDeck) {
  AddDualUnit(2141);
  for (const int16_t id : {2141, 2143, 2142}) {
    const QXDIDinfo record = Listed(id);
    EXPECT_EQ(Error_NoError, CDllFuncR85().Func_QXU4InkSkip(&record)) << id;
  }
  // One byte per call, in call order: '0' for the unit, '1' for deck 1 (2143) and '2' for deck 2
  // (2142).
  EXPECT_EQ((Bytes{'0', '1', '2'}), family->record().inkSkips);
}

// The unit's record pre-heats when either deck is clear. A deck's record looks only at its own
// deck: id 38 with deck 1 printing gives 106 even though deck 2 is clear. Warning bits in byte 2
// count as clear.
TEST_F(EngineR85DeviceTest, PreHeatIsSentOnlyWhenTheDeckLookedAtIsClear) {
  constexpr std::array<uint8_t, 6> kClear{};
  constexpr std::array<uint8_t, 6> kWarning{0, 0, 0x40, 0, 0, 0};  // byte 2 is not looked at
  constexpr std::array<uint8_t, 6> kPrinting{0x30, 0, 0, 0, 0, 0};
  constexpr std::array<uint8_t, 6> kInError{0, 0, 0, 0x08, 0x08, 0};
  struct Case {
    int16_t printerID;
    std::array<uint8_t, 6> deck1, deck2;
    int32_t result;
  };
  const Case cases[] = {
      {36, kPrinting, kClear, 0},      {36, kClear, kInError, 0},      {36, kPrinting, kInError, 106},
      {36, kWarning, kPrinting, 0},    {38, kClear, kPrinting, 0},     {38, kPrinting, kClear, 106},
      {37, kPrinting, kClear, 0},      {37, kClear, kInError, 106},
  };
  AddDualUnit(36);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.printerID << " result " << c.result);
    family->SetDeckStatus(1, c.deck1);
    family->SetDeckStatus(2, c.deck2);
    const size_t before = family->record().preHeats.size();
    const QXDIDinfo record = Listed(c.printerID);
    EXPECT_EQ(c.result, CDllFuncR85().Func_QXU4PreHeat(&record));
    const Bytes sent = family->record().preHeats;
    if (c.result != 0) {
      // A refused pre-heat adds nothing to the printer's record.
      EXPECT_EQ(before, sent.size());
      continue;
    }
    ASSERT_EQ(before + 1, sent.size());
    // The byte sent names the record's deck: '0' for the unit, '1' for deck 1 and '2' for deck 2.
    EXPECT_EQ(c.printerID == 36 ? '0' : c.printerID == 38 ? '1' : '2', sent.back());
  }
}

TEST_F(EngineR85DeviceTest, MissingArgumentsAndAnotherModelAreRefusedBeforeAnythingIsSent) {
  AddDualUnit(36);
  const QXDIDinfo unit = Listed(36);
  int16_t out[2] = {};
  EXPECT_EQ(Error_FuncParamError, CDllFuncR85().Func_QXU4CheckInkSkip(nullptr, &unit));
  EXPECT_EQ(Error_FuncParamError, CDllFuncR85().Func_QXU4CheckInkSkip(out, nullptr));
  EXPECT_EQ(Error_FuncParamError, CDllFuncR85().Func_QXU4InkSkip(nullptr));
  EXPECT_EQ(Error_FuncParamError, CDllFuncR85().Func_QXU4PreHeat(nullptr));
  // The unit answers '_': a record of the '^' models is not this printer.
  const QXDIDinfo other = Listed(2141);
  EXPECT_EQ(Error_FuncParamError, CDllFuncR85().Func_QXU4InkSkip(&other));
  EXPECT_EQ(Error_FuncParamError, CDllFuncR85().Func_QXU4PreHeat(&other));
  // Deck 1 listed at the device's own slot: its device slot would lie below the table.
  const QXDIDinfo outside = Record(slot_, 38);
  EXPECT_EQ(Error_FuncParamError, CDllFuncR85().Func_QXU4PreHeat(&outside));
  // None of the refused calls reached the printer: no ink-skip and no pre-heat is recorded.
  const auto r = family->record();
  EXPECT_TRUE(r.inkSkips.empty());
  EXPECT_TRUE(r.preHeats.empty());
}

}  // namespace
}  // namespace qx::testing
