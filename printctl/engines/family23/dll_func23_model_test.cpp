// Which model, deck and slot a printer id of the 23 family names, and how the search lists a
// dual-deck unit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engines/family23/dll_func23.h"
#include "engines/family23/dual_deck_listing.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc23;
using printctl::PrinterInfoBlock23;

// The unit mark added to a dual unit's model character, so any model code at or above it names a
// dual unit.
constexpr uint32_t kDual = CDllFunc23::kDualUnitMark;
// The second build's 23 line is its first member alone (ids 31 to 34): the later members 2100 to 2133
// are the full build's.
constexpr bool kKnowsLineVariants23 = printctl::BuildProfile::kKnowsLineVariants;
// Ids 2100 to 2133 are the members of the 23 line that the second build does not serve.
constexpr bool IsLineVariant23(int16_t printerID) { return printerID >= 2100 && printerID <= 2133; }
// True for every id in the full build; in the second build, true only outside 2100 to 2133.
constexpr bool ServesPrinterID23(int16_t printerID) { return kKnowsLineVariants23 || !IsLineVariant23(printerID); }

// Within each model the id's last digit sets the deck: 0 is a single unit on deck 1, 1 is the dual
// unit's deck 0, 2 its deck 2 and 3 its deck 1. The sub-models are 1 for '_', 0 for '^', 2 for 'V'
// and 3 for 'P'.
TEST(Engine23Model, EachPrinterIdNamesItsModelCharacterDeckAndSubModel) {
  struct Case {
    int16_t printerID;
    uint32_t modelCode, deck, subModel;
  };
  const Case cases[] = {
      {31, '_', 1, 1},          {32, '_' + kDual, 0, 1},  {33, '_' + kDual, 2, 1},  {34, '_' + kDual, 1, 1},
      {2100, '^', 1, 0},        {2101, '^' + kDual, 0, 0}, {2102, '^' + kDual, 2, 0}, {2103, '^' + kDual, 1, 0},
      {2120, 'V', 1, 2},        {2121, 'V' + kDual, 0, 2}, {2122, 'V' + kDual, 2, 2}, {2123, 'V' + kDual, 1, 2},
      {2130, 'P', 1, 3},        {2131, 'P' + kDual, 0, 3}, {2132, 'P' + kDual, 2, 3}, {2133, 'P' + kDual, 1, 3},
  };
  for (const Case& c : cases) {
    if (!ServesPrinterID23(c.printerID)) continue;  // an id of no member: TheDeviceIdBlockNamesTheLineWhateverTheId
    CDllFunc23 engine;
    // Set to 1 so the test can see SetPrinterModel clear it to 0.
    engine.options = 1;
    engine.SetPrinterModel(c.printerID);
    EXPECT_EQ(c.modelCode, engine.modelCode) << c.printerID;
    EXPECT_EQ(c.deck, engine.deck) << c.printerID;
    EXPECT_EQ(c.subModel, engine.subModel) << c.printerID;
    EXPECT_EQ(0u, engine.options) << c.printerID;
    // IsDualUnit must agree with whether the model code carries the unit mark.
    EXPECT_EQ(c.modelCode >= kDual, engine.IsDualUnit()) << c.printerID;
  }
}

// 35 and 2104 are ids of no member, and 2131 is a member only in the full build. The device id
// block stays the same for all three.
TEST(Engine23Model, TheDeviceIdBlockNamesTheLineWhateverTheId) {
  for (int16_t id : {int16_t{2131}, int16_t{35}, int16_t{2104}}) {
    CDllFunc23 engine;
    // Sentinels that SetPrinterModel must leave untouched when the id names no member.
    engine.modelCode = 0x55;
    engine.deck = 7;
    engine.subModel = 9;
    engine.options = 1;
    engine.SetPrinterModel(id);
    const printctl::DllFuncDeviceID& block = engine.GetDeviceID();
    EXPECT_EQ(0x7F3E, block.vendorId) << id;
    EXPECT_EQ(0x2100, block.productId) << id;  // the family's device in the model table
    EXPECT_EQ(std::string("MDL:QX85D23D264D;"), std::string(block.modelText, strnlen(block.modelText, 32)));
    // The last byte of the model text is zero, so the text is always terminated.
    EXPECT_EQ(0, block.modelText[sizeof block.modelText - 1]);
    if (!(id == 2131 && kKnowsLineVariants23)) {
      // An id of another family leaves the model as it was.
      EXPECT_EQ(0x55u, engine.modelCode);
      EXPECT_EQ(7u, engine.deck);
      EXPECT_EQ(9u, engine.subModel);
      EXPECT_EQ(1u, engine.options);
    }
  }
}

