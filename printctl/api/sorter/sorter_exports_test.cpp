// The sorter exports end to end: the library's search finds and links the sorter, and each export
// reaches the simulated sorter through the library's own transport.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "api/library_globals.h"
#include "api/sorter/sorter_test_fixture.h"
#include "profile/build_exports.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using Letters = std::vector<std::string>;
using SorterSetup = std::function<void(sim::SorterState&)>;

// Each case starts from a default sorter state. Full bins or a moving order are no error for the
// sorter itself. Each listed error byte yields its own code, and an unlisted byte, the 0xC0 level
// reply or another command's echo gives 1.
TEST_F(SorterTest, CheckSorterResults) {
  struct Case {
    const char* what;
    SorterSetup setup;
    int32_t result;
  };
  const Case cases[] = {
      {"all well", [](sim::SorterState&) {}, 0},
      {"bins full, an order moving", [](sim::SorterState& s) { s.bin1 = 1; s.bin2 = 2; s.order = sim::kSorterOrderMoving; s.moveDurationMs = 600000; }, 0},
      {"error byte 225", [](sim::SorterState& s) { s.errorByte = 225; }, 2111},
      {"error byte 193", [](sim::SorterState& s) { s.errorByte = 193; }, 2131},
      {"error byte 176", [](sim::SorterState& s) { s.errorByte = 176; }, 2170},
      {"error byte 175", [](sim::SorterState& s) { s.errorByte = 175; }, 2165},
      {"an unlisted error byte", [](sim::SorterState& s) { s.errorByte = 192; }, 1},
      {"level bits 11", [](sim::SorterState& s) { s.statusReply = {0xE4, 0x50, 0x43, 0, 0, 0xC0, 0, 0}; }, 1},
      {"another command's echo", [](sim::SorterState& s) { s.statusReply = {0xE4, 0x50, 0x4A, 0, 0, 0, 0, 0}; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sorter->Update([&](sim::SorterState& s) {
      // Resetting the whole state keeps one case's setup out of the next.
      s = sim::SorterState{};
      c.setup(s);
    });
    PSSorterStatus status{};
    EXPECT_EQ(c.result, PSCheckSorter(&status, &sorterInfo));
    // The port must be closed again whatever the result.
    ExpectSorterClosed();
  }
}

// With bin 1 = 1 and bin 2 = 2 the record reads 2101 and 2102, and the order fault reads as
// orderState 2.
TEST_F(SorterTest, CheckSorterFillsTheRecord) {
  sorter->Update([](sim::SorterState& s) {
    s.bin1 = 1;
    s.bin2 = 2;
    s.order = sim::kSorterOrderFault;
    s.level = 1;
    s.switch1 = false;
    s.switch3 = true;
    s.setting = 2;
  });
  PSSorterStatus status{};
  ASSERT_EQ(0, PSCheckSorter(&status, &sorterInfo));
  EXPECT_EQ(2, status.orderState);
  EXPECT_EQ(0, status.switch1);
  // switch2 is left at its default and reads 1.
  EXPECT_EQ(1, status.switch2);
  EXPECT_EQ(1, status.switch3);
  EXPECT_EQ(2, status.setting);
  EXPECT_EQ(2101, status.bin1State);
  EXPECT_EQ(2102, status.bin2State);
  EXPECT_EQ(1, status.level);
  // A null record still queries the sorter and returns its code, hence the second CS.
  EXPECT_EQ(0, PSCheckSorter(nullptr, &sorterInfo));
  EXPECT_EQ(Letters({"CS", "CS"}), SorterCommands());
}

// Every sorter-addressed export refuses a record that names no sorter before reaching anything.
TEST_F(SorterTest, RecordsThatNameNoSorter) {
  // Slots 32 and -1 fall outside the slot range and give 201; the printer's own record gives 1018.
  QXDIDinfo slot32 = sorterInfo;
  slot32.usbNo = 32;
  QXDIDinfo negative = sorterInfo;
  negative.usbNo = -1;
  const PSSorterParameter param{1, 1, 1, 1};
  struct Case {
    const char* what;
    const QXDIDinfo* info;
    int32_t result;
  };
  const Case cases[] = {
      {"no record", nullptr, 201},
      {"slot 32", &slot32, 201},
      {"slot -1", &negative, 201},
      {"the printer", &printerInfo, 1018},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PSSorterStatus status{};
    EXPECT_EQ(c.result, PSCheckSorter(&status, c.info));
    EXPECT_EQ(c.result, PSSorterReset(c.info));
    EXPECT_EQ(c.result, PSSetSorterParameter(&param, c.info));
    // PSOrderEnd turns a printer's record into its sorter's, so that case is covered by
    // OrderEndResults.
    if (c.info != &printerInfo) {
      EXPECT_EQ(c.result, PSOrderEnd(1, c.info));
    }
  }
  EXPECT_EQ(201, PSSetSorterParameter(nullptr, &sorterInfo));
  // No case reached the sorter.
  EXPECT_TRUE(SorterCommands().empty());
}

TEST_F(SorterTest, ASorterThatCannotBeOpenedGivesTheLinkError) {
  // An open failure gives 100 from every export and leaves no port open.
  sorterDevice->InjectFault(sim::Fault{sim::FaultKind::FailedOpen, sim::kOnOpen});
  PSSorterStatus status{};
  EXPECT_EQ(100, PSCheckSorter(&status, &sorterInfo));
  EXPECT_EQ(100, PSSorterReset(&sorterInfo));
  EXPECT_EQ(100, PSOrderEnd(2, &sorterInfo));
  ExpectSorterClosed();
}

// Types other than 2 and 4 check the order first and, if it is clear, send DE before MO; types 2
// and 4 send only MO. Error 2131 lets the steps go on and is returned at the end, while other
// errors stop after CS.
TEST_F(SorterTest, OrderEndResults) {
  struct Case {
    const char* what;
    SorterSetup setup;
    int32_t type;
    bool viaPrinter;
    int32_t result;
    Letters sent;
  };
  // Shared by the cases that need an order in progress.
  const auto moving = [](sim::SorterState& s) {
    s.order = sim::kSorterOrderMoving;
    s.moveDurationMs = 600000;
    // Starting the move now with a 600000 ms duration keeps the order moving for the whole case.
    s.moveStartedAt = plat::GetTickCount();
  };
  const Case cases[] = {
      {"type 1, idle", [](sim::SorterState&) {}, 1, false, 0, {"CS", "DE", "MO"}},
      {"type 1, an order in progress", moving, 1, false, 2201, {"CS"}},
      {"type 3, the order fault", [](sim::SorterState& s) { s.order = sim::kSorterOrderFault; }, 3, false, 2201, {"CS"}},
      {"type 2, an order in progress", moving, 2, false, 0, {"CS", "MO"}},
      {"type 4, idle", [](sim::SorterState&) {}, 4, false, 0, {"CS", "MO"}},
      {"type 1, error 2131", [](sim::SorterState& s) { s.errorByte = 193; }, 1, false, 2131, {"CS", "DE", "MO"}},
      {"type 2, error 2131", [](sim::SorterState& s) { s.errorByte = 193; }, 2, false, 2131, {"CS", "MO"}},
      {"type 1, error 2111", [](sim::SorterState& s) { s.errorByte = 225; }, 1, false, 2111, {"CS"}},
      {"type 4, error 2121", [](sim::SorterState& s) { s.errorByte = 209; }, 4, false, 2121, {"CS"}},
      {"type 1, an unlisted error byte", [](sim::SorterState& s) { s.errorByte = 192; }, 1, false, 1, {"CS"}},
      {"type 1 through the printer", [](sim::SorterState&) {}, 1, true, 0, {"CS", "DE", "MO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sorter->Update([&](sim::SorterState& s) {
      s = sim::SorterState{};
      c.setup(s);
    });
    // Clears the command record so each case sees only its own commands.
    sorterDevice->ClearRecord();
    EXPECT_EQ(c.result, PSOrderEnd(c.type, c.viaPrinter ? &printerInfo : &sorterInfo));
    EXPECT_EQ(c.sent, SorterCommands());
    ExpectSorterClosed();
  }
  // Each case replaced the whole state, so this counts only the last case's single DE.
  EXPECT_EQ(1u, sorter->state().jobsCleared);
}

TEST_F(SorterTest, OrderEndOfAPrinterWithoutItsSorter) {
  // First no link, then a link to slot 40, which is beyond the slot range: both give 100 and
  // nothing is sent.
  printctl::g_connectPSInfoList.SetConnectPSInfo(printerInfo.usbNo, printctl::ConnectPSInfo{-1, 0});
  EXPECT_EQ(100, PSOrderEnd(1, &printerInfo));
  printctl::g_connectPSInfoList.SetConnectPSInfo(printerInfo.usbNo, printctl::ConnectPSInfo{40, 1000});
  EXPECT_EQ(100, PSOrderEnd(2, &printerInfo));
  EXPECT_TRUE(SorterCommands().empty());
}

TEST_F(SorterTest, ResetClearsTheSorter) {
  // Error byte 225 reads as 2111 until the reset clears it.
  sorter->Update([](sim::SorterState& s) { s.errorByte = 225; });
  EXPECT_EQ(2111, PSCheckSorter(nullptr, &sorterInfo));
  EXPECT_EQ(0, PSSorterReset(&sorterInfo));
  EXPECT_EQ(1u, sorter->state().resets);
  EXPECT_EQ(0, PSCheckSorter(nullptr, &sorterInfo));
  ExpectSorterClosed();
}

TEST_F(SorterTest, ParametersAreReadBack) {
  struct Case {
    PSSorterParameter param;
    int16_t switch1, switch2, switch3, setting;
  };
  // Out-of-range values come back as 0, 1, 0 and 3.
  const Case cases[] = {
      {{1, 0, 1, 2}, 1, 0, 1, 2},
      {{0, 1, 0, 1}, 0, 1, 0, 1},
      {{5, 1, -1, 9}, 0, 1, 0, 3},
  };
  for (const Case& c : cases) {
    // Each case has its own mode, so the trace names the case.
    SCOPED_TRACE(c.param.mode);
    ASSERT_EQ(0, PSSetSorterParameter(&c.param, &sorterInfo));
    PSSorterStatus status{};
    ASSERT_EQ(0, PSCheckSorter(&status, &sorterInfo));
    EXPECT_EQ(c.switch1, status.switch1);
    EXPECT_EQ(c.switch2, status.switch2);
    EXPECT_EQ(c.switch3, status.switch3);
    EXPECT_EQ(c.setting, status.setting);
  }
  ExpectSorterClosed();
}

// The fixture's search linked only printerInfo to the sorter: one printer, 2 bytes, and the rest
// of the -7 fill zeroed.
TEST_F(SorterTest, SearchSorterPrintersFindsThePrinterOfTheSearch) {
  std::array<int16_t, 4> list;
  list.fill(-7);
  uint32_t needed = 0;
  int32_t count = 0;
  ASSERT_EQ(0, PSSearchSorterPrinters(list.data(), sizeof list, &needed, &count, &sorterInfo.usbNo));
  EXPECT_EQ(1, count);
  // needed counts bytes, two per slot number.
  EXPECT_EQ(2u, needed);
  EXPECT_EQ((std::array<int16_t, 4>{printerInfo.usbNo, 0, 0, 0}), list);
}

TEST_F(SorterTest, SearchSorterPrintersResults) {
  // Clears every link, then links slots 2 and 6 to sorter 5 and slot 3 to sorter 9.
  printctl::g_connectPSInfoList.InitData();
  printctl::g_connectPSInfoList.SetConnectPSInfo(6, printctl::ConnectPSInfo{5, 1000});
  printctl::g_connectPSInfoList.SetConnectPSInfo(2, printctl::ConnectPSInfo{5, 1000});
  printctl::g_connectPSInfoList.SetConnectPSInfo(3, printctl::ConnectPSInfo{9, 1000});
  struct Case {
    const char* what;
    int16_t sorter;
    uint32_t size;
    bool withList;
    int32_t result;
    uint32_t needed;
    int32_t count;
    std::array<int16_t, 4> list;
  };
  // Two bytes per printer; a failing call leaves the list at -7 but still sets needed and count.
  const Case cases[] = {
      {"too small", 5, 2, true, 1, 4, 2, {-7, -7, -7, -7}},
      {"the size asked", 5, 0, false, 1, 4, 2, {-7, -7, -7, -7}},
      {"room for four", 5, 8, true, 0, 4, 2, {2, 6, 0, 0}},
      {"exactly the size", 5, 4, true, 0, 4, 2, {2, 6, -7, -7}},
      {"no list though room is claimed", 5, 8, false, 201, 4, 2, {-7, -7, -7, -7}},
      {"another sorter", 9, 8, true, 0, 2, 1, {3, 0, 0, 0}},
      {"a sorter with no printer", 7, 8, true, 100, 0, 0, {-7, -7, -7, -7}},
      // The printers without a sorter read -1, which is no sorter's slot.
      {"slot -1", -1, 64, true, 100, 0, 0, {-7, -7, -7, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<int16_t, 32> list;
    list.fill(-7);
    // The value 77 shows that every path overwrites both outputs, including with zero.
    uint32_t needed = 77;
    int32_t count = 77;
    EXPECT_EQ(c.result, PSSearchSorterPrinters(c.withList ? list.data() : nullptr, c.size, &needed, &count, &c.sorter));
    EXPECT_EQ(c.needed, needed);
    EXPECT_EQ(c.count, count);
    // Only the first four entries are compared; with infoSize 4 the zeroing stops after two
    // entries, so the -7 fill shows past them.
    EXPECT_EQ(c.list, (std::array<int16_t, 4>{list[0], list[1], list[2], list[3]}));
  }
  // Each of the three required pointers gives 201 when it alone is null.
  const int16_t five = 5;
  uint32_t needed = 0;
  int32_t count = 0;
  int16_t list[4];
  EXPECT_EQ(201, PSSearchSorterPrinters(list, sizeof list, nullptr, &count, &five));
  EXPECT_EQ(201, PSSearchSorterPrinters(list, sizeof list, &needed, nullptr, &five));
  EXPECT_EQ(201, PSSearchSorterPrinters(list, sizeof list, &needed, &count, nullptr));
}

}  // namespace
}  // namespace qx::testing
