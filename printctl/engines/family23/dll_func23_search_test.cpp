// The search's identification of a 23-family device through the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engines/family23/dll_func23_test_fixture.h"
#include "link/printer_info_list.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc23;
using printctl::PrinterInfo;

using Engine23SearchTest = Engine23Test;

// The 23 line's later members (2100 to 2133) are the full build's: the second build's engine takes
// their model characters for an unknown model.
constexpr bool kSearchKnowsLineVariants = printctl::BuildProfile::kKnowsLineVariants;
// Counts a unit as one of the line's later members when its number lies in 2100 to 2133 inclusive:
// 2120 does, 32 and 2099 do not.
constexpr bool IsSearchedLineVariant(int unit) { return unit >= 2100 && unit <= 2133; }

// Seeds every field GetKAIDinfo may rewrite with a value it never leaves behind, so each
// expectation shows whether the call wrote that field.
QXDIDinfo Unread(int32_t usbNo) {
  QXDIDinfo record{};
  record.usbNo = static_cast<int16_t>(usbNo);
  record.printerID = 2100;  // what the USB ids say
  std::memcpy(record.serialNo, "XXXXXX", 6);
  record.mediaType = 0x1234;
  return record;
}

// Every byte starts as 0xA5, so any byte the engine writes into the information stands out.
PrinterInfo Untouched() {
  PrinterInfo info;
  std::memset(&info, 0xA5, sizeof info);
  return info;
}

// A record the search lists as `printerID` without serial or media, and no information kept.
void ExpectNothingLearned(const QXDIDinfo& record, const PrinterInfo& info, int16_t printerID) {
  EXPECT_EQ(printerID, record.printerID);
  EXPECT_EQ(0xFFFF, record.mediaType);
  EXPECT_EQ(std::string(6, '\0'), std::string(record.serialNo, 6));
  const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
  for (size_t i = 0; i < sizeof info; ++i) EXPECT_EQ(0xA5, bytes[i]) << i;
}

TEST_F(Engine23SearchTest, ADualUnitIsIdentifiedWithBothDecksMedia) {
  // The 'P' unit, or in the second build the '_' one.
  const int16_t unitID = kSearchKnowsLineVariants ? 2131 : 32;
  const int32_t slot = AddUnit(unitID, [](sim::Printer23Config& c) {
    c.serial = "QX0042";
    c.infoExtra = {0x11, 0x22, 0x33};
    c.deck(1).mediaType = 0x05;
    c.deck(2).mediaType = 0x07;
  });
  QXDIDinfo record = Unread(slot);
  PrinterInfo info = Untouched();
  ASSERT_EQ(0, engine.GetKAIDinfo(&record, &info));
  EXPECT_EQ(slot, record.usbNo);
  EXPECT_EQ(unitID, record.printerID);
  EXPECT_EQ("QX0042", std::string(record.serialNo, 6));
  // Deck 2's media goes in the high byte and deck 1's in the low one: 0x07 << 8 | 0x05 gives
  // 0x0705.
  EXPECT_EQ(0x0705, record.mediaType);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
  // The three extra bytes land at offsets 5 to 7, while the first five bytes keep their fill.
  EXPECT_EQ(0x11, bytes[5]);
  EXPECT_EQ(0x22, bytes[6]);
  EXPECT_EQ(0x33, bytes[7]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0xA5, bytes[i]) << i;
  // The engine now stands for the unit, and the printer was woken for the read.
  EXPECT_TRUE(engine.IsDualUnit());
  // Only the low byte of the model code holds the unit's model character.
  EXPECT_EQ(static_cast<uint32_t>(kSearchKnowsLineVariants ? 'P' : '_'), engine.modelCode & 0xFF);
  EXPECT_EQ(1u, family->record().wakeUps);
}