// The id comes from the model character at kModelCharOffset and the 0x80 bit of byte 30, which
// marks a dual unit. 'P' gives 2130 or 2131 and '_' gives 31 or 32, while an unknown character or
// zero gives -1.
TEST(Engine23Model, ThePrinterIdOfAnInformationBlock) {
  struct Case {
    char modelChar;
    bool dual;
    int16_t printerID;
  };
  const Case cases[] = {
      {'P', false, 2130}, {'P', true, 2131}, {'V', false, 2120}, {'V', true, 2121}, {'^', false, 2100},
      {'^', true, 2101},  {'_', false, 31},  {'_', true, 32},    {'Q', false, -1},  {'@', true, -1},
      {0, false, -1},
  };
  for (const Case& c : cases) {
    PrinterInfoBlock23 block{};
    block.bytes[PrinterInfoBlock23::kModelCharOffset] = static_cast<uint8_t>(c.modelChar);
    block.bytes[30] = c.dual ? 0x80 : 0x00;
    CDllFunc23 engine;
    // In the second build the line's later ids are expected as -1, the same result as an unknown
    // character.
    const int16_t expected = ServesPrinterID23(c.printerID) ? c.printerID : -1;
    EXPECT_EQ(expected, engine.GetPrinterIDFromInfo(&block)) << c.modelChar << c.dual;
  }
  CDllFunc23 engine;
  // A null block gives -1.
  EXPECT_EQ(-1, engine.GetPrinterIDFromInfo(nullptr));
}

TEST(Engine23Model, TheModelCheckComparesTheModelCharacterOnly) {
  CDllFunc23 engine;
  // 'P' of the dual unit, or in the second build '_' of its own.
  engine.SetPrinterModel(kKnowsLineVariants23 ? 2132 : 33);
  PrinterInfoBlock23 block{};
  block.bytes[PrinterInfoBlock23::kModelCharOffset] = kKnowsLineVariants23 ? 'P' : '_';
  // Only the model character is compared, not the deck that the id set above names.
  EXPECT_TRUE(engine.CheckPrinterID(block));
  block.bytes[PrinterInfoBlock23::kModelCharOffset] = 'V';
  EXPECT_FALSE(engine.CheckPrinterID(block));
  block.bytes[PrinterInfoBlock23::kModelCharOffset] = 0x01;  // the unit mark is not a character
  // 0x01 fails because the unit mark is not accepted as a model character.
  EXPECT_FALSE(engine.CheckPrinterID(block));
}

// GetPhysicalUsbNo takes 64 off the slot of a dual unit's id + 1 deck and 32 off its id + 2 deck,
// with no floor. So 33 at 66 gives 2, 33 at 30 gives -34 and 34 at 37 gives 5. The unit's own id
// and single units keep their slot.
TEST(Engine23Model, TheDecksOfTheDualUnitMapBackToTheDevicesSlot) {
  struct Case {
    int16_t printerID;
    int16_t usbNo;
    int32_t physical;
  };
  const Case cases[] = {
      {33, 66, 2},   {33, 30, -34}, {34, 37, 5},  {34, 5, -27}, {32, 5, 5},
      {2132, 95, 31}, {2133, 63, 31}, {31, 40, 40}, {2100, 7, 7}, {2120, 70, 70},
  };
  for (const Case& c : cases) {
    if (!ServesPrinterID23(c.printerID)) continue;
    CDllFunc23 engine;
    engine.SetPrinterModel(c.printerID);
    QXDIDinfo record{};
    record.usbNo = c.usbNo;
    record.printerID = c.printerID;
    EXPECT_EQ(c.physical, engine.GetPhysicalUsbNo(record)) << c.printerID << " at " << c.usbNo;
  }
}

