// The setting exports through the exported functions against the simulator: what the printer keeps
// afterwards (printer number, contrast tables, mechanism switches), and the model engines' ink skip
// and pre-heat.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "api/query/query_4k_test_fixture.h"
#include "sim/fault.h"
#include "sim/family23/family23_config.h"

namespace qx::testing {
namespace {

using QuerySettingsTest = Query4kTest;

// Copies exactly sizeof number.number bytes from the text, so the text must hold at least that
// many; every caller here passes ten bytes, as the ten-byte case strings and literals do.
QX4PrinterNumber Number(const std::string& text) {
  QX4PrinterNumber number;
  std::memcpy(number.number, text.data(), sizeof number.number);
  return number;
}

// Each case sets a number, checks the bytes the simulator kept, then reads it back through the
// getter, so both directions of the export are checked against the printer's own state.
TEST_F(QuerySettingsTest, APrinterNumberSetIsTheOneReadBack) {
  struct Case {
    int16_t model;
    uint16_t productId;
    std::string number;  // 10 bytes
  } cases[] = {
      {14, 0x0014, "AB-0012345"},
      {19, 0x0019, std::string("N\0\xFF" "1234567", 10)},
      {173, 0x0170, "          "},
      {184, 0x0180, "9876543210"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string serial = Serial("PN", c.model);
    std::shared_ptr<sim::Family4k> printer;
    const QXDIDinfo record = Printer4k(serial, c.productId, c.model, &printer);
    const QX4PrinterNumber number = Number(c.number);
    ASSERT_EQ(Error_NoError, QXU4SetPrinterNumber(&number, &record));
    // The simulator's state is checked before the getter runs, so a setter that sent nothing could
    // not pass by the getter echoing a cached value.
    const std::array<uint8_t, 10> kept = printer->state().printerNumber;
    EXPECT_EQ(c.number, std::string(kept.begin(), kept.end()));

    QX4PrinterNumber read;
    // Prefilled with kUntouched so that any byte the getter fails to write shows up in the
    // comparison below.
    std::memset(&read, kUntouched, sizeof read);
    ASSERT_EQ(Error_NoError, QXU4GetPrinterNumber(&read, &record));
    EXPECT_EQ(c.number, std::string(read.number, 10));
    // Removing the device lets the next case register a fresh printer with its own serial and
    // state.
    simulator().RemoveDevice(serial);
  }
}

TEST_F(QuerySettingsTest, ThePrinterNumberExportsRefuseALogicalSlotBeforeAnything) {
  const QXDIDinfo found = Printer4k("PN0014", 0x0014, 14);
  // The transfer count is taken once, before all three slots, so the final check proves no slot
  // caused any traffic to the printer.
  const size_t sent = TransfersTo("PN0014");
  for (const int16_t usbNo : {32, 40, 95}) {
    SCOPED_TRACE(usbNo);
    // The record keeps the found printer's ID but swaps in a logical slot number, so only the slot
    // can be the reason for the refusal.
    const QXDIDinfo record = Record(usbNo, found.printerID);
    const QX4PrinterNumber number = Number("0123456789");
    EXPECT_EQ(Error_FuncParamError, QXU4SetPrinterNumber(&number, &record));
    QX4PrinterNumber read;
    std::memset(&read, kUntouched, sizeof read);
    EXPECT_EQ(Error_FuncParamError, QXU4GetPrinterNumber(&read, &record));
    // A refused get must leave the caller's buffer exactly as it was, all ten bytes still
    // kUntouched.
    EXPECT_EQ(std::string(10, static_cast<char>(kUntouched)), std::string(read.number, 10));
  }
  EXPECT_EQ(sent, TransfersTo("PN0014"));
}

TEST_F(QuerySettingsTest, ContrastTablesSetAreTheOnesReadBackOnSeries5_6And8) {
  struct Case {
    int16_t model;
    uint16_t productId;
    uint8_t tableId;
  } cases[] = {{14, 0x0014, 0xFF}, {15, 0x0015, 0xFF}, {131, 0x0131, 0xFF}, {19, 0x0019, 'Q'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string serial = Serial("CT", c.model);
    std::shared_ptr<sim::Family4k> printer;
    const QXDIDinfo record = Printer4k(serial, c.productId, c.model, &printer);
    std::vector<uint8_t> tables(QX4_CONTRAST_TABLE_SIZE);
    // Fills a per-model pattern, e.g. model 14 at i = 0 gives 255 - 14 = 241 and at i = 1 gives
    // 255 - 21 = 234, so a table sent to the wrong model would not match.
    for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<uint8_t>(255 - (i * 7 + c.model) % 256);

    ASSERT_EQ(Error_NoError, QXU4SetContrastTable(tables.data(), &record));
    const auto kept = printer->state().print.contrastTables;
    EXPECT_EQ(tables, std::vector<uint8_t>(kept.begin(), kept.end()));
    // The last bulk-out frame is the table upload: a four-byte header plus the table, with the
    // table ID in byte 2, which is 0xFF for models 14, 15 and 131 and 'Q' for model 19.
    const std::vector<uint8_t> frame = Function(serial)->bulkOutTransfers().back();
    ASSERT_EQ(4 + QX4_CONTRAST_TABLE_SIZE, frame.size());
    EXPECT_EQ(c.tableId, frame[2]);

    // Eight spare bytes past the table size must stay kUntouched, showing the getter writes no
    // more than QX4_CONTRAST_TABLE_SIZE bytes.
    std::vector<uint8_t> read(QX4_CONTRAST_TABLE_SIZE + 8, kUntouched);
    ASSERT_EQ(Error_NoError, QXU4GetContrastTable(read.data(), &record));
    EXPECT_EQ(tables, std::vector<uint8_t>(read.begin(), read.begin() + QX4_CONTRAST_TABLE_SIZE));
    EXPECT_EQ(std::vector<uint8_t>(8, kUntouched), std::vector<uint8_t>(read.begin() + QX4_CONTRAST_TABLE_SIZE, read.end()));
    // A zero refusal count shows the simulator accepted every frame the exports sent while setting
    // and reading the table.
    EXPECT_EQ(0u, printer->printRecord().refusedInputs);
    simulator().RemoveDevice(serial);
  }
}

TEST_F(QuerySettingsTest, ContrastTablesOfOtherSeriesAreNotSupportedAndNothingIsSent) {
  const QXDIDinfo record = Printer4k("CT0180", 0x0180, 180);
  const size_t sent = TransfersTo("CT0180");
  // The buffer of 0x11 bytes doubles as the get target, so the later comparison shows the refused
  // get wrote nothing into it.
  std::vector<uint8_t> tables(QX4_CONTRAST_TABLE_SIZE, 0x11);
  EXPECT_EQ(Error_NotSupported, QXU4SetContrastTable(tables.data(), &record));
  EXPECT_EQ(Error_NotSupported, QXU4GetContrastTable(tables.data(), &record));
  EXPECT_EQ(std::vector<uint8_t>(QX4_CONTRAST_TABLE_SIZE, 0x11), tables);
  EXPECT_EQ(sent, TransfersTo("CT0180"));
}

// The switches each series takes: series 8 only the job resume, series 9 the pre-feed and the job
// resume, the others all three. A switch whose flag is clear is not sent, so it keeps its state.
TEST_F(QuerySettingsTest, TheMechanismSwitchesTakenDependOnTheSeriesAndClearFlagsSendNothing) {
  struct Switches {
    bool preFeed, resume, transfer;
    bool operator==(const Switches&) const = default;
  };
  struct Case {
    int16_t model;
    uint16_t productId;
    Switches allOn;  // what all three switched on leaves
  } cases[] = {
      {14, 0x0014, {true, true, true}},   {131, 0x0131, {true, true, true}}, {151, 0x0151, {true, true, true}},
      {19, 0x0019, {false, true, false}}, {141, 0x0141, {true, true, false}}, {174, 0x0170, {true, true, true}},
      {180, 0x0180, {true, true, true}},  {181, 0x0180, {true, true, true}},
  };
  // Collects the three switches the simulator holds into one value, so a case compares all of them
  // at once.
  const auto Shown = [](const sim::Printer4kState& s) {
    return Switches{s.mechaPreFeed, s.jobResume, s.transferOnPrinting};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string serial = Serial("MS", c.model);
    std::shared_ptr<sim::Family4k> printer;
    const QXDIDinfo record = Printer4k(serial, c.productId, c.model, &printer);

    QX4PrinterParams2 on{};
    // The three low bits select the three switches; the other bits are set too, showing extra bits
    // change nothing.
    on.flags1 = 0x7 | 0x7FF8;  // bits above the three are ignored
    on.mechaPreFeed = 1;
    on.jobResume = -1;  // any non-zero value is on
    on.TransferOnPrinting = 2;
    ASSERT_EQ(Error_NoError, QXU4SetPrintParameter2(&on, &record));
    // The expected result differs by series: model 19 keeps only the job resume and model 141
    // keeps pre-feed and job resume.
    EXPECT_TRUE(Shown(printer->state()) == c.allOn);

    // Every value off, no flag set: nothing changes.
    QX4PrinterParams2 none{};
    ASSERT_EQ(Error_NoError, QXU4SetPrintParameter2(&none, &record));
    EXPECT_TRUE(Shown(printer->state()) == c.allOn);

    // Only the job resume switched off.
    QX4PrinterParams2 resumeOff{};
    // Only flag 0x2 is set, so the two zero values beside it are not sent and those switches keep
    // what the first call left.
    resumeOff.flags1 = 0x2;
    resumeOff.mechaPreFeed = 0;
    resumeOff.TransferOnPrinting = 0;
    ASSERT_EQ(Error_NoError, QXU4SetPrintParameter2(&resumeOff, &record));
    Switches expected = c.allOn;
    expected.resume = false;
    EXPECT_TRUE(Shown(printer->state()) == expected);
    // No refused inputs across all three calls means clear flags and ignored bits never produced a
    // frame the printer rejected.
    EXPECT_EQ(0u, printer->printRecord().refusedInputs);
    simulator().RemoveDevice(serial);
  }
}

TEST_F(QuerySettingsTest, TheMechanismSwitchesOfThe23FamilyAreAcceptedAndNothingIsSent) {
  // IDs 35 and 44 also have ink skip and pre-heat below, yet here they take the switches without
  // traffic, just like the 23 line.
  for (const int id : {2100, 35, 44}) {
    SCOPED_TRACE(id);
    const std::string serial = Serial("MS", id);
    ASSERT_TRUE(Add23(serial, id));
    const QXDIDinfo record = Found(serial);
    ASSERT_EQ(id, record.printerID);
    const size_t sent = TransfersTo(serial);
    QX4PrinterParams2 on{};
    on.flags1 = 0x7;
    on.mechaPreFeed = on.jobResume = on.TransferOnPrinting = 1;
    EXPECT_EQ(Error_NoError, QXU4SetPrintParameter2(&on, &record));
    // An unchanged transfer count shows the call returned success while sending nothing to these
    // printers.
    EXPECT_EQ(sent, TransfersTo(serial));
    simulator().RemoveDevice(serial);
  }
}

// The ink-skip states of models R85 and 41: two 16-bit values from the first byte of the caller's
// eight, nothing written past them.
TEST_F(QuerySettingsTest, TheInkSkipStatesOfTheR85And41EnginesStayWithinTheOutSize) {
  struct Case {
    int id;
    uint8_t state;
  } cases[] = {{35, 1}, {35, 0}, {44, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string serial = Serial("IS", c.id);
    // The config hook sets deck 1's ink-skip state before the printer is added, so the first
    // reported value has a known source.
    auto printer = Add23(serial, c.id, [&](sim::Printer23Config& config) { config.deck(1).inkSkipState = c.state; });
    ASSERT_TRUE(printer);
    const QXDIDinfo record = Found(serial);
    ASSERT_EQ(c.id, record.printerID);
    // Eight bytes past QX4_INK_SKIP_SIZE stay kUntouched, proving the export writes no more than
    // its out size.
    std::vector<uint8_t> out(QX4_INK_SKIP_SIZE + 8, kUntouched);
    ASSERT_EQ(Error_NoError, QXU4CheckInkSkip(out.data(), &record));
    int16_t states[2];
    // Copied rather than cast so the two 16-bit values are read regardless of the byte buffer's
    // alignment.
    std::memcpy(states, out.data(), sizeof states);
    EXPECT_EQ(c.state, states[0]);
    EXPECT_EQ(0, states[1]);  // a single deck
    EXPECT_EQ(std::vector<uint8_t>(8, kUntouched), std::vector<uint8_t>(out.begin() + QX4_INK_SKIP_SIZE, out.end()));
    simulator().RemoveDevice(serial);
  }
}

TEST_F(QuerySettingsTest, InkSkipAndPreHeatReachTheR85And41Engines) {
  for (const int id : {35, 44}) {
    SCOPED_TRACE(id);
    const std::string serial = Serial("IP", id);
    auto printer = Add23(serial, id);
    ASSERT_TRUE(printer);
    const QXDIDinfo record = Found(serial);
    ASSERT_EQ(id, record.printerID);
    EXPECT_EQ(Error_NoError, QXU4InkSkip(&record));
    // Exactly one entry per call shows each export reaches the engine once and is not repeated.
    EXPECT_EQ(1u, printer->record().inkSkips.size());
    EXPECT_EQ(Error_NoError, QXU4PreHeat(&record));
    EXPECT_EQ(1u, printer->record().preHeats.size());
    simulator().RemoveDevice(serial);
  }
  // The 23 line has neither.
  ASSERT_TRUE(Add23("IP2100", 2100));
  // With neither feature, all three exports return NotSupported, and the check buffer stays fully
  // kUntouched.
  const QXDIDinfo record = Found("IP2100");
  EXPECT_EQ(Error_NotSupported, QXU4InkSkip(&record));
  EXPECT_EQ(Error_NotSupported, QXU4PreHeat(&record));
  std::vector<uint8_t> out(QX4_INK_SKIP_SIZE, kUntouched);
  EXPECT_EQ(Error_NotSupported, QXU4CheckInkSkip(out.data(), &record));
  EXPECT_EQ(std::vector<uint8_t>(QX4_INK_SKIP_SIZE, kUntouched), out);
}

}  // namespace
}  // namespace qx::testing