TEST_F(Engine23SearchTest, EachMemberIsIdentifiedByItsModelCharacter) {
  struct Case {
    int unit;
    uint8_t deck1Media;
    uint16_t mediaType;
  };
  // Single-deck units report deck 1's media alone, and dual units (32, 2101, 2121) add deck 2's
  // 0x01 as the high byte: 2101 gives 0x01 << 8 | 0xFF = 0x01FF. A single deck reporting 0xFF is
  // expected as 0xFFFF.
  const Case cases[] = {{31, 0x03, 0x0003}, {32, 0x03, 0x0103}, {2100, 0xFF, 0xFFFF}, {2101, 0xFF, 0x01FF},
                        {2120, 0x02, 0x0002}, {2121, 0x02, 0x0102}, {2130, 0x04, 0x0004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    simulator().RemoveDevice(kSerial);
    char serial[8];
    // Gives each unit its own six-character serial, such as "AB0031"; eight bytes hold it with its
    // terminator.
    snprintf(serial, sizeof serial, "AB%04d", c.unit);
    const int32_t slot = AddUnit(c.unit, [&](sim::Printer23Config& config) {
      config.serial = serial;
      config.deck(1).mediaType = c.deck1Media;
      config.deck(2).mediaType = 0x01;
    });
    ASSERT_GE(slot, 0);
    QXDIDinfo record = Unread(slot);
    ASSERT_EQ(0, CDllFunc23().GetKAIDinfo(&record, nullptr));
    // Without the line variants, the engine identifies such a unit as -1 and returns before the
    // serial or media are read, so both keep the values cleared at the call's start.
    if (!kSearchKnowsLineVariants && IsSearchedLineVariant(c.unit)) {
      EXPECT_EQ(-1, record.printerID);
      EXPECT_EQ(0xFFFF, record.mediaType);
      EXPECT_EQ(std::string(6, '\0'), std::string(record.serialNo, 6));
      continue;
    }
    EXPECT_EQ(c.unit, record.printerID);
    EXPECT_EQ(c.mediaType, record.mediaType);
    EXPECT_EQ(serial, std::string(record.serialNo, 6));
  }
}

TEST_F(Engine23SearchTest, AnUnknownModelIsListedWithoutSerialOrMedia) {
  const int32_t slot = AddUnit(2100, [](sim::Printer23Config& c) {
    c.modelChar = 'Q';
    c.serial = "QX0042";
  });
  QXDIDinfo record = Unread(slot);
  PrinterInfo info = Untouched();
  ASSERT_EQ(0, engine.GetKAIDinfo(&record, &info));
  // An unknown model character gives -1 with a success code, and the information stays untouched.
  ExpectNothingLearned(record, info, -1);
}

TEST_F(Engine23SearchTest, APrinterThatDoesNotAnswerIsListedAsNone) {
  const DevicesOwnTransferBound ownBound;
  const int32_t slot = AddUnit(2131);
  // The failed read sets the identifier to 0 and returns the read's error; the cleared serial and
  // media remain.
  device->InjectFault({sim::FaultKind::NoReply, sim::kOnRead});
  QXDIDinfo record = Unread(slot);
  PrinterInfo info = Untouched();
  EXPECT_EQ(Error_Busy, engine.GetKAIDinfo(&record, &info));
  EXPECT_EQ(slot, record.usbNo);
  ExpectNothingLearned(record, info, 0);
}

TEST_F(Engine23SearchTest, APrinterHeldElsewhereOrAMissingRecordIsNotRead) {
  const int32_t slot = AddUnit(2100);
  // The open bulk pipe keeps the engine from reading the printer, so the call returns 104 and the
  // identifier is 0.
  printctl::CUSBPrinterCtrlBaseMtx holder(static_cast<int16_t>(slot));
  ASSERT_TRUE(holder.OpenBulk(printctl::g_interfaceName.load()));
  QXDIDinfo record = Unread(slot);
  EXPECT_EQ(104, engine.GetKAIDinfo(&record, nullptr));
  EXPECT_EQ(0, record.printerID);
  // A null record is refused before any field is cleared.
  EXPECT_EQ(Error_FuncParamError, engine.GetKAIDinfo(nullptr, nullptr));
  QXDIDinfo outside = Unread(40);
  EXPECT_EQ(104, engine.GetKAIDinfo(&outside, nullptr));  // no such slot reads as held
  EXPECT_EQ(0, outside.printerID);
}

}  // namespace
}  // namespace qx::testing