TEST(DualDeckListing, TheUnitIsListedWithBothDecks) {
  // The 23 line's later dual units are the full build's.
  for (int16_t id : {int16_t{32}, int16_t{36}, int16_t{2101}, int16_t{2121}, int16_t{2131}, int16_t{2141}}) {
    // 36 and 2141 fall outside 2100 to 2133, so both builds must report them as dual units. 2101,
    // 2121 and 2131 are dual only in the full build.
    EXPECT_EQ(ServesPrinterID23(id), printctl::IsDualDeckPrinterID(id)) << id;
  }
  // The decks of a unit (33, 34, 2102, 2133), single units and other ids are never reported as
  // dual units.
  for (int16_t id : {int16_t{31}, int16_t{33}, int16_t{34}, int16_t{35}, int16_t{2100}, int16_t{2102}, int16_t{2133},
                     int16_t{44}}) {
    EXPECT_FALSE(printctl::IsDualDeckPrinterID(id)) << id;
  }

  // Each unit: its second deck 32 slots and two ids above it, its first 64 slots and one id above.
  for (const int16_t id : printctl::BuildProfile::kDualDeckPrinterIDs) {
    SCOPED_TRACE(id);
    QXDIDinfo decks[3] = {};
    ASSERT_TRUE(printctl::ExpandDualDeckIDInfo(QXDIDinfo{5, id, {}, 0xFF07}, decks));
    EXPECT_EQ(decks[0].usbNo, 5);
    EXPECT_EQ(decks[0].printerID, id);
    // 5 + 32 = 37 for the id + 2 deck, and below, 5 + 64 = 69 for the id + 1 deck.
    EXPECT_EQ(decks[1].usbNo, 37);
    EXPECT_EQ(decks[1].printerID, id + 2);
    EXPECT_EQ(decks[2].usbNo, 69);
    EXPECT_EQ(decks[2].printerID, id + 1);
  }

  // A dual unit that the running build serves.
  const int16_t unitID = kKnowsLineVariants23 ? 2131 : 2141;
  QXDIDinfo unit{3, unitID, {'S', 'N', '0', '0', '4', '2'}, 0x0102};
  QXDIDinfo out[3];
  ASSERT_TRUE(printctl::ExpandDualDeckIDInfo(unit, out));
  // The media value splits by byte: the low 0x02 goes to the unit and its id + 2 deck, and the
  // high 0x01 goes to the id + 1 deck. The serial is copied into all three records.
  const struct {
    int16_t usbNo, printerID;
    uint16_t mediaType;
  } expected[3] = {{3, unitID, 0x02}, {35, static_cast<int16_t>(unitID + 2), 0x02},
                   {67, static_cast<int16_t>(unitID + 1), 0x01}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i].usbNo, out[i].usbNo) << i;
    EXPECT_EQ(expected[i].printerID, out[i].printerID) << i;
    EXPECT_EQ(expected[i].mediaType, out[i].mediaType) << i;
    EXPECT_EQ("SN0042", std::string(out[i].serialNo, 6)) << i;
  }
}

// A high media byte of 0xFF marks the id + 1 deck as unread, and that deck is listed as 0xFFFF.
TEST(DualDeckListing, AnUnreadMediaByteIsListedAsNoMedia) {
  QXDIDinfo unit{0, 32, {}, 0xFF05};
  QXDIDinfo out[3];
  ASSERT_TRUE(printctl::ExpandDualDeckIDInfo(unit, out));
  EXPECT_EQ(0x05, out[0].mediaType);
  EXPECT_EQ(0x05, out[1].mediaType);
  EXPECT_EQ(0xFFFF, out[2].mediaType);

  // The caller's array may hold the unit's record itself.
  const int16_t unitID = kKnowsLineVariants23 ? 2101 : 36;
  // Here the source is listed[0] itself. Its low byte 0xFF turns listed[0] into 0xFFFF, yet
  // listed[2] still gets the high byte 0x03. So the expansion must read the source before it
  // writes over it.
  QXDIDinfo listed[3] = {{4, unitID, {}, 0x03FF}, {}, {}};
  ASSERT_TRUE(printctl::ExpandDualDeckIDInfo(listed[0], listed));
  EXPECT_EQ(0xFFFF, listed[0].mediaType);
  EXPECT_EQ(36, listed[1].usbNo);
  EXPECT_EQ(unitID + 2, listed[1].printerID);
  EXPECT_EQ(68, listed[2].usbNo);
  EXPECT_EQ(unitID + 1, listed[2].printerID);
  EXPECT_EQ(0x03, listed[2].mediaType);
}

// A single unit returns false, and the output keeps its 0xA5 fill byte for byte.
TEST(DualDeckListing, OtherPrintersAreNotExpanded) {
  QXDIDinfo single{3, kKnowsLineVariants23 ? int16_t{2130} : int16_t{31}, {}, 0x0102};
  QXDIDinfo out[3];
  std::memset(out, 0xA5, sizeof out);
  EXPECT_FALSE(printctl::ExpandDualDeckIDInfo(single, out));
  const auto* bytes = reinterpret_cast<const uint8_t*>(out);
  for (size_t i = 0; i < sizeof out; ++i) ASSERT_EQ(0xA5, bytes[i]) << i;
}

}  // namespace
}  // namespace qx::testing
