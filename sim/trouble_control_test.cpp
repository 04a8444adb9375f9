// Troubles a device is put into: the control request's reading, what it does to a device as a host
// sees it over the socket, and the config file's trouble lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/control_client.h"
#include "sim/daemon_config.h"
#include "sim/model2600/family2600.h"
#include "sim/testing/sim_fixture.h"
#include "sim/trouble_control.h"
#include "sim/wire_test_client.h"

namespace qx::testing {
namespace {

using sim::Trouble;

// One row of the parse table. The error piece is only looked up for rows that are refused, so
// accepted rows leave it empty.
struct ParseCase {
  const char* text;
  std::optional<sim::ControlRequest> request;  // nothing: refused
  const char* error;                           // a part of the refusal's text
};

// Spaces and tabs are skipped around and between words, as the second row shows. States match only
// in lower case, and a control byte in a state is shown escaped as \x01 in the refusal.
TEST(ControlRequestTest, ReadsATroubleAndRefusesAnythingElseWithItsReason) {
  // At 300 characters this is past the 256 the parser allows for a serial. The text is built at
  // run time, so it is checked after the table.
  const std::string longSerial(300, 'S');
  const ParseCase cases[] = {
      {"trouble 5A1234 paper-out", sim::ControlRequest{"5A1234", Trouble::kPaperOut}, ""},
      {"  trouble\t5A1234   none  ", sim::ControlRequest{"5A1234", Trouble::kNone}, ""},
      {"trouble 5A1234 unplugged", sim::ControlRequest{"5A1234", Trouble::kUnplugged}, ""},
      {"trouble 5A1234 short-transfer", sim::ControlRequest{"5A1234", Trouble::kShortTransfer}, ""},
      {"", std::nullopt, "empty request"},
      {"reset 5A1234", std::nullopt, "unknown request \"reset\""},
      {"trouble", std::nullopt, "needs a serial and a state"},
      {"trouble 5A1234", std::nullopt, "needs a serial and a state"},
      {"trouble 5A1234 Paper-Out", std::nullopt, "unknown state \"Paper-Out\" (none, paper-out,"},
      {"trouble 5A1234 busy now", std::nullopt, "unexpected \"now\""},
      {"trouble 5A1234 jam\x01", std::nullopt, "unknown state \"jam\\x01\""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    sim::ControlRequest request;
    std::string error;
    const bool parsed = sim::ParseControlRequest(c.text, &request, &error);
    // This is an ASSERT because a mismatch would otherwise go on to read c.request-> from an empty
    // optional below.
    ASSERT_EQ(c.request.has_value(), parsed) << error;
    if (parsed) {
      EXPECT_EQ(c.request->serial, request.serial);
      EXPECT_EQ(c.request->trouble, request.trouble);
      // Every accepted request formats back to "trouble SERIAL STATE" with single spaces, whatever
      // spacing it was read from.
      EXPECT_EQ(sim::FormatControlRequest(request), "trouble " + request.serial + " " + sim::TroubleName(request.trouble));
    } else {
      // The row gives only a piece of the refusal, so the list of states that follows "(none,
      // paper-out," need not be matched in full.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  sim::ControlRequest request;
  std::string error;
  EXPECT_FALSE(sim::ParseControlRequest("trouble " + longSerial + " none", &request, &error));
  EXPECT_NE(error.find("at most 256"), std::string::npos) << error;
}

// A simulator holding a 2600-family printer with serial 26A001, whose state the test keeps through
// printer_, and a plain device 5A1234.
class TroubleControlTest : public SimulatorTest {
 protected:
  void SetUp() override {
    // The base setup runs first, because the devices are added to its simulator. A failed add ends
    // SetUp there.
    SimulatorTest::SetUp();
    printer_ = std::make_shared<sim::Family2600>();
    sim::DeviceSpec spec;
    spec.serial = "26A001";
    spec.functions.push_back(sim::MakeFunctionSpec2600(printer_));
    ASSERT_TRUE(simulator().AddDevice(std::move(spec)));
    AddPrinter("5A1234", 0x0101);  // a plain device
  }
  // The answer's status and text to a control request sent as it stands.
  std::pair<std::optional<uint8_t>, std::string> Send(const std::vector<uint8_t>& payload) {
    // A fresh connection for each call, so every request starts unbound.
    WireClient c(socketPath());
    auto a = c.Call(payload);
    if (!a || a->size() < 3) return {std::nullopt, {}};
    return {(*a)[0], std::string(a->begin() + 3, a->end())};
  }
  // The payload is the opcode, then the text's length as two little-endian bytes, then the text
  // itself. Only the length's low 16 bits are kept.
  static std::vector<uint8_t> Request(const std::string& text) {
    std::vector<uint8_t> p = {sim::wire::kControlRequest, static_cast<uint8_t>(text.size()),
                              static_cast<uint8_t>(text.size() >> 8)};
    p.insert(p.end(), text.begin(), text.end());
    return p;
  }
  // The number of entries one Enumerate lists right now; with both devices plugged in, that is 2.
  size_t ListedCount() {
    WireClient c(socketPath());
    std::vector<Listed> listed;
    EXPECT_EQ(c.Enumerate(&listed), sim::wire::kOk);
    return listed.size();
  }
  // Shared with the printer's function, so a test can set and read the printer's state directly,
  // and it still exists while the device is unplugged.
  std::shared_ptr<sim::Family2600> printer_;
};

// Every case goes over one connection. After a refused or malformed request, that same connection
// must still enumerate.
TEST_F(TroubleControlTest, ABadRequestIsAnsweredWithWhyAndTheConnectionServesOn) {
  struct Case {
    const char* what;
    std::vector<uint8_t> payload;
    uint8_t status;
    const char* text;
  };
  // The last two rows are built by hand. One frame claims 9 text bytes but carries only 't'; the
  // other has a zero length followed by a stray 'x'.
  const Case cases[] = {
      {"done", Request("trouble 26A001 cover-open"), sim::wire::kOk, "26A001: cover-open"},
      {"no such device", Request("trouble 9Z9999 busy"), sim::wire::kNoDevice, "no device \"9Z9999\""},
      {"unknown state", Request("trouble 26A001 smoke"), sim::wire::kBadRequest,
       "unknown state \"smoke\" (none, paper-out, cover-open, error, busy, failed-transfer, short-transfer, "
       "unplugged)"},
      {"a plain device has no status states", Request("trouble 5A1234 paper-out"), sim::wire::kBadRequest,
       "device \"5A1234\" has no printer that shows paper-out"},
      {"text longer than its frame", {sim::wire::kControlRequest, 9, 0, 't'}, sim::wire::kBadRequest,
       "malformed control request"},
      {"bytes after the text", {sim::wire::kControlRequest, 0, 0, 'x'}, sim::wire::kBadRequest,
       "malformed control request"},
  };
  WireClient c(socketPath());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto a = c.Call(k.payload);
    ASSERT_TRUE(a);
    // At least the status and the two length bytes must be present before the text is read from
    // byte 3; the length itself is not compared.
    ASSERT_GE(a->size(), 3u);
    EXPECT_EQ(k.status, (*a)[0]);
    EXPECT_EQ(std::string(k.text), std::string(a->begin() + 3, a->end()));
    std::vector<Listed> listed;
    EXPECT_EQ(c.Enumerate(&listed), sim::wire::kOk);  // the same connection still answers
  }
}

// Unplugging takes 26A001 out of the enumeration and out of the simulator, kills its open handles
// and refuses new opens. "none" puts it back as a new function that carries the same printer
// state.
TEST_F(TroubleControlTest, UnpluggedLeavesTheListAndNoneBringsItBackWithItsState) {
  // Set before the unplug, so finding 123 after the replug shows the same Family2600 came back.
  printer_->Update([](sim::Printer2600State& s) { s.restSheet = 123; });
  auto before = Function("26A001");
  WireClient bound(socketPath());
  // Opened before the unplug, so that its handle can be shown dead afterwards.
  ASSERT_EQ(bound.Open(before->devicePath(), sim::wire::kBulkOut), sim::wire::kOk);

  std::string reply;
  ASSERT_TRUE(sim::SendControlRequest(socketPath(), "trouble 26A001 unplugged", &reply)) << reply;
  // Only 5A1234 is still listed.
  EXPECT_EQ(1u, ListedCount());
  EXPECT_EQ(nullptr, simulator().FindDevice("26A001"));
  EXPECT_EQ(bound.Write({0x1B}), sim::wire::kNoDevice);  // the handle of before is dead
  WireClient late(socketPath());
  EXPECT_EQ(late.Open(before->devicePath(), sim::wire::kBulkOut), sim::wire::kNoDevice);
  // Another trouble is refused until the device is back, but "unplugged" again is not.
  ASSERT_TRUE(sim::SendControlRequest(socketPath(), "trouble 26A001 unplugged", &reply)) << reply;

  ASSERT_TRUE(sim::SendControlRequest(socketPath(), "trouble 26A001 none", &reply)) << reply;
  EXPECT_EQ("26A001: none", reply);
  EXPECT_EQ(2u, ListedCount());
  auto after = simulator().FindDevice("26A001");
  ASSERT_TRUE(after);
  // Compared by pointer: the replugged device has a new DeviceFunction object.
  EXPECT_NE(before, after->function());
  EXPECT_EQ(123, printer_->state().restSheet);  // the same printer, plugged back
  WireClient fresh(socketPath());
  // The same path opens again, because the path is derived from the serial and the function's
  // index, and neither has changed.
  EXPECT_EQ(fresh.Open(before->devicePath(), sim::wire::kBulkOut), sim::wire::kOk);
}

// With failed-transfer the write fails with nothing accepted; with short-transfer it accepts 1 of
// the 4 bytes with kOk; after none it accepts all 4. The control endpoint still answers the
// device-ID request in every state.
TEST_F(TroubleControlTest, TransferTroublesHitTheBulkPipesUntilCleared) {
  auto f = Function("5A1234");
  WireClient out(socketPath()), control(socketPath());
  ASSERT_EQ(out.Open(f->devicePath(), sim::wire::kBulkOut), sim::wire::kOk);
  ASSERT_EQ(control.Open(f->devicePath(), sim::wire::kControl), sim::wire::kOk);
  struct Case {
    const char* state;
    uint8_t status;
    uint32_t accepted;
  };
  // The order matters, because each trouble replaces the one before; ending with none leaves the
  // device normal.
  const Case cases[] = {{"failed-transfer", sim::wire::kFailed, 0}, {"short-transfer", sim::wire::kOk, 1},
                        {"none", sim::wire::kOk, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    std::string reply;
    ASSERT_TRUE(sim::SendControlRequest(socketPath(), std::string("trouble 5A1234 ") + c.state, &reply)) << reply;
    // 99 is kept when no answer comes, so a missing answer cannot pass as 0 or 1 bytes accepted.
    uint32_t accepted = 99;
    EXPECT_EQ(out.Write({1, 2, 3, 4}, &accepted), c.status);
    EXPECT_EQ(c.accepted, accepted);
    std::vector<uint8_t> id;
    // Device-ID request with room for 256 bytes of output and no input.
    EXPECT_EQ(control.IoControl(sim::kDeviceIdControlCode, 256, {}, &id), sim::wire::kOk);  // still identified
  }
}

// A paper-out sent after failed-transfer replaces it, so a bulk write succeeds again and is not
// failed by paper-out.
TEST_F(TroubleControlTest, ATroubleReplacesTheOneBefore) {
  std::string reply;
  ASSERT_TRUE(sim::SendControlRequest(socketPath(), "trouble 26A001 failed-transfer", &reply));
  ASSERT_TRUE(sim::SendControlRequest(socketPath(), "trouble 26A001 paper-out", &reply));
  WireClient out(socketPath());
  ASSERT_EQ(out.Open(Function("26A001")->devicePath(), sim::wire::kBulkOut), sim::wire::kOk);
  EXPECT_EQ(out.Write({0x1B, 0x47, 0x44, 0x30, 0x01, 0x2A}), sim::wire::kOk);  // transfers flow again
}

TEST(ControlClientTest, NoSimulatorAtThePathIsSaidWithWhy) {
  TempFolder folder;
  std::string reply;
  EXPECT_FALSE(sim::SendControlRequest(folder.path() + "none.sock", "trouble A none", &reply));
  // When nothing listens, the reply names the path followed by the system's reason for the failed
  // connect.
  EXPECT_EQ("no simulator listens at " + folder.path() + "none.sock: No such file or directory", reply);
}

// A trouble line belongs to the nearest device line above it, and spaces around the state are
// ignored. A bare "trouble" reads as an unknown trouble "", and errors count lines from 1.
TEST(DaemonConfigTest, TroubleLinesBelongToTheDeviceAbove) {
  struct Case {
    std::vector<std::string> lines;
    const char* error;  // empty: read
  };
  const Case cases[] = {
      {{"device A1", "function echo 7F3E:0101", "trouble unplugged", "device B2", "function echo 7F3E:0102",
        "trouble  busy "},
       ""},
      {{"trouble busy"}, "line 1: trouble before any device"},
      {{"device A1", "trouble", "function echo 7F3E:0101"}, "line 2: unknown trouble \"\""},
      {{"device A1", "trouble jammed"}, "line 2: unknown trouble \"jammed\" (none, paper-out,"},
      {{"device A1", "trouble busy twice"}, "line 2: unexpected \"twice\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    sim::DaemonConfig read;
    std::string why;
    const bool ok = sim::ParseConfigLines(c.lines, &read, &why);
    EXPECT_EQ(std::string(c.error).empty(), ok) << why;
    if (!ok) {
      // Position 0 means the error must start with the given text, not merely contain it.
      EXPECT_EQ(0u, why.find(c.error)) << why;
      continue;
    }
    // Only the first case, which is accepted, reaches this point.
    ASSERT_EQ(2u, read.troubles.size());
    EXPECT_EQ("A1", read.troubles[0].serial);
    EXPECT_EQ(Trouble::kUnplugged, read.troubles[0].trouble);
    EXPECT_EQ("B2", read.troubles[1].serial);
    EXPECT_EQ(Trouble::kBusy, read.troubles[1].trouble);
  }
}

// The command-line form is trouble [--socket PATH] SERIAL STATE. Exactly two words must follow the
// options, and a serial that contains a space is refused as unexpected.
TEST(DaemonConfigTest, TheTroubleCommandNamesADeviceAndAState) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: read
  };
  const Case cases[] = {
      {{"trouble", "5A1234", "cover-open"}, ""},
      {{"trouble", "--socket", "/tmp/x.sock", "5A1234", "cover-open"}, ""},
      {{"trouble", "5A1234"}, "trouble needs a serial and a state"},
      {{"trouble", "5A1234", "cover-open", "now"}, "trouble needs a serial and a state"},
      {{"trouble", "5A 1234", "cover-open"}, "unexpected \"5A 1234\""},
      {{"trouble", "5A1234", "lid-up"}, "unknown state \"lid-up\""},
      {{"trouble", "--socket"}, "--socket needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    sim::DaemonConfig config;
    std::string error;
    const bool ok = sim::ParseDaemonArguments(c.args, &config, &error);
    EXPECT_EQ(std::string(c.error).empty(), ok) << error;
    if (!ok) {
      EXPECT_EQ(0u, error.find(c.error)) << error;
      continue;
    }
    ASSERT_TRUE(config.troubleToSend);
    EXPECT_EQ("5A1234", config.troubleToSend->serial);
    EXPECT_EQ(Trouble::kCoverOpen, config.troubleToSend->trouble);
    // Reading the command gives a request to send and describes no devices.
    EXPECT_TRUE(config.devices.empty());
  }
}

TEST(DaemonConfigTest, TheHelpListsEveryTrouble) {
  const std::string usage = sim::DaemonUsage();
  EXPECT_NE(usage.find("qx-printer-sim trouble [--socket PATH] SERIAL STATE"), std::string::npos);
  for (const char* state :
       {"none", "paper-out", "cover-open", "error", "busy", "failed-transfer", "short-transfer", "unplugged"}) {
    // Each state must appear on its own line, indented two spaces and followed by a space, so a
    // name that merely appears inside other text does not count.
    EXPECT_NE(usage.find(std::string("\n  ") + state + " "), std::string::npos) << state;
  }
}

}  // namespace
}  // namespace qx::testing
